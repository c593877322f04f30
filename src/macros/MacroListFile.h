#pragma once
// The macro list of a device ("macro.config" of the keyboard and mouse,
// "tavix_macro.config" of the mouse pad and headset): "MacroInfo", one
// object per macro in macro-number order, with "MacroName" and "Guid". A
// macro's number is its position, so an entry of the wrong shape keeps its
// place with empty fields.

#include <json/json.h>

#include <string>
#include <vector>

namespace ostrel {

struct MacroListEntry {
  std::string name;  // "MacroName"
  std::string guid;  // "Guid"; checked with JsonFileUtil::IsValidId before it names a file
};

class MacroListFile {
 public:
  static constexpr const char* kFileName = "macro.config";
  static constexpr const char* kBrandFileName = "tavix_macro.config";
  // Macro numbers are bytes on the device: entries past this are not read.
  static constexpr Json::ArrayIndex kMaxEntries = 256;

  static std::vector<MacroListEntry> Entries(const Json::Value& document);
  static std::vector<std::string> Names(const Json::Value& document);
};

}  // namespace ostrel
