// The panel's events on a page's key list, with the mouse's left-button
// rule refusing a change end to end.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include "devicelink/DeviceProtocol.h"
#include "devices/FactoryKeyTable.h"
#include "devices/KeyAssignmentEditor.h"
#include "platform/input/KeyRecordMapper.h"
#include "profiles/CMouseProfiledata.h"

namespace ostrel {
namespace {

// A short wrapper so expected actions read as type and two parameters.
KeyAction A(std::uint8_t type, std::uint8_t p1, std::uint8_t p2) { return MakeAction(type, p1, p2); }

class KeyAssignmentEditorTest : public ::testing::Test {
 protected:
  // The panel is set to mouse mode. The key list and the profile both start as the factory table
  // with current equal to default, so all three agree.
  void SetUp() override {
    panel_.setDeviceType(kDeviceMouse);
    std::vector<KeyEntry> keys;
    for (const KeyAction& a : MouseFactoryKeyTable) keys.push_back({a, a});
    keys_.SetEntries(keys);
    profile_.WriteKeyList(keys);
  }
  // Builds panel controls for a mouse-button choice. In these tests item 0 is left and item 2 is
  // right.
  KeyPanelControls MouseButton(int item) {
    KeyPanelControls c;
    c.category = static_cast<int>(FunctionCategory::kMouseButton);
    c.mouseKeyItem = item;
    return c;
  }

  KeyAssignment panel_;
  KeyList keys_{KeyPage::kMouse};
  CMouseProfiledata profile_;
  // Declared last so that it is constructed after the panel, list and profile it refers to.
  KeyAssignmentEditor editor_{panel_, keys_, &profile_};
};

TEST_F(KeyAssignmentEditorTest, RefusedChangeShowsTheMessageAndKeepsEverything) {
  ASSERT_TRUE(editor_.ShowKey(0).has_value());
  // Key 0 is the only left button, so moving it to right must be refused.
  const KeyStoreOutcome outcome = editor_.Store(MouseButton(2));  // left -> right
  EXPECT_EQ(outcome.result, KeyStoreResult::kNoLeftButton);
  EXPECT_EQ(outcome.messageKey, "message_text_6");
  ASSERT_TRUE(outcome.view.has_value());
  // The refusal resets the shown view to the default category. Panel, list and profile must all
  // still hold left.
  EXPECT_EQ(outcome.view->category, FunctionCategory::kDefault);
  EXPECT_EQ(panel_.current(), A(0x10, 0x01, 0));
  EXPECT_EQ(keys_.Entries()[0].current, A(0x10, 0x01, 0));
  EXPECT_EQ(profile_.ReadKeyList()[0].current, A(0x10, 0x01, 0));
}

TEST_F(KeyAssignmentEditorTest, CapturedKeyOnTheOnlyLeftButtonIsRefused) {
  editor_.ShowKey(0);
  // A captured A key press on key 0 meets the same left-button rule as a panel choice.
  const auto press = KeyRecordMapper::FromInputCode(KEY_A, true, 0);
  const KeyStoreOutcome outcome = editor_.StoreCaptured(panel_.CaptureKey(*press, -1));
  EXPECT_EQ(outcome.result, KeyStoreResult::kNoLeftButton);
  EXPECT_EQ(keys_.Entries()[0].current, A(0x10, 0x01, 0));
  EXPECT_EQ(panel_.current(), A(0x10, 0x01, 0));
}

TEST_F(KeyAssignmentEditorTest, MovingTheLeftButtonThenFreeingKeyZero) {
  editor_.ShowKey(4);
  // Key 4 becomes left first, so key 0 is no longer the only left button and may change without a
  // message.
  EXPECT_TRUE(editor_.Store(MouseButton(0)).stored());  // back button -> left
  editor_.ShowKey(0);
  const KeyStoreOutcome outcome = editor_.Store(MouseButton(2));
  EXPECT_TRUE(outcome.stored());
  EXPECT_TRUE(outcome.messageKey.empty());
  EXPECT_EQ(profile_.ReadKeyList()[0].current, A(0x10, 0x02, 0));
  EXPECT_EQ(profile_.ReadKeyList()[4].current, A(0x10, 0x01, 0));
}

TEST_F(KeyAssignmentEditorTest, RevertGivesTheSelectedKeyItsDefault) {
  editor_.ShowKey(6);
  KeyPanelControls macro;
  macro.category = static_cast<int>(FunctionCategory::kRapidFire);
  macro.fireInterval = "20";
  macro.fireCount = "4";
  ASSERT_TRUE(editor_.Store(macro).stored());
  // Rapid fire packs interval 20 and count 4 into the action's two parameters.
  EXPECT_EQ(keys_.Entries()[6].current, A(0x14, 20, 4));
  const KeyStoreOutcome outcome = editor_.RevertSelectedToDefault();
  EXPECT_TRUE(outcome.stored());
  EXPECT_EQ(keys_.Entries()[6].current, MouseFactoryKeyTable[6]);
  EXPECT_EQ(outcome.view->category, FunctionCategory::kDefault);
}

TEST_F(KeyAssignmentEditorTest, BrowsingTheCategoriesChangesNothingUntilAChoiceIsComplete) {
  // Key 3 carries the keyboard's K.
  std::vector<KeyEntry> keys = keys_.Entries();
  keys[3].current = A(0x20, 0x00, 0x0E);
  keys_.SetEntries(keys);
  profile_.WriteKeyList(keys);
  const KeyEntry k3 = keys[3];
  ASSERT_TRUE(editor_.ShowKey(3).has_value());

  // The categories as the panel shows them when picked: empty fields.
  for (const FunctionCategory category :
       {FunctionCategory::kKeyboardKey, FunctionCategory::kMacro, FunctionCategory::kKeyboardKey}) {
    SCOPED_TRACE(static_cast<int>(category));
    const KeyPanelView view = panel_.ChangeCategory(static_cast<int>(category));
    KeyPanelControls controls;
    controls.category = static_cast<int>(category);
    controls.modifierOption = view.modifierOption.value_or(kNoModifierOption);
    const KeyStoreOutcome outcome = editor_.Store(controls);
    EXPECT_EQ(outcome.result, KeyStoreResult::kUnchanged);
    EXPECT_FALSE(outcome.stored());  // the panel's buttons stay as they were
    EXPECT_EQ(keys_.Entries()[3], k3);
    EXPECT_EQ(profile_.ReadKeyList()[3], k3);
  }
  // A modifier chosen completes a choice: Ctrl alone.
  KeyPanelControls ctrl;
  ctrl.category = static_cast<int>(FunctionCategory::kKeyboardKey);
  ctrl.modifierOption = 1;
  EXPECT_TRUE(editor_.Store(ctrl).stored());
  // Ctrl alone is stored as parameter 1 with no key code.
  EXPECT_EQ(keys_.Entries()[3].current, A(0x20, 0x01, 0x00));
}

TEST_F(KeyAssignmentEditorTest, KeysWithoutAnEntryShowNothingAndStoreNothing) {
  // Key 10 has no entry, so ShowKey returns nothing and leaves no key selected. Both store paths
  // then refuse.
  EXPECT_FALSE(editor_.ShowKey(10).has_value());
  EXPECT_EQ(editor_.Store(MouseButton(1)).result, KeyStoreResult::kNoKeySelected);
  EXPECT_EQ(editor_.StoreCaptured({}).result, KeyStoreResult::kNoKeySelected);
}

}  // namespace
}  // namespace ostrel
