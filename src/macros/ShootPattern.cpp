#include "macros/ShootPattern.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/json/JsonFields.h"

namespace ostrel {

namespace {

bool IsDown(const Json::Value& event) {
  std::string action = JsonFields::ReadMember<std::string>(event, "Action");
  std::transform(action.begin(), action.end(), action.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return action == "down";
}

}  // namespace

ShootPattern::Path ShootPattern::FromDocument(const Json::Value& document) {
  Path path{};
  const Json::Value& events = ShootDataFile::Events(document);
  ShootPoint at;
  for (int bullet = 0; bullet < ShootDataFile::kBulletCount; ++bullet) {
    for (int i = 0; i < ShootDataFile::kEventsPerBullet; ++i) {
      const auto index = static_cast<Json::ArrayIndex>(bullet * ShootDataFile::kEventsPerBullet + i);
      const Json::Value& event = JsonFields::Element(events, index);
      const int type = JsonFields::ReadMember<int>(event, "Type");
      if (type != ShootDataFile::kTypeMoveX && type != ShootDataFile::kTypeMoveY) continue;
      // The mouse gets the low byte of the distance.
      const std::int64_t distance = JsonFields::ReadMember<std::int64_t>(event, "Button") & 0xFF;
      const std::int64_t step = IsDown(event) ? -distance : distance;
      if (type == ShootDataFile::kTypeMoveX) {
        at.x += step;  // "down" is to the left
      } else {
        at.y += step;  // "down" is up the screen
      }
    }
    path[static_cast<std::size_t>(bullet) + 1] = at;
  }
  return path;
}

}  // namespace ostrel
