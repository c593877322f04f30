// The user changes the keyboard's lighting and looks at the preview: the
// keys show the colour the keyboard was given, green as green, blue as
// blue, yellow as yellow.

#include <algorithm>
#include <string>

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using LightingPreview = Journey;

// The keyboard's main zone code of the static effect.
constexpr int kStaticEffect = 6;

// Bytes 6, 7 and 8 of the keyboard's active onboard record (profile 0 at
// address 0): red, green, blue of the main zone.
Rgb KeyboardColour(devsim::SimulatedDevice& keyboard) {
  const auto bytes = keyboard.State().Read(devsim::MemoryArea::kMemory, 6, 3);
  return static_cast<Rgb>(bytes.at(0)) << 16 | static_cast<Rgb>(bytes.at(1)) << 8 | bytes.at(2);
}

// A pixel shows the colour when the colour's lit channels stand clearly
// above its dark ones and, for a mixed colour, near each other.
bool Shows(Rgb pixel, Rgb colour) {
  int lowestOn = 255, highestOn = 0, highestOff = 0;
  for (int shift : {16, 8, 0}) {
    const int value = static_cast<int>((pixel >> shift) & 0xFF);
    if ((colour >> shift) & 0xFF) {
      lowestOn = std::min(lowestOn, value);
      highestOn = std::max(highestOn, value);
    } else {
      highestOff = std::max(highestOff, value);
    }
  }
  return lowestOn > highestOff + 60 && highestOn - lowestOn < 40;
}

int PixelsShowing(const Image& image, Rgb colour) {
  int n = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) n += Shows(image.At(x, y), colour);
  return n;
}

TEST_F(LightingPreview, ThePreviewShowsTheColourTheKeyboardWasGiven) {
  Start({.devices = {"keyboard"}});
  devsim::SimulatedDevice& keyboard = Device("keyboard");
  Click("keyboard_page/deng_Op_tab");
  WaitForControl("light_combo_modeSelect");

  // The static effect, chosen from the open list with the arrow keys.
  Click("light_combo_modeSelect");
  for (int i = 0; i < 40 && Control("light_combo_modeSelect")->selection != kStaticEffect; ++i) {
    const int before = Control("light_combo_modeSelect")->selection.value_or(-1);
    Press(before < kStaticEffect ? "Down" : "Up");
    Eventually([&] { return Control("light_combo_modeSelect")->selection != before; });
  }
  Press("Return");
  ASSERT_EQ(Control("light_combo_modeSelect")->selection, kStaticEffect);

  struct Case {
    const char* preset;
    Rgb colour;
  } cases[] = {{"color_option_4", 0x00FF00}, {"color_option_6", 0x0000FF}, {"color_option_3", 0xFFFF00}};
  const char* lights[] = {"key_0", "key_40", "key_60", "key_100"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    Click(c.preset);
    EXPECT_TRUE(Eventually([&] { return KeyboardColour(keyboard) == c.colour; }))
        << "the keyboard holds " << Image::Hex(KeyboardColour(keyboard));
    for (const char* light : lights) {
      SCOPED_TRACE(light);
      EXPECT_TRUE(Eventually([&] {
        const Image shown = Pixels(light);
        return PixelsShowing(shown, c.colour) * 10 > shown.Width() * shown.Height();
      })) << "the light shows " << Image::Hex(Pixels(light).Dominant());
    }
  }
}

}  // namespace
}  // namespace ostrel::acceptance
