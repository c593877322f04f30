#pragma once
// The image the mouse keeps its four guns in: the macro image layout with
// four records in gun order, each the gun's events (at most 180) in file
// order. Size = 40 + 4 x (all events); four complete guns make 2920 bytes
// with the records at 24, 748, 1472 and 2196.
//
// Each event goes out as the mouse takes it: a distance as its low byte
// (300 is sent as 44), a delay given as a number as its low 16 bits (a
// delay as decimal text as macro files keep it), a direction "down" in any
// letter case as the panel and the pattern read it.

#include <json/json.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "macros/ShootDataFile.h"

namespace ostrel {

class ShootImage {
 public:
  static constexpr std::size_t kRecordCount = ShootDataFile::kGunCount;

  // One event of a gun file as it is encoded for the mouse.
  static Json::Value DeviceEvent(const Json::Value& event);

  // The image of four gun documents (a document outside the format is a
  // gun without events).
  static std::vector<std::uint8_t> Build(const std::array<Json::Value, kRecordCount>& guns);
  // The image of the four gun files in `folder`.
  static std::vector<std::uint8_t> BuildFromFolder(const std::string& folder);
};

}  // namespace ostrel
