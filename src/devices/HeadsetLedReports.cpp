/*
 * Turns one frame of headset lighting into output reports in two steps: ValuesOf (from LED colours
 * and brightness) or ValuesOfFrame (from already scaled bytes) yields the capped red, green and
 * blue value of each of the 13 LEDs, and Build spreads those values over the twelve reports in the
 * order of kOrder. The two steps share only the Values array, so either source can feed Build.
 */
#include "devices/HeadsetLedReports.h"

#include <algorithm>

namespace ostrel {

namespace {

std::uint8_t Capped(unsigned value) {
  return static_cast<std::uint8_t>(std::min<unsigned>(value, HeadsetLedReports::kValueCap));
}

}  // namespace

HeadsetLedReports::Values HeadsetLedReports::ValuesOf(std::span<const LedColour> leds) {
  Values values{};
  for (std::size_t i = 0; i < leds.size() && i < kLedCount; ++i) {
    const LedColour& led = leds[i];
    // Example: red 255 at brightness 255 gives 65025 >> 8 = 254, which Capped lowers to 0xF7
    // (247); LEDs past the list or past kLedCount stay 0.
    values[3 * i] = Capped((led.red * led.brightness) >> 8);
    values[3 * i + 1] = Capped((led.green * led.brightness) >> 8);
    values[3 * i + 2] = Capped((led.blue * led.brightness) >> 8);
  }
  return values;
}

HeadsetLedReports::Values HeadsetLedReports::ValuesOfFrame(std::span<const std::uint8_t> frame) {
  Values values{};
  // Stops at whichever is shorter, the frame or the 39 values, so a short frame leaves the rest 0
  // and extra bytes are ignored.
  for (std::size_t i = 0; i < frame.size() && i < values.size(); ++i) values[i] = Capped(frame[i]);
  return values;
}

HeadsetLedReports::Reports HeadsetLedReports::Build(const Values& values) {
  Reports reports{};
  Report report{};
  report[0] = kReportId;
  for (std::size_t n = 0; n < kOrder.size(); ++n) {
    const Slot slot = kOrder[n];
    report[1] = slot.target;
    report[2] = slot.reg;
    // The registers repeat red, green, blue in steps of three, so 0xAD gives 0 (red) just as 0xAA
    // does.
    const unsigned component = (slot.reg - 0xAA) % 3;  // red, green, blue
    const bool upper = slot.reg >= 0xAD;
    const std::size_t first = upper ? 7 : 0;
    const std::size_t count = upper ? 6 : 7;
    // Example: register 0xAE is green of the upper LEDs, so byte 4 takes values[3 * 7 + 1] =
    // values[22], the green of LED 7.
    for (std::size_t i = 0; i < count; ++i) report[4 + i] = values[3 * (first + i) + component];
    reports[n] = report;
  }
  return reports;
}

}  // namespace ostrel
