// The user gives a keyboard key another key: picks the key on the picture,
// the "Keyboard key" category, clicks the field and presses the new key on
// the keyboard. The field is in reach at the window's own size, the key
// pressed in the real window (under a window manager) is what it records,
// and saving takes it to the keyboard's key table.

#include <algorithm>

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using namespace std::chrono_literals;


constexpr const char* kField = "keyset_keyboard_text_edit";

// Slots of the key table holding a plain keyboard key with this usage.
int SlotsWithKey(devsim::SimulatedDevice& keyboard, std::uint8_t usage) {
  std::vector<std::uint8_t> table = keyboard.State().Contents(devsim::MemoryArea::kKeyMap);
  int count = 0;
  for (std::size_t slot = 0; slot + 2 < table.size(); slot += 3)
    count += table[slot] == 0x20 && table[slot + 1] == 0 && table[slot + 2] == usage;
  return count;
}

class KeyCaptureAtSize : public Journey, public ::testing::WithParamInterface<const char*> {};

// At the window's size on a small screen (96 DPI) and on a large one (144).
TEST_P(KeyCaptureAtSize, APressedKeyBecomesTheKeysNewFunction) {
  Start({.devices = {"keyboard"}, .screen = GetParam()});
  devsim::SimulatedDevice& keyboard = Device("keyboard");
  constexpr std::uint8_t kUsageB = 0x05;
  const int before = SlotsWithKey(keyboard, kUsageB);

  Click("keyboard_page/key_Op_tab");
  // Q. Right after the keyboard came in, the page may still be taking in
  // its key table and not answer yet: the user clicks again.
  for (int attempt = 0; attempt < 10 && !Control("keyset_function_combo"); ++attempt) {
    Click("key_43");
    Eventually([&] { return Control("keyset_function_combo").has_value(); }, 3000ms);
  }
  Click("keyset_function_combo");
  PickDropDownRow(5);  // "Keyboard key"

  // The field is shown in full at the window's own size.
  ShownControl field = WaitForControl(kField);
  EXPECT_EQ(field.shown.h, field.rect.h) << "the key field is cut";
  EXPECT_EQ(field.shown.w, field.rect.w) << "the key field is cut";
  // No button lies over it (they follow below, the panel scrolls to them).
  for (const char* button : {"key_butt_keysave", "key_butt_keydefalut", "key_butt_prosave"}) {
    std::optional<ShownControl> other = Control(button);
    if (!other || other->shown.Empty()) continue;
    const ScreenRect& a = other->shown;
    const ScreenRect& b = field.shown;
    bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    EXPECT_FALSE(overlap) << button << " lies over the key field";
  }

  Click(kField);
  ASSERT_TRUE(Eventually([&] { return Control(kField)->focused; })) << "the key field did not take the focus";
  Press("b");
  WaitForText(kField, "B");
  EXPECT_TRUE(Pixels(kField).HasDetailBeyond({0x262A31, 0x2F343C}));
  // Down to the buttons: the wheel over the panel's margin scrolls it.
  auto inFull = [&](const char* name) {
    std::optional<ShownControl> control = Control(name);
    return control && control->shown.h == control->rect.h && control->shown.w == control->rect.w;
  };
  ScrollIntoView("keyset_layout", 0.005, 0.5, "key_butt_prosave", -1);
  ASSERT_TRUE(inFull("key_butt_keysave"));
  ASSERT_TRUE(inFull("key_butt_prosave"));
  WaitForText(kField, "B");
  Click("key_butt_keysave");
  Click("key_butt_prosave");
  EXPECT_TRUE(Eventually([&] { return SlotsWithKey(keyboard, kUsageB) == before + 1; }))
      << "the keyboard's key table did not get B for Q";
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyCaptureAtSize, ::testing::Values("1280x800x24", "1920x1200x24"),
                         [](const auto& info) { return info.index == 0 ? "Dpi96" : "Dpi144"; });

}  // namespace
}  // namespace ostrel::acceptance
