#pragma once
// The image a device keeps its macros (and the mouse its shooting data) in,
// little-endian throughout:
//
//   0   u16  signature 0x55AA (bytes AA 55)
//   2   u16  image size in bytes
//   4   u16  number of records n
//   6   10   reserved (zero)
//   16  2n   offset of each record from the start of the image
//   ..       the records back to back: event count e (u16), 2 reserved
//            bytes, e events of 4 bytes (EncodeMacroEvent)
//
// Size = 16 + 6n + 4 x (all events). Macros are stored in macro-number
// order; the shooting image holds the four guns in gun order.

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ostrel {

class MacroImage {
 public:
  static constexpr std::size_t kHeaderSize = 16;
  static constexpr std::size_t kRecordHeaderSize = 4;
  static constexpr std::size_t kEventSize = 4;
  static constexpr std::uint16_t kSignature = 0x55AA;
  // Sizes and offsets are 16-bit fields: a larger image cannot be described.
  static constexpr std::size_t kMaxSize = 0xFFFF;

  // The size of an image of records with these event counts.
  static std::size_t Size(std::span<const std::size_t> eventCounts);
  // The image of `records`, each an array of event objects (anything else
  // is a record without events). Empty when it would exceed kMaxSize.
  static std::vector<std::uint8_t> Build(std::span<const Json::Value> records);
  // For an image that does not fit the device's area: how many events at
  // least must go, ((size - area) / 4) + 1; 0 when it fits.
  static int EventsOver(std::size_t imageSize, std::size_t areaBytes);
};

}  // namespace ostrel
