#pragma once
// The slot order of a model's firmware: which device key slot each UI key
// has. The firmware's order never changes, but once this program wrote user
// functions into the key table, the slot search (KeySlotMap::FindSlots)
// would map keys by what they now carry. So the order is learnt from a key
// table that holds the factory functions (the first read, a restore of the
// defaults) and kept per model and firmware version in the device's
// app-data folder; later reads take it from there, and only without a
// learnt order does the page search.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/KeySlotMap.h"
#include "profiles/KeyAction.h"

namespace ostrel {

class LearnedKeySlots {
 public:
  // "<deviceFolder>KeySlots_<version, four hex digits>.json".
  static std::string PathFor(const std::string& deviceFolder, int firmwareVersion);

  // The learnt slots of `keyCount` keys, or nothing when the file is
  // missing or does not fit the device: another key count, a slot outside
  // its `slotCount` slots or equal to `noSlot`, a slot given twice.
  static std::optional<std::vector<int>> Load(const std::string& path, std::size_t keyCount,
                                              std::size_t slotCount, int noSlot);
  static bool Save(const std::string& path, std::span<const int> slots);

  // A read of the device's key table: the learnt slots when there are
  // any; otherwise the search, learnt when it found a slot for every key.
  static void Resolve(KeySlotMap& map, std::span<const std::uint8_t> deviceKeyTable,
                      std::span<const KeyAction> factory, const std::string& path);

  // The page wrote `keys` (current functions) with `map`: when every key
  // got its factory function and a slot, the table now holds the factory
  // functions in the firmware's order, and that order is learnt.
  static void LearnAfterFactoryWrite(const KeySlotMap& map, std::span<const KeyAction> written,
                                     std::span<const KeyAction> factory, const std::string& path);
};

}  // namespace ostrel
