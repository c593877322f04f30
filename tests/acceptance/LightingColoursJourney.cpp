// The user changes the keyboard's lighting and looks at the preview: the
// keys of the picture show the colour the keyboard was given, whether it
// was picked from a swatch or typed into the red, green and blue fields.

#include <cstdint>
#include <vector>

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using namespace std::chrono_literals;

using LightingColours = Journey;

// The keyboard keeps profile 0's record at the start of its memory; the
// main zone is bytes 1 (effect) to 8 (red, green, blue at 6, 7, 8).
constexpr std::size_t kEffectByte = 1;
constexpr std::size_t kRedByte = 6;

struct KeyboardLight {
  int effect;
  Rgb colour;
};

KeyboardLight Stored(devsim::SimulatedDevice& keyboard) {
  const std::vector<std::uint8_t> zone = keyboard.State().Read(devsim::MemoryArea::kMemory, kEffectByte, 8);
  return {zone[0], Rgb(zone[kRedByte - 1]) << 16 | Rgb(zone[kRedByte]) << 8 | zone[kRedByte + 1]};
}

TEST_F(LightingColours, TheColourGivenToTheKeyboardIsTheColourThePreviewShows) {
  Start({.devices = {"keyboard"}});
  devsim::SimulatedDevice& keyboard = Device("keyboard");
  Click("keyboard_page/deng_Op_tab");
  const char* const kEffect = "keyboard_page/light_combo_modeSelect";
  WaitForControl(kEffect);

  // The static light: the list opened by a click, then the keys.
  constexpr int kStatic = 6;
  Click(kEffect);
  for (int i = 0; i < 8 && Control(kEffect)->selection < kStatic; ++i) {
    const std::optional<int> at = Control(kEffect)->selection;
    Press("Down");
    Eventually([&] { return Control(kEffect)->selection != at; }, 5000ms);
  }
  Press("Return");
  ASSERT_TRUE(Eventually([&] { return Stored(keyboard).effect == kStatic; }));

  // Down to the swatches: the wheel over the panel's margin scrolls it.
  auto inFull = [&](const char* name) {
    std::optional<ShownControl> control = Control(name);
    return control && control->shown.h == control->rect.h && control->shown.w == control->rect.w;
  };
  // The last swatch is the lowest of them, below the colour fields.
  ASSERT_TRUE(ScrollIntoView("keyboard_page/light_zone_layout", 0.01, 0.5, "color_option_8", -1));
  ASSERT_TRUE(inFull("color_option_8") && inFull("deng_edit_R"));

  // Keys across the picture: the first, one in the middle, the last rows.
  const char* const kKeys[] = {"key_0", "key_40", "key_90"};
  auto previewShows = [&](Rgb colour) {
    return [&, colour] {
      for (const char* key : kKeys)
        if (Pixels(key).Count(colour, 24) < 15) return false;
      return true;
    };
  };

  struct Swatch {
    const char* name;
    Rgb colour;
  };
  for (const Swatch& swatch : {Swatch{"color_option_4", 0x00FF00}, Swatch{"color_option_6", 0x0000FF},
                               Swatch{"color_option_3", 0xFFFF00}}) {
    SCOPED_TRACE(swatch.name);
    Click(swatch.name);
    EXPECT_TRUE(Eventually([&] { return Stored(keyboard).colour == swatch.colour; }))
        << "the keyboard holds #" << Image::Hex(Stored(keyboard).colour);
    EXPECT_TRUE(Eventually(previewShows(swatch.colour))) << "the preview does not show #" << Image::Hex(swatch.colour);
  }

  // Typed: blue 255 and green 0 turn the yellow into magenta.
  Click("deng_edit_B");
  Press("ctrl+a");
  Type("255");
  Press("Tab");
  Click("deng_edit_G");
  Press("ctrl+a");
  Type("0");
  Press("Return");
  EXPECT_TRUE(Eventually([&] { return Stored(keyboard).colour == 0xFF00FF; }))
      << "the keyboard holds #" << Image::Hex(Stored(keyboard).colour);
  EXPECT_TRUE(Eventually(previewShows(0xFF00FF)));
  WaitForText("deng_edit_R", "255");
  WaitForText("deng_edit_G", "0");
  WaitForText("deng_edit_B", "255");
}

}  // namespace
}  // namespace ostrel::acceptance
