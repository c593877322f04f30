/*
 * Reads and writes one device's section of a JSON profile file. That section is the element at
 * Index() of the top-level "Device" array. It is cached in section_ and copied from the default
 * profile when missing. Field tables pair JSON keys with pointers to byte members, so one loop
 * translates each lighting object, light-list entry or effect step. Read* methods refresh the
 * cached copies, Write* methods change only section_ in memory, and SaveProfile writes it back to
 * the file. ReadLightEffects uses mainLight_'s selectItem, so ReadLightSetting and
 * LoadLightConfiguration have to run before it.
 */
#include "profiles/CBasicProfiledata.h"

#include <algorithm>
#include <cstdint>

#include "profiles/DataFolders.h"
#include "platform/json/JsonFields.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel {
namespace {

// How the keys of a light object map to the bytes of the lighting record.
struct LightKeyField {
  // When readAsBool is set, the key is read as a JSON bool and stored in the byte as 0 or 1.
  const char* key;
  std::uint8_t LightSetting::*field;
  bool readAsBool;
};

// Keys inside "LightInfo". MultiColor is the only entry read as a bool.
constexpr LightKeyField kMainLightFields[] = {
    {"SelectItem", &LightSetting::selectItem, false},
    {"Light", &LightSetting::light, false},
    {"Speed", &LightSetting::speed, false},
    {"Fx", &LightSetting::fx, false},
    {"MultiColor", &LightSetting::multiColor, true},
    {"Red", &LightSetting::red, false},
    {"Green", &LightSetting::green, false},
    {"Blue", &LightSetting::blue, false},
    {"ZZCCLedMode", &LightSetting::zzccLedMode, false},
    {"CustomLightModeGroupIndex", &LightSetting::customLightModeGroupIndex, false},
};

// Keys inside "LogoLightInfo" use the same names as the main table but fill the logo fields. Here
// MultiColor is read as a number.
constexpr LightKeyField kLogoLightFields[] = {
    {"SelectItem", &LightSetting::logoSelectItem, false}, {"Light", &LightSetting::logoLight, false},
    {"Speed", &LightSetting::logoSpeed, false},           {"Fx", &LightSetting::logoFx, false},
    {"MultiColor", &LightSetting::logoMultiColor, false}, {"Red", &LightSetting::logoRed, false},
    {"Green", &LightSetting::logoGreen, false},           {"Blue", &LightSetting::logoBlue, false},
    {"RGBdengoffon", &LightSetting::rgbDengOffOn, false},
};

// Keys inside "StLightInfo", which fill the st-prefixed fields.
constexpr LightKeyField kStLightFields[] = {
    {"SelectItem", &LightSetting::stSelectItem, false}, {"Light", &LightSetting::stLight, false},
    {"Speed", &LightSetting::stSpeed, false},           {"Fx", &LightSetting::stFx, false},
    {"MultiColor", &LightSetting::stMultiColor, false}, {"Red", &LightSetting::stRed, false},
    {"Green", &LightSetting::stGreen, false},           {"Blue", &LightSetting::stBlue, false},
};

// A non-object returns false and leaves `setting` as constructed, so the callers fall back to
// zeroLight_.
template <std::size_t N>
bool ReadLightObject(const Json::Value& object, const LightKeyField (&fields)[N], LightSetting& setting) {
  if (!object.isObject()) return false;
  for (const LightKeyField& f : fields) {
    setting.*f.field = f.readAsBool ? JsonFields::ReadMember<bool>(object, f.key)
                                    : JsonFields::ReadMember<std::uint8_t>(object, f.key);
  }
  return true;
}

// Every byte, including those read as bools, is written as an int, so a bool field comes back as 0
// or 1.
template <std::size_t N>
void WriteLightObject(Json::Value& object, const LightKeyField (&fields)[N], const LightSetting& setting) {
  for (const LightKeyField& f : fields) object[f.key] = static_cast<int>(setting.*f.field);
}

struct ByteField {
  const char* key;
  std::uint8_t LightListEntry::*field;
  bool readAsBool;
};

// For light-list entries, LEDDirection and LEDMultiColor are read as bools.
constexpr ByteField kLightListFields[] = {
    {"LEDREGMode", &LightListEntry::ledRegMode, false},
    {"LEDBrightness", &LightListEntry::ledBrightness, false},
    {"LEDSpeed", &LightListEntry::ledSpeed, false},
    {"LEDDirection", &LightListEntry::ledDirection, true},
    {"LEDMultiColor", &LightListEntry::ledMultiColor, true},
    {"red", &LightListEntry::red, false},
    {"green", &LightListEntry::green, false},
    {"blue", &LightListEntry::blue, false},
};

// Effect steps have no bool fields. Their time and cycle are read separately as 32-bit values.
struct StepField {
  const char* key;
  std::uint8_t LightEffectStep::*field;
};

constexpr StepField kEffectStepFields[] = {
    {"LEDREGMode", &LightEffectStep::ledRegMode},
    {"LEDBrightness", &LightEffectStep::ledBrightness},
    {"LEDSpeed", &LightEffectStep::ledSpeed},
    {"LEDDirection", &LightEffectStep::ledDirection},
    {"LEDMultiColor", &LightEffectStep::ledMultiColor},
    {"red", &LightEffectStep::red},
    {"green", &LightEffectStep::green},
    {"blue", &LightEffectStep::blue},
};

// Example: "/data/cfg/light.json" gives "/data/cfg/". A path without '/' gives "", which
// ReadLightEffects skips.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// An empty path is ignored, so the previous path stays in use.
void CBasicProfiledata::SetProfilePath(const std::string& path) {
  if (!path.empty()) profilePath_ = path;
}

void CBasicProfiledata::SetDefaultPath(const std::string& path) {
  if (!path.empty()) defaultPath_ = path;
}

// The four light settings become default LightSetting values, the lists are emptied, section_ and
// the configuration become null, and the device index goes back to 0.
void CBasicProfiledata::ResetState() {
  mainLight_ = logoLight_ = stLight_ = zeroLight_ = LightSetting{};
  lightList_.clear();
  section_ = Json::Value();
  lightEffects_.clear();
  lightConfiguration_ = Json::Value();
  keyList_.clear();
  deviceIndex_ = 0;
}

// The section is looked up by Index() in the file's "Device" array. A non-object at that place
// counts as missing.
const Json::Value& CBasicProfiledata::LoadProfile(const std::string& path) {
  Json::Value file = JsonFileUtil::ReadJson(path);
  const Json::Value& stored = JsonFields::Element(JsonFields::Member(file, "Device"), Index());
  if (stored.isObject()) {
    section_ = stored;
    return section_;
  }
  // No usable section: take the default profile's and store it in the file.
  const Json::Value defaults = JsonFileUtil::ReadJson(defaultPath_);
  const Json::Value& fallback = JsonFields::Element(JsonFields::Member(defaults, "Device"), Index());
  if (!fallback.isObject()) {
    // Without a default there is nothing to repair with; keep the file as it is.
    section_ = Json::Value(Json::objectValue);
    return section_;
  }
  section_ = fallback;
  // Loading the default profile itself (a page restoring its defaults) never writes DefaultData.
  if (path == defaultPath_) return section_;
  // A file that was unreadable or not an object is replaced by an empty object. The repaired
  // section is then the only device entry written into it.
  if (!file.isObject()) file = Json::Value(Json::objectValue);
  JsonFields::ArrayMember(file, "Device")[Index()] = section_;
  JsonFileUtil::WriteJson(path, file);
  return section_;
}

// Returns false without a profile path. Otherwise it returns whether the write succeeded.
bool CBasicProfiledata::SaveProfile() {
  if (profilePath_.empty()) return false;
  return SaveSection(section_, profilePath_);
}

// The file is re-read so that other devices' elements and top-level members survive. Only the
// element at Index() is replaced.
bool CBasicProfiledata::SaveSection(const Json::Value& section, const std::string& path) {
  Json::Value file = JsonFileUtil::ReadJson(path);
  if (!file.isObject()) file = Json::Value(Json::objectValue);
  JsonFields::ArrayMember(file, "Device")[Index()] = section;
  return JsonFileUtil::WriteJson(path, file);
}

bool CBasicProfiledata::WriteDocument(const Json::Value& document, const std::string& path) {
  return JsonFileUtil::WriteJson(path, document);
}

// The result is cached in mainLight_, and ReadLightEffects uses its selectItem.
LightSetting CBasicProfiledata::ReadLightSetting() {
  LightSetting setting;
  mainLight_ = ReadLightObject(JsonFields::Member(section_, "LightInfo"), kMainLightFields, setting)
                   ? setting
                   : zeroLight_;
  return mainLight_;
}

LightSetting CBasicProfiledata::ReadLogoLightSetting() {
  LightSetting setting;
  logoLight_ = ReadLightObject(JsonFields::Member(section_, "LogoLightInfo"), kLogoLightFields, setting)
                   ? setting
                   : zeroLight_;
  return logoLight_;
}

LightSetting CBasicProfiledata::ReadStLightSetting() {
  LightSetting setting;
  stLight_ = ReadLightObject(JsonFields::Member(section_, "StLightInfo"), kStLightFields, setting)
                 ? setting
                 : zeroLight_;
  return stLight_;
}

// Changes section_ only. Nothing reaches the file until SaveProfile or SaveSection.
void CBasicProfiledata::WriteLightSetting(const LightSetting& setting) {
  mainLight_ = setting;
  WriteLightObject(JsonFields::ObjectMember(section_, "LightInfo"), kMainLightFields, setting);
}

void CBasicProfiledata::WriteLogoLightSetting(const LightSetting& setting) {
  logoLight_ = setting;
  WriteLightObject(JsonFields::ObjectMember(section_, "LogoLightInfo"), kLogoLightFields, setting);
}

void CBasicProfiledata::WriteStLightSetting(const LightSetting& setting) {
  stLight_ = setting;
  WriteLightObject(JsonFields::ObjectMember(section_, "StLightInfo"), kStLightFields, setting);
}

// At most kMaxListEntries elements are read. A non-object element is still pushed, with present
// left as constructed, so positions stay aligned with the file.
const std::vector<LightListEntry>& CBasicProfiledata::ReadLightList() {
  lightList_.clear();
  const Json::Value& list = JsonFields::Member(section_, "LightList");
  if (!list.isArray()) return lightList_;
  const Json::ArrayIndex count = std::min<Json::ArrayIndex>(list.size(), kMaxListEntries);
  lightList_.reserve(count);
  for (Json::ArrayIndex i = 0; i < count; ++i) {
    const Json::Value& element = list[i];
    LightListEntry entry;
    if (element.isObject()) {
      for (const ByteField& f : kLightListFields) {
        entry.*f.field = f.readAsBool ? JsonFields::ReadMember<bool>(element, f.key)
                                      : JsonFields::ReadMember<std::uint8_t>(element, f.key);
      }
      entry.present = 1;
    }
    lightList_.push_back(entry);
  }
  return lightList_;
}

bool CBasicProfiledata::LoadLightConfiguration() {
  lightConfiguration_ = JsonFileUtil::ReadJson(lightConfigPath_);
  return !lightConfiguration_.isNull();
}

// mainLight_.selectItem picks the entry in this device's configuration list, and that entry's
// "Guid" names the effect file.
const std::vector<LightEffectStep>& CBasicProfiledata::ReadLightEffects() {
  lightEffects_.clear();
  if (lightConfiguration_.isNull()) return lightEffects_;
  const Json::Value& entries =
      JsonFields::Element(JsonFields::Member(lightConfiguration_, "LightInfo"), Index());
  const std::string guid =
      JsonFields::ReadMember<std::string>(JsonFields::Element(entries, mainLight_.selectItem), "Guid");
  // The id becomes a file name: anything but a real id could reach outside the folders.
  if (!JsonFileUtil::IsValidId(guid)) return lightEffects_;
  Json::Value effect;
  // The configuration's own folder is tried first, then the default data folder. The first file
  // that reads as non-null wins.
  for (const std::string& folder : {FolderOf(lightConfigPath_), DataFolders::DefaultDataFolder()}) {
    if (folder.empty()) continue;
    effect = JsonFileUtil::ReadJson(folder + guid + ".light");
    if (!effect.isNull()) break;
  }
  const Json::Value& list = JsonFields::Member(effect, "LEDEffectList");
  // A missing file or a missing "LEDEffectList" gives an empty list.
  if (!list.isArray()) return lightEffects_;
  const Json::ArrayIndex count = std::min<Json::ArrayIndex>(list.size(), kMaxEffectSteps);
  lightEffects_.reserve(count);
  for (Json::ArrayIndex i = 0; i < count; ++i) {
    const Json::Value& element = list[i];
    LightEffectStep step;
    for (const StepField& f : kEffectStepFields)
      step.*f.field = JsonFields::ReadMember<std::uint8_t>(element, f.key);
    step.time = JsonFields::ReadMember<std::int32_t>(element, "Time");
    step.cycle = JsonFields::ReadMember<std::int32_t>(element, "Cyle");
    lightEffects_.push_back(step);
  }
  return lightEffects_;
}

// A key's id is its position in "KeyList": element 0 is key 0. Entries past kMaxListEntries are
// dropped.
const std::vector<KeyEntry>& CBasicProfiledata::ReadKeyList() {
  keyList_.clear();
  const Json::Value& list = JsonFields::Member(section_, "KeyList");
  if (!list.isArray()) return keyList_;
  const Json::ArrayIndex count = std::min<Json::ArrayIndex>(list.size(), kMaxListEntries);
  keyList_.reserve(count);
  for (Json::ArrayIndex i = 0; i < count; ++i) {
    const Json::Value& element = list[i];
    const auto keyId = static_cast<std::uint16_t>(i);
    keyList_.push_back(
        {KeyAction::FromPacked(JsonFields::ReadMember<std::int32_t>(element, "Assignment"), keyId),
         KeyAction::FromPacked(JsonFields::ReadMember<std::int32_t>(element, "DefaultAssignment"), keyId)});
  }
  return keyList_;
}

void CBasicProfiledata::WriteKeyList(const std::vector<KeyEntry>& keys) {
  // A copy first: callers may pass the list ReadKeyList returned.
  keyList_ = std::vector<KeyEntry>(keys.begin(), keys.begin() + std::min(keys.size(), kMaxListEntries));
  Json::Value& list = JsonFields::ArrayMember(section_, "KeyList");
  // The length is taken before ObjectElement may add elements, so it marks where the keys the file
  // did not list begin.
  const Json::ArrayIndex listed = list.size();
  for (std::size_t i = 0; i < keyList_.size(); ++i) {
    const auto index = static_cast<Json::ArrayIndex>(i);
    Json::Value& element = JsonFields::ObjectElement(list, index);
    element["Assignment"] = keyList_[i].current.Packed();
    // A key the file did not list (the page completed it from the factory
    // functions) gets its default too; otherwise it would read back as 0.
    if (index >= listed) element["DefaultAssignment"] = keyList_[i].defaultAction.Packed();
  }
}

}  // namespace ostrel
