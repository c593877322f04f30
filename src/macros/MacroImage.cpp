/*
 * Lays out the device image of several event records. Build counts each record's events, sizes the
 * image with Size and refuses anything over 16 bits. It then fills the header, the offset table,
 * each record's count and the encoded events in one forward pass. EventsOver tells how many events
 * an image must lose to fit an area.
 */
#include "macros/MacroImage.h"

#include "macros/MacroEvent.h"

namespace ostrel {
namespace {

std::size_t EventCount(const Json::Value& record) { return record.isArray() ? record.size() : 0; }

void PutU16(std::vector<std::uint8_t>& image, std::size_t at, std::size_t value) {
  image[at] = static_cast<std::uint8_t>(value & 0xFF);
  image[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

std::size_t MacroImage::Size(std::span<const std::size_t> eventCounts) {
  std::size_t size = kHeaderSize;
  // Each record costs 2 offset bytes, its 4-byte header and 4 bytes per event. Records of 3 and 5
  // events give 16 + 12 + 32 = 60.
  for (const std::size_t events : eventCounts) size += 2 + kRecordHeaderSize + kEventSize * events;
  return size;
}

std::vector<std::uint8_t> MacroImage::Build(std::span<const Json::Value> records) {
  std::vector<std::size_t> counts;
  counts.reserve(records.size());
  for (const Json::Value& record : records) counts.push_back(EventCount(record));
  const std::size_t size = Size(counts);
  // The check comes before allocation, so no size or offset written below is cut off at 16 bits.
  if (size > kMaxSize) return {};

  std::vector<std::uint8_t> image(size, 0);
  PutU16(image, 0, kSignature);
  PutU16(image, 2, size);
  PutU16(image, 4, records.size());
  // The first record starts right after the offset table; with two records that is byte 20.
  std::size_t at = kHeaderSize + 2 * records.size();
  for (std::size_t i = 0; i < records.size(); ++i) {
    PutU16(image, kHeaderSize + 2 * i, at);
    // The two reserved bytes after the count stay zero from the initial fill.
    PutU16(image, at, counts[i]);
    at += kRecordHeaderSize;
    for (Json::ArrayIndex e = 0; e < counts[i]; ++e) {
      const auto bytes = EncodeMacroEvent(records[i][e]);
      for (std::size_t b = 0; b < kEventSize; ++b) image[at + b] = bytes[b];
      at += kEventSize;
    }
  }
  return image;
}

int MacroImage::EventsOver(std::size_t imageSize, std::size_t areaBytes) {
  if (imageSize <= areaBytes) return 0;
  // Example: an image of 1030 bytes for a 1024-byte area gives 6 / 4 + 1 = 2 events, freeing 8
  // bytes.
  return static_cast<int>((imageSize - areaBytes) / kEventSize) + 1;
}

}  // namespace ostrel
