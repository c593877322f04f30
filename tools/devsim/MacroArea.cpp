/*
 * Checks and unpacks a macro image, then prints it. Decode requires the 0xAA 0x55 signature, reads
 * the image size from bytes 2-3 and the macro count from bytes 4-5, and walks the offset table at
 * byte 16. Each offset points to a record: a 2-byte event count, two more header bytes, then
 * 4-byte events. Decode only ever reads inside the image the header declares, and Print renders
 * Decode's result.
 */
#include "devsim/MacroArea.h"

#include <cstdio>

namespace ostrel::devsim {
namespace {

// Little-endian: bytes 0x34 0x12 give 0x1234. The caller must keep at + 1 inside the span.
std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

std::optional<StoredMacros> MacroArea::Decode(std::span<const std::uint8_t> area) {
  if (area.size() < 16 || area[0] != 0xAA || area[1] != 0x55) return std::nullopt;
  StoredMacros stored;
  stored.size = U16(area, 2);
  const std::size_t count = U16(area, 4);
  // The offset table must fit inside the declared size: with 3 macros it ends at 16 + 6 = 22, so a
  // size below 22 is refused.
  if (stored.size > area.size() || 16 + 2 * count > stored.size) return std::nullopt;
  const auto image = area.first(stored.size);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = U16(image, 16 + 2 * i);
    if (at + 4 > image.size()) return std::nullopt;
    const std::size_t events = U16(image, at);
    // With 5 events at offset 40, the record ends at 40 + 4 + 20 = 64, which must not pass the
    // image size.
    if (at + 4 + 4 * events > image.size()) return std::nullopt;
    std::vector<StoredMacroEvent> macro;
    for (std::size_t e = 0; e < events; ++e) {
      const std::size_t p = at + 4 + 4 * e;
      // Event bytes: delay (2), type with bit 7 as the press flag, then button.
      macro.push_back({U16(image, p), static_cast<std::uint8_t>(image[p + 2] & 0x7F),
                       (image[p + 2] & 0x80) != 0, image[p + 3]});
    }
    stored.offsets.push_back(static_cast<std::uint16_t>(at));
    stored.macros.push_back(std::move(macro));
  }
  return stored;
}

void MacroArea::Print(const std::optional<StoredMacros>& macros, std::ostream& out) {
  if (!macros) {
    out << "no macro image\n";
    return;
  }
  out << macros->macros.size() << " macro(s), " << macros->size << " bytes\n";
  for (std::size_t i = 0; i < macros->macros.size(); ++i) {
    out << "macro " << i << ": " << macros->macros[i].size() << " events";
    char text[32];
    for (const StoredMacroEvent& event : macros->macros[i]) {
      // snprintf cuts a line that would overflow the 32-byte buffer instead of writing past it.
      std::snprintf(text, sizeof text, " %u:%u%c%02x", event.delay, event.type, event.down ? '+' : '-',
                    event.button);
      out << text;
    }
    out << "\n";
  }
}

}  // namespace ostrel::devsim
