/*
 * Reads the offered languages from a JSON file into entries whose list position is the language
 * index. Entry rereads the file on every call, and IndexOfId maps a stored identifier back to a
 * position.
 */
#include "shell/LanguageConfig.h"

#include "platform/json/JsonFields.h"
#include "profiles/DataFolders.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel {

std::string LanguageConfig::Path() { return DataFolders::DefaultDataFolder() + "Language.config"; }

std::vector<LanguageEntry> LanguageConfig::Read() { return Read(Path()); }

std::vector<LanguageEntry> LanguageConfig::Read(const std::string& path) {
  std::vector<LanguageEntry> entries;
  const Json::Value doc = JsonFileUtil::ReadJson(path);
  const Json::Value& list = JsonFields::Member(doc, "Language");
  // Count limits the loop to kMaxEntries, so any entries past the 256th are dropped.
  const Json::ArrayIndex count = JsonFields::Count(list, kMaxEntries);
  for (Json::ArrayIndex i = 0; i < count; ++i) {
    // Keep positions: an entry of the wrong shape still counts as an index,
    // with empty fields, so later entries keep their indexes.
    const Json::Value& item = list[i];
    LanguageEntry e;
    e.id = JsonFields::ReadMember<int>(item, "Language_ID");
    e.name = JsonFields::ReadMember<std::string>(item, "Language_name");
    e.file = JsonFields::ReadMember<std::string>(item, "Language_file");
    e.text = JsonFields::ReadMember<std::string>(item, "Language_text");
    entries.push_back(e);
  }
  return entries;
}

std::optional<LanguageEntry> LanguageConfig::Entry(int index) {
  std::vector<LanguageEntry> entries = Read();
  // A negative or past-the-end index gives no entry rather than failing.
  if (index < 0 || index >= static_cast<int>(entries.size())) return std::nullopt;
  return entries[static_cast<size_t>(index)];
}

std::optional<int> LanguageConfig::IndexOfId(const std::vector<LanguageEntry>& entries, int id) {
  // With duplicate identifiers, the lowest position wins.
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].id == id) return static_cast<int>(i);
  return std::nullopt;
}

}  // namespace ostrel
