// What becomes of captured events while a macro is recorded: placement by
// hook mode, delays by delay mode, the limits and the ignored events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/HookMessages.h"
#include "macros/MacroEvent.h"
#include "macros/MacroRecorder.h"

namespace ostrel {
namespace {

// The editor's action list as recording sees it.
class FakeActionList : public IMacroActionList {
 public:
  int GetActionCount() const override { return static_cast<int>(events.size()); }
  int GetSelectedAction() const override { return selected; }
  void SelectAction(int index) override { selected = index; }
  void InsertAction(int index, const Json::Value& event) override {
    events.insert(events.begin() + index, event);
  }
  Json::Value GetActionEvent(int index) const override { return events.at(static_cast<std::size_t>(index)); }
  void SetActionDelay(int index, unsigned delay) override {
    events.at(static_cast<std::size_t>(index))["Delay"] = std::to_string(delay);
  }
  void ReplaceAction(int index, const Json::Value& event) override {
    events.at(static_cast<std::size_t>(index)) = event;
  }
  void ScrollToLastLater() override { ++scrolls; }

  // "A+ A- L+" style: key or button name, + press, - release, with delays.
  std::string Names() const {
    std::string out;
    for (const Json::Value& e : events) {
      if (!out.empty()) out += ' ';
      const int type = e["Type"].asInt();
      const int button = e["Button"].asInt();
      if (type == 10)
        out += button >= 0x04 && button <= 0x1D ? std::string(1, static_cast<char>('A' + button - 0x04))
                                                : "K" + std::to_string(button);
      else if (type == 9)
        out += "M" + std::to_string(button);
      else if (type == 1)
        out += "B" + std::to_string(button);
      else
        out += "?";
      out += e["Action"].asString() == "down" ? '+' : '-';
    }
    return out;
  }
  std::vector<std::string> Delays() const {
    std::vector<std::string> out;
    for (const Json::Value& e : events) out.push_back(e["Delay"].asString());
    return out;
  }

  std::vector<Json::Value> events;
  int selected = -1;
  int scrolls = 0;
};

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

constexpr std::uint32_t kA = 0x1E, kB = 0x30, kX = 0x2D, kLeftShift = 0x2A, kCtrl = 0x1D;
constexpr RECT kStopButton{500, 400, 580, 430};

class Recording : public ::testing::Test {
 protected:
  void Press(std::uint32_t scan, int mode = hook_mode::kMacroAppend, bool extended = false) {
    recorder_.OnKeyboard(list_, mode, WM_KEYDOWN, Key(scan, extended));
  }
  void Release(std::uint32_t scan, int mode = hook_mode::kMacroAppend, bool extended = false) {
    recorder_.OnKeyboard(list_, mode, WM_KEYUP, Key(scan, extended));
  }
  void Tap(std::uint32_t scan, int mode = hook_mode::kMacroAppend) {
    Press(scan, mode);
    Release(scan, mode);
  }
  bool Mouse(UINT message, MouseHookRecord record, int mode = hook_mode::kMacroAppend) {
    return recorder_.OnMouse(list_, mode, message, record, kStopButton);
  }
  void Existing(const std::string& keys) {
    for (char c : keys) list_.events.push_back(MacroEvent::Make(10, 0x04 + (c - 'A'), true, 7));
  }

  std::uint32_t now_ = 1000;
  MacroRecorder recorder_{[this] { return now_; }};
  FakeActionList list_;
};

TEST_F(Recording, AHeldKeyGivesOnePressAndOneRelease) {
  recorder_.Start(MacroRecorder::kNoDelay);
  Press(kA);
  Press(kA);  // the key repeating
  Press(kA);
  Release(kA);
  Tap(kA);  // pressed again after its release: a new press
  EXPECT_EQ(list_.Names(), "A+ A- A+ A-");
  // Every added action is selected and scrolled to.
  EXPECT_EQ(list_.selected, 3);
  EXPECT_EQ(list_.scrolls, 4);
}

TEST_F(Recording, PlacementFollowsTheHookMode) {
  struct Case {
    const char* name;
    int mode;
    const char* before;
    int selected;
    const char* after;
    int selectedAfter;
  };
  const Case cases[] = {
      {"append to empty", hook_mode::kMacroAppend, "", -1, "A+ A- B+ B-", 3},
      {"append after existing", hook_mode::kMacroAppend, "X", 0, "X+ A+ A- B+ B-", 4},
      // "Before" keeps the selection on X, so A and B stay in front of it.
      {"before the selected", hook_mode::kMacroBefore, "X", 0, "A+ A- B+ B- X+", 4},
      {"before the second", hook_mode::kMacroBefore, "XY", 1, "X+ A+ A- B+ B- Y+", 5},
      {"after the selected", hook_mode::kMacroAfter, "XY", 0, "X+ A+ A- B+ B- Y+", 4},
      {"before, nothing selected", hook_mode::kMacroBefore, "X", -1, "X+", -1},
      {"after, nothing selected", hook_mode::kMacroAfter, "X", -1, "X+", -1},
      {"not a recording mode", hook_mode::kSingleKey, "X", 0, "X+", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list_ = {};
    Existing(c.before);
    list_.selected = c.selected;
    recorder_.Start(MacroRecorder::kNoDelay);
    Tap(kA, c.mode);
    Tap(kB, c.mode);
    EXPECT_EQ(list_.Names(), c.after);
    EXPECT_EQ(list_.selected, c.selectedAfter);
  }
}

TEST_F(Recording, KeysAndButtonsMapToTheirEvents) {
  recorder_.Start(MacroRecorder::kNoDelay);
  Press(kLeftShift);       // a modifier: its bit
  Press(kCtrl, hook_mode::kMacroAppend, true);  // right Ctrl
  Press(0x1C, hook_mode::kMacroAppend, true);   // keypad Enter: usage 0x58
  Press(0x7F);             // not a key of the table
  Mouse(WM_RBUTTONDOWN, At(0, 0));
  Mouse(WM_MBUTTONDOWN, At(0, 0));
  Mouse(WM_XBUTTONDOWN, At(0, 0, XBUTTON1));
  // The other side button shares the message and is still its own event.
  Mouse(WM_XBUTTONDOWN, At(0, 0, XBUTTON2));
  Mouse(WM_MOUSEWHEEL, At(0, 0));
  Mouse(WM_MOUSEMOVE, At(0, 0));
  EXPECT_EQ(list_.Names(), "M2+ M16+ K88+ B2+ B4+ B8+ B16+");
}

TEST_F(Recording, TheStopButtonClickAndRepeatedMessagesAreNotRecorded) {
  recorder_.Start(MacroRecorder::kNoDelay);
  EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, At(520, 410)));
  EXPECT_FALSE(Mouse(WM_LBUTTONUP, At(579, 429)));
  EXPECT_TRUE(list_.events.empty());
  // Just outside it, and the right button over it, are actions.
  EXPECT_TRUE(Mouse(WM_LBUTTONDOWN, At(580, 410)));
  EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, At(10, 10)));  // the same message again
  EXPECT_TRUE(Mouse(WM_LBUTTONUP, At(10, 10)));
  EXPECT_TRUE(Mouse(WM_RBUTTONDOWN, At(520, 410)));
  EXPECT_EQ(list_.Names(), "B1+ B1- B2+");
}

TEST_F(Recording, DelaysFollowTheDelayMode) {
  struct Case {
    const char* name;
    int mode;
    std::vector<std::string> delays;
  };
  // Events at 1100, 71100 (a 70 s pause), 71150 and 71150.
  const Case cases[] = {
      {"recorded time", MacroRecorder::kRecordedDelay, {"65535", "50", "0", "0"}},
      {"fixed", MacroRecorder::kFixedDelay, {"30", "30", "30", "30"}},
      {"none", MacroRecorder::kNoDelay, {"0", "0", "0", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list_ = {};
    now_ = 1000;
    recorder_.ReadFixedDelay("30");
    recorder_.Start(c.mode);
    now_ = 1100;
    Press(kA);
    now_ = 71100;
    Release(kA);
    now_ = 71150;
    Press(kB);
    Release(kB);
    EXPECT_EQ(list_.Delays(), c.delays);
  }
}

TEST_F(Recording, TheFirstRecordedEventLeavesTheDelayBeforeItAlone) {
  Existing("X");
  recorder_.Start(MacroRecorder::kRecordedDelay);
  now_ = 5000;
  Press(kA);
  now_ = 5200;
  Release(kA);
  EXPECT_EQ(list_.Delays(), (std::vector<std::string>{"7", "200", "0"}));
}

TEST_F(Recording, TheClockMayWrap) {
  now_ = 0xFFFFFF00u;
  recorder_.Start(MacroRecorder::kRecordedDelay);
  Press(kA);
  now_ = 0x00000010u;
  Release(kA);
  EXPECT_EQ(list_.Delays(), (std::vector<std::string>{"272", "0"}));
}

TEST_F(Recording, TheFixedDelayIsReadAndCut) {
  struct Case {
    const char* text;
    unsigned value;
  };
  const Case cases[] = {
      {"120", 120},   {"0", 0},         {"65535", 65535},          {"65536", 65535},
      {"70000", 65535}, {"99999999999999999999999", 65535}, {"", 65535},  // no digits: the last value
      {"abc", 65535}, {" 42", 42},        {"12ms", 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(recorder_.ReadFixedDelay(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(recorder_.FixedDelay(), c.value);
  }
  MacroRecorder fresh{[] { return 0u; }};
  EXPECT_EQ(fresh.FixedDelay(), 50u);
  EXPECT_EQ(fresh.ReadFixedDelay(""), 50u);
}

TEST_F(Recording, RecordingStopsAddingAt4000Actions) {
  for (int i = 0; i < MacroRecorder::kMaxRecordedActions - 1; ++i)
    list_.events.push_back(MacroEvent::Make(10, 4, true, 0));
  recorder_.Start(MacroRecorder::kNoDelay);
  Tap(kB);
  EXPECT_EQ(list_.GetActionCount(), MacroRecorder::kMaxRecordedActions);
  EXPECT_EQ(list_.events.back()["Button"].asInt(), 0x05);
  EXPECT_FALSE(Mouse(WM_LBUTTONDOWN, At(0, 0)));
  // More than the limit (loaded from a file) takes nothing either.
  list_.events.resize(5000, MacroEvent::Make(10, 4, true, 0));
  Tap(kX);
  EXPECT_EQ(list_.GetActionCount(), 5000);
}

TEST_F(Recording, ReplaceChangesOnlyTheKeyOfTheSelectedAction) {
  list_.events = {MacroEvent::Make(10, 0x04, false, 120), MacroEvent::Make(10, 0x05, true, 9)};
  recorder_.Start(MacroRecorder::kNoDelay);
  Press(kX, hook_mode::kMacroReplace);  // nothing selected: nothing happens
  EXPECT_EQ(list_.Names(), "A- B+");
  list_.selected = 0;
  Press(kLeftShift, hook_mode::kMacroReplace);
  EXPECT_EQ(list_.Names(), "M2- B+");
  EXPECT_EQ(list_.Delays()[0], "120");
  Mouse(WM_RBUTTONDOWN, At(0, 0), hook_mode::kMacroReplace);
  EXPECT_EQ(list_.Names(), "B2- B+");
  EXPECT_EQ(list_.GetActionCount(), 2);
}

}  // namespace
}  // namespace ostrel
