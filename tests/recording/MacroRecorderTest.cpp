// Which captured events become macro events while recording, and as what.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/HookMessages.h"
#include "macros/MacroEvent.h"
#include "macros/MacroRecorder.h"

namespace ostrel {
namespace {

KeyboardHookRecord Key(std::uint32_t scanCode, bool extended = false) {
  KeyboardHookRecord record;
  record.scanCode = scanCode;
  record.flags = extended ? LLKHF_EXTENDED : 0;
  return record;
}

MouseHookRecord At(int x, int y, std::uint16_t extraButton = 0) {
  MouseHookRecord record;
  record.x = x;
  record.y = y;
  record.mouseData = static_cast<std::uint32_t>(extraButton) << 16;
  return record;
}

constexpr std::uint32_t kA = 0x1E, kB = 0x30, kLeftShift = 0x2A, kCtrl = 0x1D;
constexpr RECT kStopButton{500, 400, 580, 430};

// "A+ A- M2+ B1-": key letter, modifier bit or button bit, press or release.
std::string Name(const Json::Value& e) {
  const int type = MacroEvent::Type(e);
  const int button = MacroEvent::Button(e);
  std::string out;
  if (type == 10)
    out = button >= 0x04 && button <= 0x1D ? std::string(1, static_cast<char>('A' + button - 0x04))
                                           : "K" + std::to_string(button);
  else if (type == 9)
    out = "M" + std::to_string(button);
  else if (type == 1)
    out = "B" + std::to_string(button);
  else
    out = "?";
  EXPECT_EQ(MacroEvent::Delay(e), 0u);
  return out + (MacroEvent::IsDown(e) ? '+' : '-');
}

class Recording : public ::testing::Test {
 protected:
  void Press(std::uint32_t scan, int mode = hook_mode::kMacroAppend, bool extended = false) {
    Keep(recorder_.OnKeyboard(mode, WM_KEYDOWN, Key(scan, extended)));
  }
  void Release(std::uint32_t scan, int mode = hook_mode::kMacroAppend, bool extended = false) {
    Keep(recorder_.OnKeyboard(mode, WM_KEYUP, Key(scan, extended)));
  }
  bool Mouse(UINT message, MouseHookRecord record, int mode = hook_mode::kMacroAppend) {
    return Keep(recorder_.OnMouse(mode, message, record, kStopButton));
  }
  bool Keep(const std::optional<Json::Value>& event) {
    if (event) {
      if (!names_.empty()) names_ += ' ';
      names_ += Name(*event);
    }
    return event.has_value();
  }

  MacroRecorder recorder_;
  std::string names_;
};

TEST_F(Recording, AHeldKeyGivesOnePressAndOneRelease) {
  recorder_.Start();
  Press(kA);
  Press(kA);  // the key repeating
  Press(kA);
  Release(kA);
  Press(kA);  // pressed again after its release: a new press
  Press(kB);
  Press(kB);
  Release(kA);
  Release(kB);
  EXPECT_EQ(names_, "A+ A- A+ B+ A- B-");
}

TEST_F(Recording, KeysAndButtonsBecomeTheirEvents) {
  recorder_.Start();
  Press(kLeftShift);                            // a modifier: its bit
  Press(kCtrl, hook_mode::kMacroAppend, true);  // right Ctrl
  Press(0x1C, hook_mode::kMacroAppend, true);   // keypad Enter: usage 0x58
  Press(0x7F);                                  // not a key of the table
  Mouse(WM_RBUTTONDOWN, At(0, 0));
  Mouse(WM_MBUTTONUP, At(0, 0));
  Mouse(WM_XBUTTONDOWN, At(0, 0, XBUTTON1));
  // The other side button shares the message and is still its own event.
  Mouse(WM_XBUTTONDOWN, At(0, 0, XBUTTON2));
  Mouse(WM_MOUSEWHEEL, At(0, 0));
  Mouse(WM_MOUSEMOVE, At(0, 0));
  EXPECT_EQ(names_, "M2+ M16+ K88+ B2+ B4- B8+ B16+");
}

TEST_F(Recording, TheStopButtonClickAndRepeatedMessagesAreNotRecorded) {
  recorder_.Start();
  EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, At(520, 410)));
  EXPECT_FALSE(Mouse(WM_LBUTTONUP, At(579, 429)));
  // Just outside it, and the right button over it, are actions.
  EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, At(580, 410)));
  EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, At(10, 10)));  // the same message again
  EXPECT_TRUE(Mouse(WM_LBUTTONUP, At(10, 10)));
  EXPECT_TRUE(Mouse(WM_RBUTTONDOWN, At(520, 410)));
  EXPECT_EQ(names_, "B1+ B1- B2+");
}

TEST_F(Recording, EachModeRemembersForItselfAndAStartForgets) {
  recorder_.Start();
  Mouse(WM_LBUTTONDOWN, At(0, 0));
  Press(kA);
  // Another handler: not a repeat of what the first one saw.
  Mouse(WM_LBUTTONDOWN, At(0, 0), hook_mode::kMacroBefore);
  Press(kA, hook_mode::kMacroAfter);
  Press(kA, hook_mode::kMacroReplace);
  EXPECT_EQ(names_, "B1+ A+ B1+ A+ A+");
  // Modes that do not record give nothing.
  for (int mode : {hook_mode::kSingleKey, hook_mode::kHitKey, hook_mode::kMouseMacro, 0, 3}) {
    Press(kB, mode);
    Mouse(WM_RBUTTONDOWN, At(0, 0), mode);
  }
  EXPECT_EQ(names_, "B1+ A+ B1+ A+ A+");
  // A new recording: the same events count again.
  names_.clear();
  recorder_.Start();
  Mouse(WM_LBUTTONDOWN, At(0, 0));
  Press(kA);
  EXPECT_EQ(names_, "B1+ A+");
}

}  // namespace
}  // namespace ostrel
