/*
 * Turns gun documents into the byte image the mouse stores. DeviceEvent rewrites each event in the
 * form the mouse takes it. Build gathers each gun's counted events into one of four records and
 * hands them to MacroImage::Build. BuildFromFolder reads the four gun files and passes them to
 * Build. ShootPattern calls DeviceEvent too, so its drawn path follows the same encoding.
 */
#include "macros/ShootImage.h"

#include <algorithm>
#include <cctype>

#include "macros/MacroEvent.h"
#include "macros/MacroImage.h"
#include "platform/json/JsonFields.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel {

namespace {

// The action text is lower-cased first, so "Down" and "DOWN" both match; any other text makes
// DeviceEvent send "up".
bool IsDownInAnyCase(const Json::Value& event) {
  std::string action = JsonFields::ReadMember<std::string>(event, "Action");
  std::transform(action.begin(), action.end(), action.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return action == "down";
}

}  // namespace

Json::Value ShootImage::DeviceEvent(const Json::Value& event) {
  Json::Value out(Json::objectValue);
  out["Action"] = IsDownInAnyCase(event) ? "down" : "up";
  out["Type"] = MacroEvent::Type(event);
  // Only the low byte is kept: 300 (0x12C) goes out as 0x2C = 44, and -1 goes out as 255.
  out["Button"] = static_cast<int>(JsonFields::ReadMember<std::int64_t>(event, "Button") & 0xFF);
  const Json::Value& delay = JsonFields::Member(event, "Delay");
  // A text delay is read through MacroEvent::Delay as macro files keep it; a numeric delay keeps
  // its low 16 bits, so 70000 becomes 70000 - 65536 = 4464.
  if (delay.isString()) {
    out["Delay"] = MacroEvent::Delay(event);
  } else {
    out["Delay"] = static_cast<int>(JsonFields::Read<std::int64_t>(delay) & 0xFFFF);
  }
  return out;
}

std::vector<std::uint8_t> ShootImage::Build(const std::array<Json::Value, kRecordCount>& guns) {
  std::array<Json::Value, kRecordCount> records;
  for (std::size_t g = 0; g < kRecordCount; ++g) {
    records[g] = Json::Value(Json::arrayValue);
    const Json::Value& events = ShootDataFile::Events(guns[g]);
    // EventCount caps the count at 180, so events past that never reach the image.
    const int count = ShootDataFile::EventCount(guns[g]);
    for (int e = 0; e < count; ++e)
      records[g].append(DeviceEvent(JsonFields::Element(events, static_cast<Json::ArrayIndex>(e))));
  }
  return MacroImage::Build(records);
}

std::vector<std::uint8_t> ShootImage::BuildFromFolder(const std::string& folder) {
  std::array<Json::Value, kRecordCount> guns;
  for (std::size_t g = 0; g < kRecordCount; ++g)
    guns[g] = JsonFileUtil::ReadJson(ShootDataFile::PathFor(folder, static_cast<int>(g)));
  return Build(guns);
}

}  // namespace ostrel
