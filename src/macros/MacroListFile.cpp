/*
 * Reads a device's macro list into name and guid pairs. The position of each pair in the result is
 * the macro's number.
 */
#include "macros/MacroListFile.h"

#include "platform/json/JsonFields.h"

namespace ostrel {

std::vector<MacroListEntry> MacroListFile::Entries(const Json::Value& document) {
  std::vector<MacroListEntry> entries;
  const Json::Value& list = JsonFields::Member(document, "MacroInfo");
  // Entries beyond kMaxEntries are not read.
  const Json::ArrayIndex count = JsonFields::Count(list, kMaxEntries);
  entries.reserve(count);
  for (Json::ArrayIndex i = 0; i < count; ++i)
    entries.push_back(
        {JsonFields::ReadMember<std::string>(list[i], "MacroName"), JsonFields::ReadMember<std::string>(list[i], "Guid")});
  return entries;
}

std::vector<std::string> MacroListFile::Names(const Json::Value& document) {
  std::vector<std::string> names;
  // The names come out in list order, moved out of the temporary entries.
  for (MacroListEntry& entry : Entries(document)) names.push_back(std::move(entry.name));
  return names;
}

}  // namespace ostrel
