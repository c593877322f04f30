// The user makes a macro on the mouse page: adds it, inserts a movement,
// opens an action's menu to insert a left click, sets a delay, saves; then
// gives key 3 the macro in the key panel and saves to the device. The
// mouse then holds the macro in its macro area and the key plays macro 0.

#include "devsim/MacroArea.h"
#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using namespace std::chrono_literals;
class MacroJourney : public Journey {
 protected:
  // Picks row `row` of the open drop-down list of a combo.
  void PickRow(int row) {
    ScreenRect list;
    ASSERT_TRUE(Eventually([&] {
      ShownControls shown = Shown();
      const ShownWindow* drop = shown.WindowOfClass("ComboWnd");
      int x = 0;
      int y = 0;
      if (!drop || !Screen().Origin(drop->native, &x, &y)) return false;
      list = {x, y, drop->rect.w, drop->rect.h};
      return Screen().WindowState(drop->native).viewable;
    }));
    const int height = 30 * MainWindow()->dpi / 96;
    Screen().Click(list.x + list.w / 2, list.y + 1 + row * height + height / 2);
  }
};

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
  PickRow(9);  // "Macro"
  Click("keyset_macro_combo");
  PickRow(0);
  WaitForText("keyset_macro_combo", "macro_1");
  Click("key_butt_keysave");
  Click("key_butt_prosave");

  ASSERT_TRUE(Eventually(
      [&] {
        const auto area = devsim::MacroArea::Decode(mouse.State().Contents(devsim::MemoryArea::kMacro));
        return area && area->macros.size() == 1 && area->macros[0].size() == 3;
      },
      10s))
      << "the mouse holds no macro";
  const auto area = devsim::MacroArea::Decode(mouse.State().Contents(devsim::MemoryArea::kMacro));
  const std::vector<devsim::StoredMacroEvent> expected = {
      {50, 4, true, 10}, {120, 1, true, 1}, {50, 1, false, 1}};
  EXPECT_EQ(area->macros[0], expected);
  // Key 3's slot in the key table holds "macro 0".
  EXPECT_TRUE(Eventually([&] {
    const std::vector<std::uint8_t> table = mouse.State().Contents(devsim::MemoryArea::kKeyMap);
    for (std::size_t slot = 0; slot + 2 < table.size(); slot += 3)
      if (table[slot] == 0x70 && table[slot + 1] == 0) return true;
    return false;
  }));
  EXPECT_EQ(Shown().WindowOfClass("MsgWnd"), nullptr) << "a message box came up";
}

}  // namespace
}  // namespace ostrel::acceptance
