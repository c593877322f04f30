// The user makes a macro on the mouse page: adds it, inserts a movement,
// opens an action's menu to insert a left click, sets a delay, saves; then
// gives key 3 the macro in the key panel and saves to the device. The
// mouse then holds the macro in its macro area and the key plays macro 0.
// On the keyboard the user records the macro from the keys instead, gives
// it to Q, and the keyboard holds it.

#include <tuple>
#include <vector>

#include "devsim/MacroArea.h"
#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using namespace std::chrono_literals;
// Slots of a key table that play macro `number`.
int SlotsPlayingMacro(devsim::SimulatedDevice& device, std::uint8_t number) {
  const std::vector<std::uint8_t> table = device.State().Contents(devsim::MemoryArea::kKeyMap);
  int count = 0;
  for (std::size_t slot = 0; slot + 2 < table.size(); slot += 3)
    count += table[slot] == 0x70 && table[slot + 1] == number;
  return count;
}

// The macros a device holds in its macro area (empty when it holds none or
// the area does not decode).
std::vector<std::vector<devsim::StoredMacroEvent>> StoredMacros(devsim::SimulatedDevice& device) {
  const auto area = devsim::MacroArea::Decode(device.State().Contents(devsim::MemoryArea::kMacro));
  if (!area) return {};
  return area->macros;
}

using MacroJourney = Journey;

TEST_F(MacroJourney, AMacroMadeInTheEditorIsPlayedByAKeyOfTheMouse) {
  Start({.devices = {"mouse"}});
  devsim::SimulatedDevice& mouse = Device("mouse");
  Click("macro_Op_tab");
  Click("macro_btn_name_add");
  ASSERT_TRUE(
      Eventually([&] { return Control("macro_btn_name_sub") && Control("macro_btn_name_sub")->enabled; }));

  // The movement tools are at the bottom of the editor: the wheel over its
  // margin scrolls it.
  ASSERT_TRUE(ScrollIntoView("macro_scroll_layout", 0.01, 0.5, "macro_inset_moveleftkey_btn", -1));
  Click("macro_inset_moveleftkey_btn");
  WaitForControl("macro_action#0");
  ASSERT_TRUE(ScrollIntoView("macro_scroll_layout", 0.01, 0.5, "macro_action#0", 1));

  // The row's menu inserts a left click after it.
  DoubleClick("macro_action#0");
  WaitForControl("left_click");
  Click("left_click");
  WaitForControl("macro_action#2");
  EXPECT_TRUE(Pixels("macro_action#1").HasDetailBeyond({0x14161A, 0x262A31, 0x30353D}));

  // A delay typed into the press, kept by the save button.
  Click("macro_delay#1");
  Press("ctrl+a");
  Type("120");
  Click("macro_btn_save");
  WaitForText("macro_delay#1", "120");

  // Key 3 plays the macro.
  Click("key_Op_tab");
  Click("key_3");
  Click("keyset_function_combo");
  PickDropDownRow(9);  // "Macro"
  Click("keyset_macro_combo");
  PickDropDownRow(0);
  WaitForText("keyset_macro_combo", "macro_1");
  Click("key_butt_keysave");
  Click("key_butt_prosave");

  ASSERT_TRUE(Eventually([&] { return StoredMacros(mouse).size() == 1 && StoredMacros(mouse)[0].size() == 3; }, 10s))
      << "the mouse holds no macro";
  const std::vector<devsim::StoredMacroEvent> expected = {
      {50, 4, true, 10}, {120, 1, true, 1}, {50, 1, false, 1}};
  EXPECT_EQ(StoredMacros(mouse)[0], expected);
  // Key 3's slot in the key table holds "macro 0".
  EXPECT_TRUE(Eventually([&] { return SlotsPlayingMacro(mouse, 0) > 0; }));
  EXPECT_EQ(Shown().WindowOfClass("MsgWnd"), nullptr) << "a message box came up";
}

TEST_F(MacroJourney, AMacroRecordedOnTheKeyboardPageIsPlayedByAKeyOfTheKeyboard) {
  Start({.devices = {"keyboard"}});
  devsim::SimulatedDevice& keyboard = Device("keyboard");
  const int before = SlotsPlayingMacro(keyboard, 0);

  Click("keyboard_page/macro_Op_tab");
  WaitForControl("macro_btn_name_add");
  Click("macro_btn_name_add");
  // The new macro is chosen: the editor's tools are on.
  ASSERT_TRUE(Eventually([&] {
    auto remove = Control("macro_btn_name_sub");
    return remove && remove->enabled;
  }));
  // Below the keyboard picture the editor scrolls to its record button.
  ASSERT_TRUE(ScrollIntoView("macro_scroll_layout", 0.01, 0.5, "macro_btn_starredio", -1));
  Click("macro_btn_starredio");
  WaitForControl("macro_btn_stopredio");
  Press("a");
  Press("b");
  // The four key events are in before the stop.
  ASSERT_TRUE(Eventually([&] { return Control("macro_action_list/macro_action#3").has_value(); }));
  Click("macro_btn_stopredio");
  WaitForControl("macro_btn_starredio");
  EXPECT_EQ(Control("macro_action_list/macro_action#4"), std::nullopt) << "more than the four key events";

  // Q plays it.
  Click("keyboard_page/key_Op_tab");
  // Right after the keyboard came in the page may still be taking in its
  // key table: the user clicks again.
  for (int attempt = 0; attempt < 10 && !Control("keyset_function_combo"); ++attempt) {
    Click("key_43");
    Eventually([&] { return Control("keyset_function_combo").has_value(); }, 3000ms);
  }
  Click("keyset_function_combo");
  PickDropDownRow(8);  // "Macro"
  Click("keyset_macro_combo");
  PickDropDownRow(0);
  WaitForText("keyset_macro_combo", "macro_1");
  ASSERT_TRUE(ScrollIntoView("keyset_layout", 0.005, 0.5, "key_butt_prosave", -1));
  Click("key_butt_keysave");
  Click("key_butt_prosave");

  // The keyboard holds the recorded keys: A and B pressed and released
  // (keyboard events, usages 4 and 5).
  ASSERT_TRUE(Eventually([&] { return StoredMacros(keyboard).size() == 1; }, 10s)) << "the keyboard holds no macro";
  const std::vector<devsim::StoredMacroEvent> stored = StoredMacros(keyboard)[0];
  std::vector<std::tuple<int, bool, int>> keys;
  for (const devsim::StoredMacroEvent& event : stored)
    keys.emplace_back(event.type, event.down, event.button);
  EXPECT_EQ(keys, (std::vector<std::tuple<int, bool, int>>{{10, true, 4}, {10, false, 4}, {10, true, 5}, {10, false, 5}}));
  EXPECT_TRUE(Eventually([&] { return SlotsPlayingMacro(keyboard, 0) == before + 1; }))
      << "no key of the keyboard plays macro 0";
  EXPECT_EQ(Shown().WindowOfClass("MsgWnd"), nullptr) << "a message box came up";
}

}  // namespace
}  // namespace ostrel::acceptance
