/*
 * Reads and edits a gun's shooting file and copies such files. In its "Events" array, each bullet
 * owns a block of kEventsPerBullet events starting at bullet × kEventsPerBullet. ReadBullet takes
 * the bullet's horizontal and vertical movement from offsets 2 and 3 of its block. WriteBullet
 * rewrites six events of the block, first filling any gap before it with still bullets. EditNumber
 * parses the integer edit fields. CopyFile copies a whole file, with a size limit, only after it
 * has been read completely.
 */
#include "macros/ShootDataFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>

#include "macros/MacroEvent.h"
#include "platform/json/JsonFields.h"
#include "platform/os/DebugLog.h"
#include "profiles/AtomicFile.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel {

namespace {

// Unlike MacroEvent::IsDown, case does not matter here: "Down" and "DOWN" are presses.
bool IsDown(const Json::Value& event) {
  std::string action = JsonFields::ReadMember<std::string>(event, "Action");
  std::transform(action.begin(), action.end(), action.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return action == "down";
}

int IntMember(const Json::Value& event, const char* key) { return JsonFields::ReadMember<int>(event, key); }

// Sets the four keys of one event; other keys of an event object survive.
void SetEvent(Json::Value& slot, const char* action, int button, int delay, int type) {
  // A null slot, such as one created by growing the array, becomes an object before its keys are
  // set.
  if (!slot.isObject()) slot = Json::Value(Json::objectValue);
  slot["Action"] = action;
  slot["Button"] = button;
  // The delay is written as a number, whereas MacroEvent::Make writes text. ReadBullet accepts
  // both.
  slot["Delay"] = delay;
  slot["Type"] = type;
}

void SetBullet(Json::Value& events, int bullet, const ShootBullet& value) {
  const auto at = static_cast<Json::ArrayIndex>(bullet * ShootDataFile::kEventsPerBullet);
  const char* x = value.xLeft ? "down" : "up";
  const char* y = value.yUp ? "down" : "up";
  // The order is: press, release, horizontal move, vertical move carrying the pause, then
  // zero-distance horizontal and vertical moves in the same directions. Writing past the end grows
  // the array.
  SetEvent(events[at], "down", ShootDataFile::kButtonLeft, ShootDataFile::kPressDelay, ShootDataFile::kTypeButton);
  SetEvent(events[at + 1], "up", ShootDataFile::kButtonLeft, 0, ShootDataFile::kTypeButton);
  SetEvent(events[at + 2], x, value.xDistance, ShootDataFile::kMoveXDelay, ShootDataFile::kTypeMoveX);
  // The bullet's pause rides on the vertical move, so it follows that movement.
  SetEvent(events[at + 3], y, value.yDistance, value.delay, ShootDataFile::kTypeMoveY);
  SetEvent(events[at + 4], x, 0, 0, ShootDataFile::kTypeMoveX);
  SetEvent(events[at + 5], y, 0, 0, ShootDataFile::kTypeMoveY);
}

}  // namespace

std::string ShootDataFile::FileName(int gun) { return "ShootData_" + std::to_string(gun) + ".Shoot"; }

// No separator is added: the folder must already end in one, as in "d/" giving
// "d/ShootData_1.Shoot".
std::string ShootDataFile::PathFor(const std::string& folder, int gun) { return folder + FileName(gun); }

const Json::Value& ShootDataFile::Events(const Json::Value& document) {
  const Json::Value& events = JsonFields::Member(document, "Events");
  if (events.isArray()) return events;
  return Json::Value::nullSingleton();
}

int ShootDataFile::EventCount(const Json::Value& document) {
  // The count is capped at kEventsPerGun.
  return static_cast<int>(JsonFields::Count(Events(document), kEventsPerGun));
}

ShootBullet ShootDataFile::ReadBullet(const Json::Value& document, int bullet) {
  ShootBullet value;
  // An out-of-range bullet reads as a still bullet: zero distances, both directions "up", no
  // delay.
  if (bullet < 0 || bullet >= kBulletCount) return value;
  const Json::Value& events = Events(document);
  const auto at = static_cast<Json::ArrayIndex>(bullet * kEventsPerBullet);
  const Json::Value& x = JsonFields::Element(events, at + 2);
  const Json::Value& y = JsonFields::Element(events, at + 3);
  value.xLeft = IsDown(x);
  value.xDistance = IntMember(x, "Button");
  value.yUp = IsDown(y);
  value.yDistance = IntMember(y, "Button");
  // Decimal text, as macro files keep delays, counts as its number.
  value.delay = JsonFields::Member(y, "Delay").isString() ? static_cast<int>(MacroEvent::Delay(y))
                                                           : IntMember(y, "Delay");
  return value;
}

void ShootDataFile::WriteBullet(Json::Value& document, int bullet, const ShootBullet& value) {
  // Out-of-range bullets are ignored, and the document is left unchanged.
  if (bullet < 0 || bullet >= kBulletCount) return;
  Json::Value& events = JsonFields::ArrayMember(document, "Events");
  // A short file gets still bullets up to this one: no null events in it.
  const int present = (static_cast<int>(events.size()) + kEventsPerBullet - 1) / kEventsPerBullet;
  // A default ShootBullet is a still bullet: zero distances and no delay.
  for (int missing = present; missing < bullet; ++missing) SetBullet(events, missing, ShootBullet{});
  SetBullet(events, bullet, value);
}

int ShootDataFile::EditNumber(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  // A field that is empty or only spaces and tabs reads as 0.
  if (first == std::string::npos) return 0;
  const auto last = text.find_last_not_of(" \t");
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  // from_chars does not accept a leading '+', so one is skipped here. " +12 " gives 12, while
  // "12a", "++1" and out-of-range values give 0.
  if (*begin == '+') ++begin;
  int value = 0;
  const auto [ptr, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || ptr != end) return 0;
  return value;
}

bool ShootDataFile::CopyFile(const std::string& source, const std::string& target) {
  // The source is read in binary mode, so its bytes are copied unchanged.
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    DebugPrintf("shoot: %s cannot be read, %s stays as it was", source.c_str(), target.c_str());
    return false;
  }
  std::string bytes;
  char buffer[64 * 1024];
  // The last, partial chunk makes read fail, but gcount is still above 0, so it is appended before
  // the loop ends.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    // The check runs after each chunk, so at most one chunk beyond the limit is ever held.
    if (bytes.size() > JsonFileUtil::kMaxFileSize) {
      DebugPrintf("shoot: %s is too large for a shooting file, not copied", source.c_str());
      return false;
    }
  }
  // Only bad() is an error here: reaching end of file is how the loop normally ends.
  if (in.bad()) {
    DebugPrintf("shoot: reading %s failed, not copied", source.c_str());
    return false;
  }
  // Every earlier failure returns before this point, so the target is not touched unless the whole
  // source was read.
  if (!AtomicFile::Write(target, bytes)) {
    DebugPrintf("shoot: %s could not be written", target.c_str());
    return false;
  }
  return true;
}

}  // namespace ostrel
