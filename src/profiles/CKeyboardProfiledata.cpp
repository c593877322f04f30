/*
 * Maps the keyboard's profile section: the seven "SystemStages" words, the custom key colours of
 * each group under "CustomLightMode"/"LightColorInfo", and the selected custom group index. Reads
 * refresh member caches from the JSON, and Writes update cache and section together. The colour
 * cache is returned by reference, so that reference reflects whatever the next colour Read or
 * Write puts there. Groups must be below kMaxCustomGroups, and colour lists are capped at
 * kMaxListEntries.
 */
#include "profiles/CKeyboardProfiledata.h"

#include <algorithm>
#include <cstdint>

#include "platform/json/JsonFields.h"

namespace ostrel {
namespace {

struct SettingField {
  const char* key;
  std::uint16_t KeyboardSystemSettings::*field;
};

constexpr SettingField kSystemFields[] = {
    {"Repeat", &KeyboardSystemSettings::repeat},       {"RepeatDelay", &KeyboardSystemSettings::repeatDelay},
    {"Key6Flag", &KeyboardSystemSettings::key6Flag},   {"PollingRate", &KeyboardSystemSettings::pollingRate},
    {"WFlag", &KeyboardSystemSettings::wFlag},         {"WinFlag", &KeyboardSystemSettings::winFlag},
    {"ScanDelay", &KeyboardSystemSettings::scanDelay},
};

struct ColorField {
  const char* key;
  std::uint8_t CustomColor::*field;
};

constexpr ColorField kColorFields[] = {
    {"Red", &CustomColor::red},
    {"Green", &CustomColor::green},
    {"Blue", &CustomColor::blue},
    {"Alpha", &CustomColor::alpha},
};

// Each channel is cast to int so the JSON stores it as a number from 0 to 255.
void WriteColor(Json::Value& object, const CustomColor& color) {
  for (const ColorField& f : kColorFields) object[f.key] = static_cast<int>(color.*f.field);
}

}  // namespace

void CKeyboardProfiledata::ResetState() {
  CBasicProfiledata::ResetState();
  systemSettings_ = {};
  customColors_.clear();
  customGroupIndex_ = 0;
}

KeyboardSystemSettings CKeyboardProfiledata::ReadSystemSettings() {
  systemSettings_ = {};
  const Json::Value& stages = JsonFields::Member(section_, "SystemStages");
  if (stages.isObject())
    for (const SettingField& f : kSystemFields)
      systemSettings_.*f.field = JsonFields::ReadMember<std::uint16_t>(stages, f.key);
  return systemSettings_;
}

void CKeyboardProfiledata::WriteSystemSettings(const KeyboardSystemSettings& settings) {
  systemSettings_ = settings;
  Json::Value& stages = JsonFields::ObjectMember(section_, "SystemStages");
  for (const SettingField& f : kSystemFields) stages[f.key] = static_cast<int>(settings.*f.field);
}

const std::vector<CustomColor>& CKeyboardProfiledata::ReadCustomColors(int group, int count) {
  // A count of -3 gives 0 entries, and a count above kMaxListEntries is cut down to it. The cache
  // is filled with default colours before the group check, so a bad group returns all defaults.
  const auto n = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(kMaxListEntries)));
  customColors_.assign(n, CustomColor{});
  if (group < 0 || group >= kMaxCustomGroups) return customColors_;
  Json::Value& groups =
      JsonFields::ArrayMember(JsonFields::ObjectMember(section_, "CustomLightMode"), "LightColorInfo");
  Json::Value& colors = JsonFields::ArrayElement(groups, static_cast<Json::ArrayIndex>(group));
  for (std::size_t j = 0; j < n; ++j) {
    const auto index = static_cast<Json::ArrayIndex>(j);
    // A missing or non-object colour is written back to the section as a default colour and stays
    // default in the result. For example, reading count 5 from a group that holds 3 colours adds
    // entries 3 and 4 to the section.
    if (index >= colors.size() || !colors[index].isObject()) {
      WriteColor(JsonFields::ObjectElement(colors, index), CustomColor{});
      continue;
    }
    const Json::Value& element = colors[index];
    for (const ColorField& f : kColorFields)
      customColors_[j].*f.field = JsonFields::ReadMember<std::uint8_t>(element, f.key);
  }
  return customColors_;
}

void CKeyboardProfiledata::WriteCustomColors(const std::vector<CustomColor>& colors, int group) {
  // A copy first: callers may pass the list ReadCustomColors returned.
  customColors_ =
      std::vector<CustomColor>(colors.begin(), colors.begin() + std::min(colors.size(), kMaxListEntries));
  // The cache has already been replaced, even when the group is out of range.
  if (group < 0 || group >= kMaxCustomGroups) return;
  Json::Value& groups =
      JsonFields::ArrayMember(JsonFields::ObjectMember(section_, "CustomLightMode"), "LightColorInfo");
  Json::Value& list = JsonFields::ArrayElement(groups, static_cast<Json::ArrayIndex>(group));
  // Elements are overwritten in place and the stored list is never shortened, so writing 5 colours
  // over 8 leaves stored entries 5-7 as they were.
  for (std::size_t i = 0; i < customColors_.size(); ++i)
    WriteColor(JsonFields::ObjectElement(list, static_cast<Json::ArrayIndex>(i)), customColors_[i]);
}

int CKeyboardProfiledata::ReadCustomGroupIndex() {
  // There is no range check: whatever integer is stored becomes the cached index.
  customGroupIndex_ =
      JsonFields::ReadMember<int>(JsonFields::Member(section_, "CustomLightMode"), "CustomLightModeGroupIndex");
  return customGroupIndex_;
}

void CKeyboardProfiledata::WriteCustomGroupIndex(int index) {
  customGroupIndex_ = index;
  JsonFields::ObjectMember(section_, "CustomLightMode")["CustomLightModeGroupIndex"] = index;
}

}  // namespace ostrel
