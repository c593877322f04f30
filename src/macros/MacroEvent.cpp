/*
 * Builds the JSON form of a macro event, reads it back defensively and packs it into its four
 * device bytes. Make writes all four keys with masked fields and a clamped delay. The readers
 * accept any JSON and fall back to 0 or to a release. EncodeMacroEvent uses only those readers, so
 * even a malformed event encodes to in-range bytes.
 */
#include "macros/MacroEvent.h"

#include <cctype>
#include <cmath>
#include <string>

#include "platform/json/JsonFields.h"

namespace ostrel {

Json::Value MacroEvent::Make(int type, int button, bool down, unsigned delay) {
  Json::Value event(Json::objectValue);
  event["Action"] = down ? "down" : "up";
  // Masking keeps the fields in range: button 0x1FF is stored as 0xFF. The type keeps 7 bits so
  // that bit 7 stays free for the press flag of the device form.
  event["Button"] = button & 0xFF;
  event["Type"] = type & 0x7F;
  // A delay of 70000 is stored as "65535".
  event["Delay"] = std::to_string(delay > kMaxDelay ? kMaxDelay : delay);
  return event;
}

int MacroEvent::Type(const Json::Value& event) {
  const auto type = JsonFields::GetMember<int>(event, "Type");
  return type && *type >= 0 && *type <= 127 ? *type : 0;
}

int MacroEvent::Button(const Json::Value& event) {
  const auto button = JsonFields::GetMember<int>(event, "Button");
  return button && *button >= 0 && *button <= 255 ? *button : 0;
}

bool MacroEvent::IsDown(const Json::Value& event) {
  return JsonFields::ReadMember<std::string>(event, "Action") == "down";
}

unsigned MacroEvent::ParseDelay(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  unsigned long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > kMaxDelay) value = kMaxDelay + 1ull;  // stays small however long the text is
  }
  // A minus sign makes the result 0 whatever digits follow: "-50" gives 0. Parsing stops at the
  // first non-digit, so "  0300ms" gives 300.
  if (negative) return 0;
  return value > kMaxDelay ? kMaxDelay : static_cast<unsigned>(value);
}

unsigned MacroEvent::Delay(const Json::Value& event) {
  const Json::Value& delay = JsonFields::Member(event, "Delay");
  if (delay.isString()) return ParseDelay(delay.asString());
  // Booleans read as 0, not as 1.
  if (!delay.isNumeric() || delay.isBool()) return 0;
  // The value is truncated toward zero, so 12.9 gives 12. NaN, infinities and values of 0 or less
  // give 0.
  const double value = std::trunc(delay.asDouble());
  if (!std::isfinite(value) || value <= 0) return 0;
  return value >= kMaxDelay ? kMaxDelay : static_cast<unsigned>(value);
}

std::array<std::uint8_t, 4> EncodeMacroEvent(const Json::Value& event) {
  const unsigned delay = MacroEvent::Delay(event);
  const int type = MacroEvent::Type(event) | (MacroEvent::IsDown(event) ? 0x80 : 0);
  // Example: a delay of 300 (0x12C) gives the bytes 2C 01.
  return {static_cast<std::uint8_t>(delay & 0xFF), static_cast<std::uint8_t>(delay >> 8),
          static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(MacroEvent::Button(event))};
}

}  // namespace ostrel
