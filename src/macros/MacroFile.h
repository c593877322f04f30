#pragma once
// A macro's own file: device data folder + Guid + ".mac", JSON with
// "MacroName", "Guid", "Events" (the actions in playback order, see
// MacroEvent) and "Version" (64). Only "Events" is read back; name and id
// inside the file are informative (an imported file keeps its own).
//
// A missing file, one that is not JSON or is too large, and one whose
// "Events" is not an array of objects all read as a macro without events.

#include <json/value.h>

#include <string>

namespace ostrel {

class MacroFile {
 public:
  static constexpr const char* kExtension = ".mac";
  static constexpr int kVersion = 64;
  // A record's event count is 16 bits on the device; a file with more is
  // not a macro this program wrote.
  static constexpr Json::ArrayIndex kMaxEvents = 65535;

  // folder + guid + ".mac"; empty when `guid` is no valid id, so that a
  // list file cannot make the program read or write outside the folder.
  static std::string PathFor(const std::string& folder, const std::string& guid);

  // The "Events" of a parsed document, or an empty array.
  static Json::Value Events(const Json::Value& document);
  // The events of the file at `path` (empty path: none).
  static Json::Value ReadEvents(const std::string& path);

  static Json::Value Document(const std::string& name, const std::string& guid, Json::Value events);
  // Replaces the file whole (a reader never sees half of it).
  static bool Write(const std::string& path, const std::string& name, const std::string& guid,
                    Json::Value events);
};

}  // namespace ostrel
