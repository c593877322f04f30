#pragma once
// Reads back what a device holds in its macro (or shooting) area: the
// image's header, offset table and records, checked the way the firmware
// walks them before playing a macro. Tests and the console's "macros"
// command use it to see what the host stored.

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace ostrel::devsim {

struct StoredMacroEvent {
  std::uint16_t delay = 0;
  std::uint8_t type = 0;  // without the press bit
  bool down = false;
  std::uint8_t button = 0;
  bool operator==(const StoredMacroEvent&) const = default;
};

struct StoredMacros {
  std::uint16_t size = 0;  // the image size the header gives
  std::vector<std::uint16_t> offsets;
  std::vector<std::vector<StoredMacroEvent>> macros;
};

class MacroArea {
 public:
  // The macros of an area; nothing when it holds no valid image (no
  // signature, a size beyond the area, a record outside the image).
  static std::optional<StoredMacros> Decode(std::span<const std::uint8_t> area);
  // One line per macro: "macro N: E events: DELAY TYPE[+|-]BUTTON ..." in hex.
  static void Print(const std::optional<StoredMacros>& macros, std::ostream& out);
};

}  // namespace ostrel::devsim
