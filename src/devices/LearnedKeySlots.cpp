/*
 * Keeps each key's device slot in a JSON file with a "Slots" array. Resolve prefers a stored array
 * that fits the table, otherwise falls back to KeySlotMap::FindSlots and saves the result when it
 * is complete. LearnAfterFactoryWrite saves the map's slots after a write of factory functions.
 * Load checks every entry, so a file that does not fit the device is ignored instead of used.
 */
#include "devices/LearnedKeySlots.h"

#include <cstdio>

#include "devicelink/DeviceProtocol.h"
#include "platform/json/JsonFields.h"
#include "platform/os/DebugLog.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel {

namespace {

constexpr const char* kSlotsMember = "Slots";

// Only type, p1 and p2 are compared, so other fields such as keyId do not count.
bool SameAction(const KeyAction& a, const KeyAction& b) {
  return a.type == b.type && a.p1 == b.p1 && a.p2 == b.p2;
}

}  // namespace

std::string LearnedKeySlots::PathFor(const std::string& deviceFolder, int firmwareVersion) {
  char name[32];
  // Only the low 16 bits of the version are used: version 0x1A2 gives "KeySlots_01A2.json". The
  // folder is joined as it stands, so it must end with a path separator.
  std::snprintf(name, sizeof name, "KeySlots_%04X.json", static_cast<unsigned>(firmwareVersion) & 0xFFFFu);
  return deviceFolder + name;
}

std::optional<std::vector<int>> LearnedKeySlots::Load(const std::string& path, std::size_t keyCount,
                                                      std::size_t slotCount, int noSlot) {
  const Json::Value document = JsonFileUtil::ReadJson(path);
  const Json::Value& list = JsonFields::Member(document, kSlotsMember);
  // A document without a "Slots" array of exactly keyCount items gives nothing.
  if (!list.isArray() || list.size() != keyCount) return std::nullopt;
  std::vector<int> slots;
  std::vector<bool> taken(slotCount, false);
  for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
    const std::optional<int> slot = JsonFields::Get<int>(list[i]);
    // The taken flags reject a second key on the same slot. With slotCount 0, every entry fails
    // the range test.
    if (!slot || *slot < 0 || static_cast<std::size_t>(*slot) >= slotCount || *slot == noSlot ||
        taken[static_cast<std::size_t>(*slot)])
      return std::nullopt;
    taken[static_cast<std::size_t>(*slot)] = true;
    slots.push_back(*slot);
  }
  return slots;
}

bool LearnedKeySlots::Save(const std::string& path, std::span<const int> slots) {
  Json::Value document(Json::objectValue);
  Json::Value& list = document[kSlotsMember] = Json::Value(Json::arrayValue);
  for (const int slot : slots) list.append(slot);
  return JsonFileUtil::WriteJson(path, document);
}

void LearnedKeySlots::Resolve(KeySlotMap& map, std::span<const std::uint8_t> deviceKeyTable,
                              std::span<const KeyAction> factory, const std::string& path) {
  // A table over kMaxTableBytes gives slotCount 0. Any stored file then fails Load, and FindSlots
  // leaves every key without a slot.
  const std::size_t slotCount =
      deviceKeyTable.size() <= KeySlotMap::kMaxTableBytes ? deviceKeyTable.size() / kBytesPerKey : 0;
  if (const auto learnt = Load(path, map.KeyCount(), slotCount, map.NoSlot())) {
    map.SetSlots(*learnt);
    return;
  }
  map.FindSlots(deviceKeyTable, factory);
  // Only a complete search is saved. A failed save is only logged, and the map keeps the slots it
  // found.
  if (map.IsComplete() && !Save(path, map.Slots()))
    DebugPrintf("keys: the slot order could not be kept in %s", path.c_str());
}

void LearnedKeySlots::LearnAfterFactoryWrite(const KeySlotMap& map, std::span<const KeyAction> written,
                                             std::span<const KeyAction> factory, const std::string& path) {
  // Nothing is learnt unless every key has a slot and the function written to every key equals its
  // factory function.
  if (!map.IsComplete() || written.size() < map.KeyCount() || factory.size() < map.KeyCount()) return;
  for (std::size_t key = 0; key < map.KeyCount(); ++key)
    if (!SameAction(written[key], factory[key])) return;
  if (!Save(path, map.Slots())) DebugPrintf("keys: the slot order could not be kept in %s", path.c_str());
}

}  // namespace ostrel
