#include "macros/ShootPattern.h"

#include "macros/MacroEvent.h"
#include "macros/ShootImage.h"
#include "platform/json/JsonFields.h"

namespace ostrel {

ShootPattern::Path ShootPattern::FromDocument(const Json::Value& document) {
  Path path{};
  const Json::Value& events = ShootDataFile::Events(document);
  ShootPoint at;
  for (int bullet = 0; bullet < ShootDataFile::kBulletCount; ++bullet) {
    for (int i = 0; i < ShootDataFile::kEventsPerBullet; ++i) {
      const auto index = static_cast<Json::ArrayIndex>(bullet * ShootDataFile::kEventsPerBullet + i);
      // What the mouse gets: the low byte of the distance, for one.
      const Json::Value event = ShootImage::DeviceEvent(JsonFields::Element(events, index));
      const int type = MacroEvent::Type(event);
      if (type != ShootDataFile::kTypeMoveX && type != ShootDataFile::kTypeMoveY) continue;
      const std::int64_t distance = MacroEvent::Button(event);
      const std::int64_t step = MacroEvent::IsDown(event) ? -distance : distance;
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
