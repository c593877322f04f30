/*
 * Maps the headset's profile section to typed values: the eight "SystemSetStages" integers,
 * ten-band gain arrays for the fixed and custom equaliser curves, and the custom curve names.
 * Reads take their values from the JSON section and Writes change it in place, so the section is
 * the real store and headsetSettings_ only caches the last settings read or written. Fixed curves
 * are found through EqSlot, which turns an equaliser type into an "EQHzValueInfo" index. Custom
 * curves are indexed directly, and their names sit in a separate array that callers keep in step
 * with the gains.
 */
#include "profiles/CHs6533Profiledata.h"

#include <algorithm>
#include <cstdint>

#include "platform/json/JsonFields.h"

namespace ostrel {
namespace {

// One row of the table that both ReadHeadsetSettings and WriteHeadsetSettings walk, so the two
// always use the same key for each int32 member.
struct SettingField {
  const char* key;
  std::int32_t HeadsetSettings::*field;
};

constexpr SettingField kSettingFields[] = {
    {"MagicEnable", &HeadsetSettings::magicEnable},
    {"MagicType", &HeadsetSettings::magicType},
    {"EqType", &HeadsetSettings::eqType},
    {"CustomEqSeletIndex", &HeadsetSettings::customEqSelectIndex},
    {"MicInSelect", &HeadsetSettings::micInSelect},
    {"MicInValue", &HeadsetSettings::micInValue},
    {"MicMoniterSelect", &HeadsetSettings::micMonitorSelect},
    {"MicMoniterValue", &HeadsetSettings::micMonitorValue},
};

// The type of the user's custom curve, which has no fixed-curve slot; EqSlot returns -1 for it.
constexpr int kCustomEqType = 13;

}  // namespace

void CHs6533Profiledata::ResetState() {
  CBasicProfiledata::ResetState();
  headsetSettings_ = {};
}

// The cache is cleared first, so a section without a "SystemSetStages" object yields
// default-constructed settings, not the previous ones.
HeadsetSettings CHs6533Profiledata::ReadHeadsetSettings() {
  headsetSettings_ = {};
  const Json::Value& stages = JsonFields::Member(section_, "SystemSetStages");
  if (stages.isObject())
    for (const SettingField& f : kSettingFields)
      headsetSettings_.*f.field = JsonFields::ReadMember<std::int32_t>(stages, f.key);
  return headsetSettings_;
}

void CHs6533Profiledata::WriteHeadsetSettings(const HeadsetSettings& settings) {
  headsetSettings_ = settings;
  Json::Value& stages = JsonFields::ObjectMember(section_, "SystemSetStages");
  for (const SettingField& f : kSettingFields) stages[f.key] = settings.*f.field;
}

int CHs6533Profiledata::EqSlot(int eqType) {
  // Traced: type 13 gives -1, types 0, -3 and 14 give 1, and type 7 gives slot 7.
  if (eqType == kCustomEqType) return -1;
  // Types from files may be anything; all but 1-12 fall back to the first curve.
  if (eqType <= 0 || eqType > kCustomEqType) return 1;
  return eqType;
}

// Used by both fixed and custom curves and always returns kBandCount values. An out-of-range index
// gives zeros without touching the section. If the stored element is not an array, the read itself
// writes a zero-filled array of ten objects at that slot, so a read can change the section.
std::vector<int> CHs6533Profiledata::ReadBands(const char* key, int index) {
  std::vector<int> bands(kBandCount, 0);
  if (index < 0 || index >= static_cast<int>(kMaxListEntries)) return bands;
  const auto slot = static_cast<Json::ArrayIndex>(index);
  const Json::Value& stored = JsonFields::Element(JsonFields::Member(section_, key), slot);
  if (!stored.isArray()) {
    Json::Value& created = JsonFields::ArrayElement(JsonFields::ArrayMember(section_, key), slot);
    for (int i = 0; i < kBandCount; ++i)
      JsonFields::ObjectElement(created, static_cast<Json::ArrayIndex>(i))["value"] = 0;
    return bands;
  }
  for (int i = 0; i < kBandCount; ++i)
    bands[i] =
        JsonFields::ReadMember<int>(JsonFields::Element(stored, static_cast<Json::ArrayIndex>(i)), "value");
  return bands;
}

// Only the first kBandCount values are written: 12 values set bands 0-9, while 4 values set bands
// 0-3 and leave 4-9 as stored.
void CHs6533Profiledata::WriteBands(const char* key, int index, const std::vector<int>& values) {
  if (index < 0 || index >= static_cast<int>(kMaxListEntries)) return;
  Json::Value& bands =
      JsonFields::ArrayElement(JsonFields::ArrayMember(section_, key), static_cast<Json::ArrayIndex>(index));
  const std::size_t count = std::min<std::size_t>(values.size(), kBandCount);
  for (std::size_t i = 0; i < count; ++i)
    JsonFields::ObjectElement(bands, static_cast<Json::ArrayIndex>(i))["value"] = values[i];
}

std::vector<int> CHs6533Profiledata::ReadEqBands(int eqType) {
  const int slot = EqSlot(eqType);
  // Type 13 has no fixed slot, so it reads as an empty vector rather than as zeros.
  if (slot < 0) return {};
  return ReadBands("EQHzValueInfo", slot);
}

void CHs6533Profiledata::WriteEqBands(int eqType, const std::vector<int>& values) {
  const int slot = EqSlot(eqType);
  if (slot >= 0) WriteBands("EQHzValueInfo", slot, values);
}

std::vector<std::string> CHs6533Profiledata::ReadCustomEqNames() {
  std::vector<std::string> names;
  const Json::Value& list = JsonFields::Member(section_, "CustomEQNameInfo");
  if (!list.isArray()) return names;
  const Json::ArrayIndex count = std::min<Json::ArrayIndex>(list.size(), kMaxListEntries);
  for (Json::ArrayIndex i = 0; i < count; ++i) names.push_back(JsonFields::ReadMember<std::string>(list[i], "Name"));
  return names;
}

void CHs6533Profiledata::WriteCustomEqNames(const std::vector<std::string>& names) {
  // The array is built fresh and swapped in whole, so no old entries remain past the new count;
  // names beyond kMaxListEntries are dropped.
  Json::Value list(Json::arrayValue);
  const std::size_t count = std::min(names.size(), kMaxListEntries);
  for (std::size_t i = 0; i < count; ++i) {
    Json::Value entry(Json::objectValue);
    entry["Name"] = names[i];
    list.append(entry);
  }
  JsonFields::ArrayMember(section_, "CustomEQNameInfo") = list;
}

std::vector<int> CHs6533Profiledata::ReadCustomEqBands(int index) {
  return ReadBands("CustomEQHzValueInfo", index);
}

void CHs6533Profiledata::WriteCustomEqBands(int index, const std::vector<int>& values) {
  WriteBands("CustomEQHzValueInfo", index, values);
}

void CHs6533Profiledata::RemoveCustomEqBands(int index) {
  Json::Value& list = JsonFields::ArrayMember(section_, "CustomEQHzValueInfo");
  // The bound is the stored array's current size, not kMaxListEntries, so an index past the stored
  // curves removes nothing.
  if (index < 0 || static_cast<Json::ArrayIndex>(index) >= list.size()) return;
  Json::Value removed;
  // jsoncpp's removeIndex moves the later elements down one place and copies the removed value
  // into `removed`, which is then discarded.
  list.removeIndex(static_cast<Json::ArrayIndex>(index), &removed);
}

}  // namespace ostrel
