/*
 * Drives the key panel through the KeyPanelTest fixture. Each test builds a page with SetUpPage
 * from the page kind, a list of {current, default} action pairs and the index of the key to show.
 * It then clicks, picks combo rows, types or posts key input, and checks the shown category, combo
 * rows, field texts and the action stored in the page's entries. Table-driven tests rebuild the
 * page for every row under SCOPED_TRACE, so a failure names its case. Action, Same and Describe
 * build, compare and print actions by their type, p1 and p2 fields alone.
 */
#include <string>
#include <vector>

#include "KeyPanelTestWindow.h"
#include "platform/ui/CComboUI.h"
#include "platform/ui/CEditUI.h"
#include "platform/ui/COptionUI.h"

namespace ostrel::test {
namespace {

// The two outer KeyAction fields are zeroed here and ignored by Same, so every expectation rests
// on type, p1 and p2 alone.
constexpr KeyAction Action(std::uint8_t type, std::uint8_t p1, std::uint8_t p2) {
  return {0, type, p1, p2, 0};
}
// The three mouse buttons share one type and differ only in a single p1 bit, so Same tells them
// apart by p1.
constexpr KeyAction kLeft = Action(0x10, 0x01, 0);
constexpr KeyAction kRight = Action(0x10, 0x02, 0);
constexpr KeyAction kMiddle = Action(0x10, 0x04, 0);

// Only type, p1 and p2 are compared; the outer fields Action leaves at zero never affect a result.
bool Same(const KeyAction& a, const KeyAction& b) { return a.type == b.type && a.p1 == b.p1 && a.p2 == b.p2; }

// For example, Action(0x12, 0x27, 0xFD) prints as "(12, 27, FD)". That is 12 characters, and each
// byte gives at most two hex digits, so the 32-byte buffer always holds the text.
std::string Describe(const KeyAction& a) {
  char text[32];
  std::snprintf(text, sizeof text, "(%02X, %02X, %02X)", a.type, a.p1, a.p2);
  return text;
}

class KeySetControl : public KeyPanelTest {
 protected:
  // Returns a reference into the page's entries, so a read after a UI step sees what the panel
  // stored.
  const KeyAction& Current(int key) { return page->Keys().Entries()[static_cast<std::size_t>(key)].current; }
  // -1 means no modifier option is selected, as the keyboard tests expect right after picking
  // category 6.
  int SelectedModifier() { return panel->selectedModifier(); }
  bool Enabled(const char* name) { return Find(name)->IsEnabled(); }
};

// One row of the showing table: the action put on key 1, the category the panel should show, and
// the row combo to check with its expected item; combo is null where no row is checked.
struct ShowCase {
  const char* what;
  KeyAction action;
  int category;
  const char* combo;  // the category's row combo, or null
  int item;
};

// Every device page has a key panel among the main window's message
// filters; a panel takes the captured-keys message only when it names that
// panel, so the first filter in the window never swallows another's keys.
TEST_F(KeySetControl, TakesOnlyTheCapturedKeysMessageThatNamesIt) {
  // The message's lParam carries the pointer of the panel it is meant for, and only a match with
  // this panel sets handled.
  int another = 0;
  bool handled = false;
  panel->MessageHandler(CKeySetControlUI::kCapturedKeyMessage, 0, reinterpret_cast<LPARAM>(&another), handled);
  EXPECT_FALSE(handled);
  panel->MessageHandler(CKeySetControlUI::kCapturedKeyMessage, 0, reinterpret_cast<LPARAM>(panel), handled);
  EXPECT_TRUE(handled);
}

TEST_F(KeySetControl, ShowingAnActionSelectsItsCategoryAndRow) {
  // The "right button" row (item 2) is the same row the revert and refusal tests rely on, and "the
  // default itself" shows that an action equal to its default lands in category 0.
  const ShowCase cases[] = {
      {"right button", kRight, 1, "keyset_mousekey_combo", 2},
      {"forward button", Action(0x10, 0x10, 0), 1, "keyset_mousekey_combo", 3},
      {"DPI cycle", Action(0x13, 3, 0), 4, "keyset_mousedpi_combo", 2},
      {"mute", Action(0x30, 0xE2, 0x00), 7, "keyset_media_combo", 7},
      {"calculator", Action(0x30, 0x92, 0x01), 7, "keyset_media_combo", 16},
      {"sleep", Action(0x40, 0x02, 0), 8, "keyset_system_combo", 1},
      {"macro two once", Action(0x70, 1, 0), 9, "keyset_macro_combo", 1},
      {"gun preset 3", Action(0x72, 2, 0), 10, "keyset_gunkey_combo", 2},
      {"right Win shortcut", Action(0x20, 0x81, 0x06), 11, nullptr, -1},
      {"the default itself", kMiddle, 0, nullptr, -1},
  };
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Key 0 keeps the left button, so changing key 1 never trips the only-left-button rule.
    SetUpPage(KeyPage::kMouse, {{kLeft, kLeft}, {c.action, kMiddle}}, 1);
    EXPECT_TRUE(panel->IsEditorVisible());
    EXPECT_EQ(ShownCategory(), c.category);
    if (c.combo) {
      EXPECT_EQ(ComboSelection(c.combo), c.item);
    }
  }
}

TEST_F(KeySetControl, ShowingAScrollOrKeyFillsEditsAndOptions) {
  // The scroll action's p1 of 0x5A is expected to show as delay 5 and speed 10. The save test
  // expects 0x27 for delay 2 and speed 7, so across the two tests the delay edit pairs with p1's
  // high hex digit and the speed edit with its low digit.
  SetUpPage(KeyPage::kMouse, {{kLeft, kLeft}, {Action(0x12, 0x5A, 0xFD), kMiddle}}, 1);
  EXPECT_EQ(ShownCategory(), 3);
  EXPECT_EQ(ComboSelection("keyset_mousewheel_combo"), 1);
  EXPECT_EQ(TextOf("keyset_mousewheel_num_edit"), "3");
  EXPECT_EQ(TextOf("keyset_mousewheel_delay_edit"), "5");
  EXPECT_EQ(TextOf("keyset_mousewheel_speed_edit"), "10");

  // This key's action is the same one the "C with Ctrl" typed case produces, so the shown option 1
  // and field "C" mirror that case.
  SetUpPage(KeyPage::kKeyboard, {{Action(0x20, 0x01, 0x06), Action(0x20, 0, 0x04)}}, 0);
  EXPECT_EQ(ShownCategory(), 6);
  EXPECT_EQ(SelectedModifier(), 1);
  EXPECT_EQ(TextOf(CKeySetControlUI::kKeyFieldName), "C");
}

struct StoreCase {
  const char* what;
  int category;
  const char* combo;
  int item;
  KeyAction expected;
};

TEST_F(KeySetControl, ChoosingARowStoresTheBuiltAction) {
  const StoreCase cases[] = {
      {"mute from the media list", 7, "keyset_media_combo", 7, Action(0x30, 0xE2, 0x00)},
      {"back button", 1, "keyset_mousekey_combo", 4, Action(0x10, 0x08, 0)},
      {"power", 8, "keyset_system_combo", 0, Action(0x40, 0x01, 0)},
      {"Ctrl and C shortcut", 11, "keyset_combokey_combo", 4, Action(0x20, 0x01, 0x06)},
      {"gun preset 4", 10, "keyset_gunkey_combo", 3, Action(0x72, 3, 0)},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for every case, so EXPECT_GT below proves that this pick stored something.
    storedCount = 0;
    SetUpPage(KeyPage::kMouse, {{kLeft, kLeft}, {kRight, kMiddle}}, 1);
    PickCategory(c.category);
    EXPECT_EQ(ShownCategory(), c.category);
    PickInCombo(c.combo, c.item);
    EXPECT_TRUE(Same(Current(1), c.expected)) << Describe(Current(1));
    // Building a new current action must leave the key's default untouched, because the revert and
    // default buttons read it.
    EXPECT_TRUE(Same(page->Keys().Entries()[1].defaultAction, kMiddle));
    EXPECT_GT(storedCount, 0);
    EXPECT_TRUE(Enabled(CKeySetControlUI::kSaveButtonName));
    EXPECT_TRUE(Enabled(CKeySetControlUI::kCancelButtonName));
    EXPECT_TRUE(Enabled(CKeySetControlUI::kSaveToDeviceButtonName));
  }
}

TEST_F(KeySetControl, EditedScrollIsStoredByTheSaveButton) {
  SetUpPage(KeyPage::kMouse, {{kLeft, kLeft}, {kRight, kMiddle}}, 1);
  PickCategory(3);
  PickInCombo("keyset_mousewheel_combo", 1);
  // The edits only change text; nothing reaches the key until Save builds the action from the
  // combo and all three edits.
  static_cast<CEditUI*>(Find("keyset_mousewheel_num_edit"))->SetText("3");
  static_cast<CEditUI*>(Find("keyset_mousewheel_delay_edit"))->SetText("2");
  static_cast<CEditUI*>(Find("keyset_mousewheel_speed_edit"))->SetText("7");
  ClickOn(CKeySetControlUI::kSaveButtonName);
  EXPECT_TRUE(Same(Current(1), Action(0x12, 0x27, 0xFD))) << Describe(Current(1));
}

TEST_F(KeySetControl, LeavingANumericEditStoresIt) {
  SetUpPage(KeyPage::kMouse, {{kLeft, kLeft}, {kRight, kMiddle}}, 1);
  PickCategory(5);
  // Focus moves from interval to count and back. Each click away from an edit stores it, so both
  // typed values are in the action: 40 goes to p1 and 3 to p2.
  ClickOn("keyset_mousefire_interval_edit");
  Headless()->TypeText(window.GetHWND(), "40");
  ClickOn("keyset_mousefire_num_edit");
  Headless()->TypeText(window.GetHWND(), "3");
  ClickOn("keyset_mousefire_interval_edit");
  EXPECT_TRUE(Same(Current(1), Action(0x14, 40, 3))) << Describe(Current(1));
}

TEST_F(KeySetControl, TakingTheOnlyLeftButtonAwayIsRefused) {
  // Key 1 is the right button, so key 0 holds the page's only left button.
  SetUpPage(KeyPage::kMouse, {{kLeft, kLeft}, {kRight, kRight}}, 0);
  ASSERT_EQ(ComboSelection("keyset_mousekey_combo"), -1) << "the default shows as category 0";
  PickCategory(1);
  // Picking a category alone builds nothing, so the refusal only fires once a row that drops the
  // left button is picked.
  EXPECT_TRUE(messages.empty()) << "no row chosen yet: the key keeps the left button";
  const int storedBefore = storedCount;
  // Row 2 is the right button, per the showing table.
  PickInCombo("keyset_mousekey_combo", 2);
  EXPECT_EQ(messages, std::vector<std::string>{"message_text_6"});
  EXPECT_TRUE(Same(Current(0), kLeft)) << Describe(Current(0));
  EXPECT_EQ(ShownCategory(), 0) << "the key shows its stored function again";
  EXPECT_EQ(storedCount, storedBefore);
}

TEST_F(KeySetControl, DefaultAndRevertButtons) {
  SetUpPage(KeyPage::kMouse, {{kLeft, kLeft}, {kRight, kMiddle}}, 1);
  // Default only changes what is shown; Current(1) stays kRight until something builds and stores
  // an action.
  ClickOn(CKeySetControlUI::kDefaultButtonName);
  EXPECT_EQ(ShownCategory(), 0);
  EXPECT_TRUE(Same(Current(1), kRight)) << "nothing is stored until the next build";
  EXPECT_TRUE(Enabled(CKeySetControlUI::kCancelButtonName));
  // Cancel brings back the stored action (kRight shows as category 1, row 2) and then disables
  // itself, since nothing is left to revert.
  ClickOn(CKeySetControlUI::kCancelButtonName);
  EXPECT_EQ(ShownCategory(), 1);
  EXPECT_EQ(ComboSelection("keyset_mousekey_combo"), 2);
  EXPECT_FALSE(Enabled(CKeySetControlUI::kCancelButtonName));
}

// expectedOption is the modifier option the panel should end with, and expectedField is the key
// field's text after the key is released.
struct TypedCase {
  const char* what;
  int modifierClicked;  // option clicked before the key, -1 none
  UINT virtualKey;
  LPARAM lParam;
  int expectedOption;
  const char* expectedField;
  KeyAction expected;
};

TEST_F(KeySetControl, ATypedKeyBecomesTheKeyWithItsModifier) {
  // The two Enter rows differ only in lParam bit 24, the Windows extended-key flag, which the
  // panel uses to tell keypad Enter apart. Pressing Shift alone selects option 2 and leaves the
  // field empty with p2 of zero.
  const TypedCase cases[] = {
      {"C with Ctrl", 1, 'C', 1, 1, "C", Action(0x20, 0x01, 0x06)},
      {"F5 with Win", 4, 0x74, 1, 4, "F5", Action(0x20, 0x08, 0x3E)},
      {"C alone", -1, 'C', 1, 0, "C", Action(0x20, 0x00, 0x06)},
      {"Shift alone", -1, 0x10, 1, 2, "", Action(0x20, 0x02, 0x00)},
      {"keypad Enter", -1, 0x0D, 1 | (LPARAM(1) << 24), 0, "Num Enter", Action(0x20, 0x00, 0x58)},
      {"Enter", -1, 0x0D, 1, 0, "Enter", Action(0x20, 0x00, 0x28)},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUpPage(KeyPage::kKeyboard, {{Action(0x20, 0, 0x04), Action(0x20, 0, 0x04)}}, 0);
    PickCategory(6);
    EXPECT_EQ(SelectedModifier(), -1) << "the keyboard category starts with no modifier";
    if (c.modifierClicked >= 0) ClickOn(("key_ComBox_check_" + std::to_string(c.modifierClicked)).c_str());
    ClickOn(CKeySetControlUI::kKeyFieldName);
    // WM_KEYUP gets bits 30 and 31 set, the previous-state and transition flags Windows sets on a
    // real key release. Pump then delivers both posted messages before the checks.
    Headless()->PostInput(window.GetHWND(), WM_KEYDOWN, c.virtualKey, c.lParam);
    Headless()->PostInput(window.GetHWND(), WM_KEYUP, c.virtualKey, c.lParam | LPARAM(0xC0000000u));
    Pump();
    EXPECT_EQ(SelectedModifier(), c.expectedOption);
    EXPECT_EQ(TextOf(CKeySetControlUI::kKeyFieldName), c.expectedField);
    EXPECT_TRUE(Same(Current(0), c.expected)) << Describe(Current(0));
  }
}

TEST_F(KeySetControl, TypedTextNeverLandsInTheKeyField) {
  SetUpPage(KeyPage::kKeyboard, {{Action(0x20, 0, 0x04), Action(0x20, 0, 0x04)}}, 0);
  PickCategory(6);
  ClickOn(CKeySetControlUI::kKeyFieldName);
  // The characters arrive as text input rather than key-down events, and the key field must not
  // take them.
  Headless()->TypeText(window.GetHWND(), "xyz");
  Pump();
  EXPECT_EQ(TextOf(CKeySetControlUI::kKeyFieldName), "");
}

TEST_F(KeySetControl, FnHidesTheEditorAndKeyboardsOfferNoDpiOrGun) {
  // Key 0 holds a type 0xA0 action and key 1 an ordinary key, and key 1 is the one shown first.
  SetUpPage(KeyPage::kKeyboard,
            {{Action(0xA0, 0x01, 0), Action(0x20, 0, 0x04)}, {Action(0x20, 0, 0x05), Action(0x20, 0, 0x05)}},
            1);
  auto* functions = static_cast<CComboUI*>(Find(CKeySetControlUI::kFunctionComboName));
  ClickOn(CKeySetControlUI::kFunctionComboName);
  ASSERT_NE(functions->GetDropWindow(), nullptr);
  std::vector<int> hidden;
  // Only the drop list's items report visibility here, which is why the combo is opened first.
  // Items 4 and 10 are the DPI and gun categories, per the showing table.
  for (int i = 0; i < functions->GetCount(); ++i)
    if (!functions->GetItemAt(i)->IsVisible()) hidden.push_back(i);
  EXPECT_EQ(hidden, (std::vector<int>{4, 10}));
  // Escape closes the drop list without picking, so the editor must still be visible for key 1.
  Headless()->KeyPress(functions->GetDropWindow(), VK_ESCAPE);
  Pump();
  EXPECT_TRUE(panel->IsEditorVisible());
  panel->showKey(0);
  Pump();
  EXPECT_FALSE(panel->IsEditorVisible());
}

TEST_F(KeySetControl, MacroNamesFollowTheMacroEditor) {
  // A type 0x71 action with p1 of 1 and p2 of 5 shows macro row 1 and puts the cycle count 5 in
  // the visible cycle edit.
  SetUpPage(KeyPage::kMouse, {{kLeft, kLeft}, {Action(0x71, 1, 5), kMiddle}}, 1);
  EXPECT_EQ(ComboSelection("keyset_macro_combo"), 1);
  EXPECT_TRUE(Find(CKeySetControlUI::kMacroCycleLayoutName)->IsVisible());
  EXPECT_EQ(TextOf("keyset_macro_cycle_edit"), "5");
  panel->addMacroName("macro three");
  // The empty name and the removal at index 7 leave the list alone: only "macro three" is added,
  // giving three entries.
  panel->addMacroName("");
  panel->renameMacro(0, "first");
  panel->removeMacroName(7);
  auto* macros = static_cast<CComboUI*>(Find("keyset_macro_combo"));
  ASSERT_EQ(macros->GetCount(), 3);
  EXPECT_EQ(macros->GetItemAt(0)->GetText().str(), "first");
  EXPECT_EQ(macros->GetItemAt(2)->GetText().str(), "macro three");
  // Picking row 2 of the over combo switches the action to type 0x70 with p2 of 2 and hides the
  // cycle layout.
  PickInCombo("keyset_macro_over_combo", 2);
  EXPECT_FALSE(Find(CKeySetControlUI::kMacroCycleLayoutName)->IsVisible());
  EXPECT_TRUE(Same(Current(1), Action(0x70, 1, 2))) << Describe(Current(1));
}

}  // namespace
}  // namespace ostrel::test
