#pragma once
// One action of a macro as it is kept in a ".mac" file and in the editor's
// action list: {"Type", "Button", "Action", "Delay"}, and its 4-byte device
// form. Shooting data uses the same events and encoding.
//
// Device form: delay low byte, delay high byte, "Type" with bit 7 set for a
// press ("down"), "Button". A left-button press and release 20 ms apart is
// 14 00 81 01, 00 00 01 01.

#include <json/value.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

namespace macro_type {
inline constexpr int kMouseButton = 1;
inline constexpr int kMoveHorizontal = 4;  // "down" moves left, "up" right
inline constexpr int kMoveVertical = 5;    // "down" moves up, "up" down
inline constexpr int kModifier = 9;        // "Button" is the modifier bit
inline constexpr int kKey = 10;            // "Button" is the HID keyboard usage
}  // namespace macro_type

class MacroEvent {
 public:
  static constexpr unsigned kMaxDelay = 65535;
  static constexpr unsigned kDefaultFixedDelay = 50;
  // The delay edit takes at most this many characters.
  static constexpr int kDelayDigits = 6;

  // A new event; "Delay" is written as decimal text, as files keep it.
  static Json::Value Make(int type, int button, bool down, unsigned delay);

  // Typed views of an event read from a file: anything of the wrong type
  // or range reads as 0 (a non-object event is all zeros and a release).
  static int Type(const Json::Value& event);    // 0..127
  static int Button(const Json::Value& event);  // 0..255
  // Only the exact text "down" is a press; "Down" and anything else release.
  static bool IsDown(const Json::Value& event);
  // The decimal value of "Delay", text or number, in 0..kMaxDelay: a larger
  // value is cut to kMaxDelay (the device field has 16 bits and the editor
  // shows the cut value, so both agree), a negative one or text without
  // leading digits is 0.
  static unsigned Delay(const Json::Value& event);
  // The decimal value of a delay as text ("0300" -> 300, "" -> 0), cut the
  // same way.
  static unsigned ParseDelay(std::string_view text);
};

// The device form of one event.
std::array<std::uint8_t, 4> EncodeMacroEvent(const Json::Value& event);

}  // namespace ostrel
