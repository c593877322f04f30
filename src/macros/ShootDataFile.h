#pragma once
// The shooting files of a mouse: one JSON document per gun, "ShootData_<g>.Shoot"
// in the device's app-data folder (the defaults, shared by every mouse, in
// DefaultData). "Events" holds six macro events per bullet, bullet b at 6b
// to 6b + 5: left press (10 ms), left release, the X movement (5 ms), the Y
// movement with the bullet's delay, and a zero X and Y movement.
//
// Files come from users too (import), so nothing here trusts them: a value
// of the wrong type reads as 0 or empty, "Events" that is no array reads as
// no events, and a gun never counts more than its 180 events.

#include <json/json.h>

#include <string>

#include "macros/ShootBullet.h"

namespace ostrel {

class ShootDataFile {
 public:
  static constexpr int kGunCount = 4;
  static constexpr int kBulletCount = 30;
  static constexpr int kEventsPerBullet = 6;
  static constexpr int kEventsPerGun = kBulletCount * kEventsPerBullet;

  // Constants of every bullet: the click and the movements' pauses.
  static constexpr int kButtonLeft = 1;
  static constexpr int kTypeButton = 1;
  static constexpr int kTypeMoveX = 4;
  static constexpr int kTypeMoveY = 5;
  static constexpr int kPressDelay = 10;
  static constexpr int kMoveXDelay = 5;

  // "ShootData_<gun>.Shoot", and that name in `folder` (which ends in '/').
  static std::string FileName(int gun);
  static std::string PathFor(const std::string& folder, int gun);

  // The gun's events as read: "Events" when it is an array, else null.
  static const Json::Value& Events(const Json::Value& document);
  // How many events the gun has for the mouse: the array's size, at most
  // kEventsPerGun (the mouse plays 30 bullets; more would only overrun its
  // shooting memory).
  static int EventCount(const Json::Value& document);

  // Bullet `bullet` (0-29) as the panel shows it, from events 6b + 2 and
  // 6b + 3: a direction is "down" when it says so in any letter case;
  // "Button" that is no integer reads as 0, and so does "Delay", unless it
  // is decimal text (as macro files keep delays), which counts as its value.
  static ShootBullet ReadBullet(const Json::Value& document, int bullet);
  // Rewrites the six events of `bullet` in `document` and nothing else.
  // A document that is no object, or "Events" that is no array, starts
  // afresh; bullets missing before `bullet` are filled with still bullets
  // so that the file keeps its layout. Other keys survive.
  static void WriteBullet(Json::Value& document, int bullet, const ShootBullet& value);

  // The number an edit's text stands for: decimal digits with an optional
  // sign around blanks; anything else, or a number beyond int, gives 0.
  static int EditNumber(const std::string& text);

  // Copies `source` over `target` byte for byte, without looking at it.
  // The target is replaced only by a complete copy: a source that cannot be
  // read (or is larger than any shooting file can be) leaves it as it was.
  static bool CopyFile(const std::string& source, const std::string& target);
};

}  // namespace ostrel
