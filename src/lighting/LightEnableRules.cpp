/*
 * Decides, for a device type, lighting zone and effect code, which settings controls are enabled,
 * shown or hidden and which direction labels they carry. Each family has a table of inclusive code
 * ranges, each with a flag word, plus a flag word for codes no range covers. For finds the
 * matching row and unpacks its flags into a LightEnableRule. Keyboard main-zone rules whose row
 * names no labels get right-to-left and left-to-right labels.
 */
#include "lighting/LightEnableRules.h"

#include <span>

#include "devicelink/DeviceTypeTraits.h"

namespace ostrel {
namespace {

// Row flags.
enum : std::uint32_t {
  M = 1u << 0,    // multi-colour check
  C = 1u << 1,    // colour edits
  S = 1u << 2,    // preset colours
  P = 1u << 3,    // palette
  B = 1u << 4,    // brightness
  V = 1u << 5,    // speed
  D = 1u << 6,    // direction
  R = 1u << 7,    // RGB layout
  Y = 1u << 8,    // sync button
  HV = 1u << 9,   // speed layout hidden
  HD = 1u << 10,  // direction layout hidden
  A = 1u << 11,   // area combo shown
  U = 1u << 12,   // custom effect layouts shown
};

// Inclusive range of effect codes sharing one flag word; fxl and fxr are direction label keys,
// null when the row has none.
struct Row {
  int first;
  int last;
  std::uint32_t flags;
  const char* fxl = nullptr;
  const char* fxr = nullptr;
};

constexpr const char* kClockwise = "light_set_clockwise_text";
constexpr const char* kAnticlockwise = "light_set_anticlockwise_text";
constexpr const char* kDownToUp = "light_set_down_to_up_text";
constexpr const char* kUpToDown = "light_set_up_to_down_text";
constexpr const char* kOutsideToInside = "light_set_outside_to_inside_text";
constexpr const char* kInsideToOutside = "light_set_inside_to_outside_text";

// The four colour controls together.
constexpr std::uint32_t kAllColour = M | C | S | P;

constexpr Row kKeyboardMain[] = {
    {1, 2, kAllColour | B | V | D | R},
    {3, 3, kAllColour | B | V | D | R, kClockwise, kAnticlockwise},
    {27, 27, kAllColour | B | V | D | R, kClockwise, kAnticlockwise},
    {4, 4, B | V | Y},
    {5, 5, kAllColour | B | V | R | Y},
    {26, 26, kAllColour | B | V | R | Y},
    {6, 6, kAllColour | B | R | Y},
    {7, 10, kAllColour | B | V | R},
    {13, 13, kAllColour | B | V | R},
    {15, 15, kAllColour | B | V | R},
    {21, 21, kAllColour | B | V | R},
    {11, 11, B | V},
    {12, 12, B | V | D, kDownToUp, kUpToDown},
    {14, 14, kAllColour | B | V | R},
    {16, 16, kAllColour | B | R},
    {17, 17, B | HV | A},
    {18, 18, B | D, kOutsideToInside, kInsideToOutside},
    {20, 20, C | P | B | HV | HD | R | U},
    {22, 23, B | V | R},
    {24, 24, R | Y},
};
// Keyboard main-zone codes outside every row, such as 0, 19 or 25, enable only the RGB layout.
constexpr std::uint32_t kKeyboardMainOther = R;

// Every keyboard zone other than kMain uses this table.
constexpr Row kKeyboardZone[] = {
    {0, 0, M | C | P | B | V | D | R | Y},
    {1, 3, M | C | P | B | V | R | Y},
    {4, 4, M | C | P | B | R | Y},
    {5, 5, Y},
};
constexpr std::uint32_t kKeyboardZoneOther = R;

// Mouse pages have no preset column: the presets set the fixed colour, so
// they follow the colour edits.
constexpr Row kMouse[] = {
    {0, 0, M | C | S | P | B | V | D},
    {5, 5, M | C | S | P | B | V | D},
    {1, 1, B | V | Y},
    {2, 2, M | C | S | P | B | V | D | Y},
    {3, 3, C | S | P | B | Y},
    {4, 4, M | C | S | P | B | V | Y},
    {6, 7, B | V},
    {8, 8, Y},
};

// Unlisted codes such as 5 to 7 set no flags, leaving only the RGB flag, which non-keyboards
// always set.
constexpr Row kPadAndHeadset[] = {
    {0, 0, M | C | S | P | B | V | D}, {1, 1, B | V | Y},
    {2, 2, M | C | S | P | B | V | Y}, {3, 3, C | S | P | B | Y},
    {4, 4, M | C | S | P | B | V | Y}, {8, 8, Y},
};

// Codes 2 and 3 share one row; codes from 5 up find no row and get no flags.
constexpr Row kHub[] = {
    {0, 0, M | C | S | P | B | V},
    {2, 3, M | C | S | P | B | V},
    {1, 1, C | S | P | B},
    {4, 4, B | V},
};

// rows are searched in order; other is the flag word used when no row matches.
struct Table {
  std::span<const Row> rows;
  std::uint32_t other;
};

// kNone and any unlisted family get no rows and no flags.
Table TableFor(LightFamily family, LightZone zone) {
  switch (family) {
    case LightFamily::kKeyboard:
      if (zone == LightZone::kMain) return {kKeyboardMain, kKeyboardMainOther};
      return {kKeyboardZone, kKeyboardZoneOther};
    case LightFamily::kMouse:
      return {kMouse, 0};
    case LightFamily::kPad:
      return {kPadAndHeadset, 0};
    case LightFamily::kHub:
      return {kHub, 0};
    case LightFamily::kNone:
      break;
  }
  return {{}, 0};
}

}  // namespace

// The loop stops at the first row whose range holds the effect. Example: keyboard main code 8
// falls in the 7 to 10 row, enabling colour, brightness, speed and RGB but not direction or sync.
// Code 4 enables only brightness, speed and sync, and its rgb comes out false.
LightEnableRule LightEnableRules::For(int deviceType, LightZone zone, int effect) {
  const bool keyboard = TraitsOf(deviceType).lighting == LightFamily::kKeyboard;
  const Table table = TableFor(TraitsOf(deviceType).lighting, zone);
  std::uint32_t flags = table.other;
  const char* fxl = nullptr;
  const char* fxr = nullptr;
  for (const Row& row : table.rows) {
    if (effect >= row.first && effect <= row.last) {
      flags = row.flags;
      fxl = row.fxl;
      fxr = row.fxr;
      break;
    }
  }
  // This also runs after the fallback, so unmatched keyboard main codes still carry labels.
  if (keyboard && zone == LightZone::kMain && !fxl) {
    fxl = kRightToLeftText;
    fxr = kLeftToRightText;
  }
  LightEnableRule rule;
  rule.multiColour = flags & M;
  rule.colour = flags & C;
  rule.select = flags & S;
  rule.palette = flags & P;
  rule.brightness = flags & B;
  rule.speed = flags & V;
  rule.direction = flags & D;
  // Only the keyboard has an RGB layout to switch; elsewhere it stays enabled.
  rule.rgb = !keyboard || (flags & R);
  rule.sync = flags & Y;
  rule.speedHidden = flags & HV;
  rule.directionHidden = flags & HD;
  rule.areaShown = flags & A;
  rule.customShown = flags & U;
  rule.fxlText = fxl;
  rule.fxrText = fxr;
  return rule;
}

}  // namespace ostrel
