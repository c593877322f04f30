#pragma once
// The headset's LED output: one frame of its 13 LEDs goes out as twelve
// 17-byte output reports (report id 0xFF), each register first to target
// 0x22, then to 0x44. Byte 1 is the target, byte 2 the register (0xAA-0xAC:
// red, green, blue of LEDs 0-6 in bytes 4-10; 0xAD-0xAF: of LEDs 7-12 in
// bytes 4-9). One report buffer serves the twelve: byte 10 of the 0xAD-0xAF
// reports still holds what the report before had there.

#include <array>
#include <cstdint>
#include <span>

#include "lighting/LedColour.h"

namespace ostrel {

class HeadsetLedReports {
 public:
  static constexpr std::size_t kLedCount = 13;
  static constexpr std::size_t kReportSize = 17;
  static constexpr std::size_t kReportCount = 12;
  static constexpr std::uint8_t kReportId = 0xFF;
  // No output value goes above this.
  static constexpr std::uint8_t kValueCap = 0xF7;
  using Report = std::array<std::uint8_t, kReportSize>;
  using Reports = std::array<Report, kReportCount>;
  // Red, green, blue output values of each LED.
  using Values = std::array<std::uint8_t, kLedCount * 3>;

  struct Slot {
    std::uint8_t target;
    std::uint8_t reg;
  };
  // The order of the twelve reports.
  static constexpr std::array<Slot, kReportCount> kOrder{{{0x22, 0xAA},
                                                          {0x22, 0xAD},
                                                          {0x44, 0xAA},
                                                          {0x44, 0xAD},
                                                          {0x22, 0xAB},
                                                          {0x22, 0xAE},
                                                          {0x44, 0xAB},
                                                          {0x44, 0xAE},
                                                          {0x22, 0xAC},
                                                          {0x22, 0xAF},
                                                          {0x44, 0xAC},
                                                          {0x44, 0xAF}}};

  // The output values of the LED list: each colour times the brightness as
  // a 16-bit product, its high byte, capped. LEDs beyond the list are 0.
  static Values ValuesOf(std::span<const LedColour> leds);
  // The same from values already scaled (the page's streamed frame: three
  // bytes a LED): only the cap is applied.
  static Values ValuesOfFrame(std::span<const std::uint8_t> frame);
  // The twelve reports of one frame, in the order they are written.
  static Reports Build(const Values& values);
};

}  // namespace ostrel
