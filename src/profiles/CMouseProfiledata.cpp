/*
 * Maps the mouse's profile section: the DPI stages and active stage index under "DPIStages", the
 * "SystemStages" words plus the report rate kept in "ReportStages", and the "CorrectInfo" entries.
 * Each Read fills a member cache from the JSON and returns it, by reference for the lists. Each
 * Write updates the cache and the section together. Key-to-member tables make reading and writing
 * a stage walk the same keys.
 */
#include "profiles/CMouseProfiledata.h"

#include <algorithm>
#include <cstdint>

#include "platform/json/JsonFields.h"

namespace ostrel {
namespace {

struct StageByteField {
  const char* key;
  std::uint8_t DpiStage::*field;
};

// Here "StageActive" is a byte of each stage; the same key one level up in "DPIStages" holds the
// active stage index.
constexpr StageByteField kStageByteFields[] = {
    {"StageActive", &DpiStage::stageActive}, {"StageXY", &DpiStage::stageXY},
    {"StageColorR", &DpiStage::red},         {"StageColorG", &DpiStage::green},
    {"StageColorB", &DpiStage::blue},
};

struct StageWordField {
  const char* key;
  std::uint16_t DpiStage::*field;
};

constexpr StageWordField kStageWordFields[] = {
    {"StageDPIX", &DpiStage::stageDpiX},
    {"StageDPIY", &DpiStage::stageDpiY},
};

struct SettingField {
  const char* key;
  std::uint16_t MouseSystemSettings::*field;
};

constexpr SettingField kSystemFields[] = {
    {"DoubleClickTime", &MouseSystemSettings::doubleClickTime},
    {"MouseSpeed", &MouseSystemSettings::mouseSpeed},
    {"PointerPrecision", &MouseSystemSettings::pointerPrecision},
    {"ScorllPage", &MouseSystemSettings::scrollPage},
    {"WheelScorlllinse", &MouseSystemSettings::wheelScrollLines},
};

}  // namespace

void CMouseProfiledata::ResetState() {
  CBasicProfiledata::ResetState();
  dpiStages_.clear();
  activeStage_ = 0;
  systemSettings_ = {};
  correctInfo_.clear();
}

// Unlike the other Reads, this does not clear the cache. A missing "DPIStages" object or
// "StageDPIs" array returns the previous stages unchanged, and the active index is updated before
// the list check.
const std::vector<DpiStage>& CMouseProfiledata::ReadDpiStages() {
  const Json::Value& dpi = JsonFields::Member(section_, "DPIStages");
  if (!dpi.isObject()) return dpiStages_;
  activeStage_ = JsonFields::ReadMember<int>(dpi, "StageActive");
  const Json::Value& list = JsonFields::Member(dpi, "StageDPIs");
  if (!list.isArray()) return dpiStages_;
  const Json::ArrayIndex count = std::min<Json::ArrayIndex>(list.size(), kMaxListEntries);
  for (Json::ArrayIndex i = 0; i < count; ++i) {
    const Json::Value& element = list[i];
    DpiStage stage;
    for (const StageByteField& f : kStageByteFields)
      stage.*f.field = JsonFields::ReadMember<std::uint8_t>(element, f.key);
    for (const StageWordField& f : kStageWordFields)
      stage.*f.field = JsonFields::ReadMember<std::uint16_t>(element, f.key);
    // Cached entries are overwritten in place and new ones appended, but the cache is never shrunk
    // here. If 5 stages were cached and 3 are stored, the returned list still has 5.
    if (i < dpiStages_.size())
      dpiStages_[i] = stage;
    else
      dpiStages_.push_back(stage);
  }
  return dpiStages_;
}

void CMouseProfiledata::WriteDpiStages(const std::vector<DpiStage>& stages) {
  // A copy first: callers may pass the list ReadDpiStages returned.
  dpiStages_ =
      std::vector<DpiStage>(stages.begin(), stages.begin() + std::min(stages.size(), kMaxListEntries));
  // Element objects are updated key by key, so keys outside the two tables survive a write.
  Json::Value& list = JsonFields::ArrayMember(JsonFields::ObjectMember(section_, "DPIStages"), "StageDPIs");
  for (std::size_t i = 0; i < dpiStages_.size(); ++i) {
    Json::Value& element = JsonFields::ObjectElement(list, static_cast<Json::ArrayIndex>(i));
    for (const StageByteField& f : kStageByteFields)
      element[f.key] = static_cast<int>(dpiStages_[i].*f.field);
    for (const StageWordField& f : kStageWordFields)
      element[f.key] = static_cast<int>(dpiStages_[i].*f.field);
  }
  // This drops stored stages beyond the new count: writing 3 over 5 removes elements 3 and 4, and
  // a longer list leaves nothing to cut.
  list.resize(static_cast<Json::ArrayIndex>(dpiStages_.size()));
}

void CMouseProfiledata::SetActiveStage(int stage) {
  // The index is not checked against the number of stages.
  activeStage_ = stage;
  JsonFields::ObjectMember(section_, "DPIStages")["StageActive"] = stage;
}

MouseSystemSettings CMouseProfiledata::ReadSystemSettings() {
  systemSettings_ = {};
  const Json::Value& stages = JsonFields::Member(section_, "SystemStages");
  // Returning here also skips the report rate, so it reads as default whenever "SystemStages" is
  // absent, even if "ReportStages" exists.
  if (!stages.isObject()) return systemSettings_;
  for (const SettingField& f : kSystemFields)
    systemSettings_.*f.field = JsonFields::ReadMember<std::uint16_t>(stages, f.key);
  // The report rate is kept separately, as "StageActive" of "ReportStages", and
  // WriteSystemSettings puts it back there.
  systemSettings_.reportRate =
      JsonFields::ReadMember<std::uint16_t>(JsonFields::Member(section_, "ReportStages"), "StageActive");
  return systemSettings_;
}

void CMouseProfiledata::WriteSystemSettings(const MouseSystemSettings& settings) {
  systemSettings_ = settings;
  Json::Value& stages = JsonFields::ObjectMember(section_, "SystemStages");
  for (const SettingField& f : kSystemFields) stages[f.key] = static_cast<int>(settings.*f.field);
  JsonFields::ObjectMember(section_, "ReportStages")["StageActive"] = static_cast<int>(settings.reportRate);
}

const std::vector<CorrectEntry>& CMouseProfiledata::ReadCorrectInfo() {
  correctInfo_.clear();
  const Json::Value& list = JsonFields::Member(section_, "CorrectInfo");
  if (!list.isArray()) return correctInfo_;
  const Json::ArrayIndex count = std::min<Json::ArrayIndex>(list.size(), kMaxListEntries);
  for (Json::ArrayIndex i = 0; i < count; ++i) {
    const Json::Value& element = list[i];
    // The values are braced in the order of CorrectEntry's members. The keys match those
    // DefaultProfileBuilder::Mouse writes.
    correctInfo_.push_back({JsonFields::ReadMember<std::uint8_t>(element, "CorrectPixThresh"),
                            JsonFields::ReadMember<std::uint8_t>(element, "CorrectMinSq"),
                            JsonFields::ReadMember<std::uint8_t>(element, "CorrectSelect"),
                            JsonFields::ReadMember<std::string>(element, "CorrectName")});
  }
  return correctInfo_;
}

}  // namespace ostrel
