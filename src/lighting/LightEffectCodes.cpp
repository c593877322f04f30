/*
 * Translates effect codes, each effect's index in its device's list, into step kinds, tick
 * thresholds and the few effects all families share, according to the device's lighting family.
 * Keyboards, mice and pads each have a step table indexed by code; hubs and unlit devices have
 * none. Common effects use one code set for keyboards and another for every other family, and the
 * two mapping functions read the same sets in opposite directions.
 */
#include "lighting/LightEffectCodes.h"

#include <array>

#include "devicelink/DeviceTypeTraits.h"
#include "lighting/LightTables.h"

namespace ostrel {
namespace {

using S = LightStep;

// Index is the effect code; mouse code 5, for example, runs the running ring.
constexpr std::array<LightStep, 9> kMouseSteps = {S::kWave,          S::kSpectrum,  S::kBreathing,
                                                  S::kStatic,        S::kFlash,     S::kRunningRing,
                                                  S::kBreathingFour, S::kFlashFour, S::kOff};
constexpr std::array<LightStep, 9> kPadSteps = {S::kWave,   S::kSpectrum,    S::kBreathing,
                                                S::kStatic, S::kFlash,       S::kCustom,
                                                S::kRing,   S::kRunningRing, S::kOff};
constexpr std::array<LightStep, 28> kKeyboardSteps = {
    S::kCustom,   S::kKeyboard,      S::kKeyboard,  S::kKeyboard, S::kSpectrum, S::kKeyboard, S::kKeyboard,
    S::kKeyboard, S::kKeyboard,      S::kKeyboard,  S::kKeyboard, S::kKeyboard, S::kKeyboard, S::kKeyboard,
    S::kKeyboard, S::kKeyboard,      S::kKeyboard,  S::kKeyboard, S::kKeyboard, S::kCustom,   S::kKeyboard,
    S::kKeyboard, S::kBreathingFour, S::kFlashFour, S::kOff,      S::kCustom,   S::kFlash,    S::kKeyboard};

// Codes of the common effects for one family, matched by CommonEffectFor and returned by
// CodeForCommonEffect.
struct CommonCodes {
  int spectrum, breathing, staticColour, flash, off;
};
constexpr CommonCodes kKeyboardCommon = {4, 5, 6, 26, 24};
constexpr CommonCodes kOtherCommon = {1, 2, 3, 4, 8};

// Every family but the keyboard, hubs and kNone included, gets kOtherCommon.
const CommonCodes& CommonCodesOf(int deviceType) {
  return TraitsOf(deviceType).lighting == LightFamily::kKeyboard ? kKeyboardCommon : kOtherCommon;
}

}  // namespace

// Negative codes and codes past the family's table give kCustom, so keyboard code 30 runs as a
// custom animation; hubs and unlit devices always get kOff.
LightStep LightEffectCodes::StepFor(int deviceType, int code) {
  if (code < 0) return S::kCustom;
  const auto pick = [code](const auto& table) {
    return static_cast<std::size_t>(code) < table.size() ? table[code] : S::kCustom;
  };
  switch (TraitsOf(deviceType).lighting) {
    case LightFamily::kKeyboard:
      return pick(kKeyboardSteps);
    case LightFamily::kMouse:
      return pick(kMouseSteps);
    case LightFamily::kPad:
      return pick(kPadSteps);
    case LightFamily::kHub:
    case LightFamily::kNone:
      break;
  }
  return S::kOff;
}

// Speed is clamped before indexing a row. Non-keyboards use the slow row for every code; keyboard
// codes 16 and 18 have fixed thresholds whatever the speed, 23, 26 and 27 use the flash row and
// the rest the fast row.
int LightEffectCodes::ThresholdTicks(int deviceType, int code, int speed) {
  const int s = ClampLevel(speed);
  if (TraitsOf(deviceType).lighting != LightFamily::kKeyboard) return kSlowTimingRow[s];
  switch (code) {
    case 16:
      return 4;
    case 18:
      return 5;
    case 23:
    case 26:
    case 27:
      return kKeyboardFlashTimingRow[s];
    default:
      return kFastTimingRow[s];
  }
}

// Unlit devices and hubs give kNone before any code is compared, and so does a code matching none
// of the five.
CommonEffect LightEffectCodes::CommonEffectFor(int deviceType, int code) {
  const LightFamily family = TraitsOf(deviceType).lighting;
  if (family == LightFamily::kNone || family == LightFamily::kHub) return CommonEffect::kNone;
  const CommonCodes& c = CommonCodesOf(deviceType);
  if (code == c.spectrum) return CommonEffect::kSpectrum;
  if (code == c.breathing) return CommonEffect::kBreathing;
  if (code == c.staticColour) return CommonEffect::kStatic;
  if (code == c.flash) return CommonEffect::kFlash;
  if (code == c.off) return CommonEffect::kOff;
  return CommonEffect::kNone;
}

// kNone and any unlisted value give -1; there is no family check, so hubs get the non-keyboard
// codes.
int LightEffectCodes::CodeForCommonEffect(int deviceType, CommonEffect effect) {
  const CommonCodes& c = CommonCodesOf(deviceType);
  switch (effect) {
    case CommonEffect::kSpectrum:
      return c.spectrum;
    case CommonEffect::kBreathing:
      return c.breathing;
    case CommonEffect::kStatic:
      return c.staticColour;
    case CommonEffect::kFlash:
      return c.flash;
    case CommonEffect::kOff:
      return c.off;
    case CommonEffect::kNone:
      break;
  }
  return -1;
}

}  // namespace ostrel
