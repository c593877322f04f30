/*
 * Loads effect and area display names from two JSON files, a default file in the default data
 * folder and a user file in the device's folder. Each top-level key holds one list per model
 * number, and an entry's position in its list is its effect code. Both loaders clear their lists
 * before reading, so a failed load leaves them empty.
 */
#include "lighting/LightNameList.h"

#include "platform/json/JsonFields.h"
#include "platform/os/DebugLog.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel {
namespace {

// Effect codes are bytes: more names than this are never shown.
constexpr Json::ArrayIndex kMaxNames = 256;

// Joins with exactly one slash; an empty folder gives the bare file name.
std::string InFolder(const std::string& folder, const char* file) {
  if (folder.empty() || folder.back() == '/') return folder + file;
  return folder + "/" + file;
}

// document[key][modelNumber][j]."LightName" (and ."visible", true when absent).
std::vector<LightName> ReadNames(const Json::Value& document, const char* key, int modelNumber) {
  // A negative model number yields an empty list without touching the document.
  std::vector<LightName> names;
  if (modelNumber < 0) return names;
  const Json::Value& list =
      JsonFields::Element(JsonFields::Member(document, key), static_cast<Json::ArrayIndex>(modelNumber));
  const Json::ArrayIndex count = JsonFields::Count(list, kMaxNames);
  names.reserve(count);
  for (Json::ArrayIndex i = 0; i < count; ++i) {
    const Json::Value& entry = list[i];
    // An entry without a name keeps its place: the index is the effect code.
    names.push_back({JsonFields::ReadMember<std::string>(entry, "LightName"),
                     JsonFields::GetMember<bool>(entry, "visible").value_or(true)});
  }
  return names;
}

}  // namespace

// Returns false, with every list already cleared, when the document read is not a JSON object;
// otherwise it fills the three zone lists and the area list for the model, and any of them may
// come out empty.
bool LightNameList::LoadDefaults(const std::string& defaultDataFolder, int modelNumber) {
  for (auto& list : effects_) list.clear();
  areas_.clear();
  const std::string path = InFolder(defaultDataFolder, kDefaultFileName);
  const Json::Value document = JsonFileUtil::ReadJson(path);
  if (!document.isObject()) {
    DebugPrintf("LightNameList: %s could not be read", path.c_str());
    return false;
  }
  effects_[static_cast<int>(LightZone::kMain)] = ReadNames(document, "DefaultLightName", modelNumber);
  effects_[static_cast<int>(LightZone::kLogo)] = ReadNames(document, "LightTab1LightName", modelNumber);
  effects_[static_cast<int>(LightZone::kSt)] = ReadNames(document, "LightTab2LightName", modelNumber);
  areas_ = ReadNames(document, "AreaLightName", modelNumber);
  return true;
}

// Same contract as LoadDefaults for the single user list, but nothing is logged on failure.
bool LightNameList::LoadUserNames(const std::string& deviceDataFolder, int modelNumber) {
  user_.clear();
  const Json::Value document = JsonFileUtil::ReadJson(InFolder(deviceDataFolder, kUserFileName));
  if (!document.isObject()) return false;
  user_ = ReadNames(document, "LightInfo", modelNumber);
  return true;
}

// An out-of-range zone falls back to the first list instead of indexing past effects_.
const std::vector<LightName>& LightNameList::Effects(LightZone zone) const {
  const int index = static_cast<int>(zone);
  return effects_[index >= 0 && index < kLightZoneCount ? index : 0];
}

}  // namespace ostrel
