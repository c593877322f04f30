/*
 * Maps UI keys to device key slots. FindSlots searches a raw key table for each key's factory
 * function, SetSlots takes slots known from before, and SlotAttributes reads a per-slot attribute
 * byte for each key. The noSlot value marks a key without a slot, so Clear and a refused table
 * leave every key at that value.
 */
#include "devices/KeySlotMap.h"

#include <algorithm>

#include "devicelink/DeviceProtocol.h"

namespace ostrel {

KeySlotMap::KeySlotMap(std::size_t keyCount, int noSlot) : slots_(keyCount, noSlot), noSlot_(noSlot) {}

void KeySlotMap::Clear() { std::fill(slots_.begin(), slots_.end(), noSlot_); }

bool KeySlotMap::SetSlots(std::span<const int> slots) {
  // A list of another length is refused, and the slots stay as they were.
  if (slots.size() != slots_.size()) return false;
  std::copy(slots.begin(), slots.end(), slots_.begin());
  return true;
}

bool KeySlotMap::IsComplete() const {
  // An empty map is never complete.
  return !slots_.empty() && std::none_of(slots_.begin(), slots_.end(), [this](int s) { return s == noSlot_; });
}

void KeySlotMap::FindSlots(std::span<const std::uint8_t> deviceKeyTable, std::span<const KeyAction> factory) {
  Clear();
  // Clear runs first, so a refused table leaves every key without a slot.
  if (deviceKeyTable.size() > kMaxTableBytes) return;
  // Each slot is kBytesPerKey bytes, and a trailing partial slot is ignored. Keys past the end of
  // the factory list keep no slot.
  const std::size_t slotCount = deviceKeyTable.size() / kBytesPerKey;
  std::vector<bool> taken(slotCount, false);
  const std::size_t keys = std::min(slots_.size(), factory.size());
  for (std::size_t key = 0; key < keys; ++key) {
    const KeyAction& wanted = factory[key];
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
      const std::uint8_t* bytes = deviceKeyTable.data() + slot * kBytesPerKey;
      // The no-slot value itself can never be a slot.
      if (taken[slot] || static_cast<int>(slot) == noSlot_) continue;
      // Only the first three bytes (type, p1, p2) are compared, and the lowest free match is
      // taken. For example, if keys a and b share a factory function found in slots 3 and 7, a
      // gets 3 and b gets 7.
      if (bytes[0] == wanted.type && bytes[1] == wanted.p1 && bytes[2] == wanted.p2) {
        slots_[key] = static_cast<int>(slot);
        taken[slot] = true;
        break;
      }
    }
  }
}

std::vector<std::uint8_t> KeySlotMap::SlotAttributes(std::span<const std::uint8_t> attributes) const {
  std::vector<std::uint8_t> leds(slots_.size(), kNoLed);
  for (std::size_t key = 0; key < slots_.size(); ++key) {
    if (!HasSlot(key)) continue;
    const auto slot = static_cast<std::size_t>(slots_[key]);
    // A slot past the end of the attribute list leaves kNoLed for that key.
    if (slot < attributes.size()) leds[key] = attributes[slot];
  }
  return leds;
}

}  // namespace ostrel
