#pragma once
// The path a gun moves the mouse along: where the aim is after each of its
// 30 bullets, summed from the bullets' horizontal and vertical movements.
// Screen directions: x grows to the right, y grows down the screen (a
// recoil pull-down has growing y). Distances count as the mouse takes them,
// one byte each, so the drawing shows what the mouse will do.

#include <json/json.h>

#include <array>
#include <cstdint>

#include "macros/ShootDataFile.h"

namespace ostrel {

struct ShootPoint {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const ShootPoint&) const = default;
};

class ShootPattern {
 public:
  // Point 0 is the start; point b + 1 is where bullet b leaves the aim.
  using Path = std::array<ShootPoint, ShootDataFile::kBulletCount + 1>;

  // Every movement event (types 4 and 5) of a bullet's six events counts.
  static Path FromDocument(const Json::Value& document);
};

}  // namespace ostrel
