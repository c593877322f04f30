/*
 * Drives the message box end to end. Before each ShowMessageBox call a test queues a step through
 * Answer; that step runs while the box is open, records what the box shows into seen_, then clicks
 * a control or presses Esc to close it. ShowMessageBox then returns and the test checks the
 * returned value against what was recorded. Each test starts with the English language file
 * loaded, so message keys resolve to English texts, and with a visible owner window whose handle
 * is passed as the box's owner.
 */
#include <gtest/gtest.h>

#include "DialogTest.h"
#include "platform/ui/CControlUI.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowImplBase.h"
#include "shell/MessageBox.h"
#include "shell/MessageTexts.h"

namespace ostrel::test {
namespace {

// Minimal main window built from an inline layout string. Its handle is the owner argument of
// every ShowMessageBox call here.
class Owner : public WindowImplBase {
 protected:
  CDuiString GetSkinFile() override { return CDuiString("<Window size=\"1000,640\"><Control/></Window>"); }
  const char* GetWindowClassName() const override { return "MainWnd"; }
};

// What the message window showed while it was open.
struct Seen {
  bool shown = false;
  bool confirmVisible = false;
  bool cancelVisible = false;
  std::string title;
  std::string text;
  SIZE size{};
  int dpi = 0;
};

class MsgWnd : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    CResourceManager::GetInstance()->LoadLanguage("lan_en.xml");
    // The owner must exist before any box is shown. Pump lets the window finish creating before
    // the test body runs.
    ASSERT_NE(owner_.Create(nullptr, "main", WS_POPUP | WS_VISIBLE, 0), nullptr);
    Pump();
  }
  // Records the open message window, then does `act` to it.
  void Answer(std::function<void(HWND)> act) {
    // Answer must be called before ShowMessageBox, because that call returns only once the box has
    // closed, and this step is what closes it.
    Script({[this, act] {
      HWND h = FindWindowOfClass("MsgWnd");
      ASSERT_NE(h, nullptr);
      CPaintManagerUI* pm = PaintManagerOf(h);
      pm->RenderToImage();
      seen_.shown = IsWindowVisible(h);
      seen_.confirmVisible = pm->FindControl("confirm_btn")->IsVisible();
      seen_.cancelVisible = pm->FindControl("cancel_btn")->IsVisible();
      seen_.title = pm->FindControl("MessageTitle")->GetText().str();
      seen_.text = pm->FindControl("MessageText")->GetText().str();
      seen_.size = pm->GetClientSize();
      seen_.dpi = pm->GetDPIObj()->GetDPI();
      // The action runs after every field has been read, because closing the box destroys the
      // controls read above.
      act(h);
    }});
  }
  Owner owner_;
  Seen seen_;
};

// Only confirm_btn yields 1; closebtn, cancel_btn and Esc all yield 0. Style 0 hides cancel_btn
// and style 1 shows it, while confirm_btn is visible in both.
TEST_F(MsgWnd, ButtonsAndTheirResults) {
  struct Case {
    const char* what;
    int style;
    const char* press;  // control clicked; null: the Esc key
    int result;
    bool cancelShown;
  } cases[] = {
      {"style 0 closed with closebtn", 0, "closebtn", 0, false},
      {"style 0 confirmed", 0, "confirm_btn", 1, false},
      {"style 0 dismissed with Esc", 0, nullptr, 0, false},
      {"style 1 confirmed", 1, "confirm_btn", 1, true},
      {"style 1 cancelled", 1, "cancel_btn", 0, true},
      {"style 1 closed with closebtn", 1, "closebtn", 0, true},
  };
  for (const Case& c : cases) {
    // Reset for each case, so a case whose step never ran fails on shown being false instead of
    // passing on the previous case's values.
    seen_ = Seen{};
    Answer([this, c](HWND h) {
      if (c.press) {
        ClickControl(h, c.press);
      } else {
        Headless()->KeyPress(h, VK_ESCAPE);
      }
    });
    EXPECT_EQ(ShowMessageBox(owner_.GetHWND(), "", "message_text_22", 96, true, c.style), c.result) << c.what;
    EXPECT_TRUE(seen_.shown) << c.what;
    EXPECT_TRUE(seen_.confirmVisible) << c.what;
    EXPECT_EQ(seen_.cancelVisible, c.cancelShown) << c.what;
    EXPECT_EQ(seen_.text, "Reset this device to its default settings?") << c.what;
    // After ShowMessageBox returns, the box is destroyed and the owner is enabled again.
    EXPECT_EQ(FindWindowOfClass("MsgWnd"), nullptr) << c.what << ": the window is gone";
    EXPECT_TRUE(IsWindowEnabled(owner_.GetHWND())) << c.what;
  }
}

TEST_F(MsgWnd, TitleAndTextFollowTheirArguments) {
  struct Case {
    const char* what;
    const char* title;
    const char* text;
    bool resource;
    const char* shownTitle;
    const char* shownText;
  } cases[] = {
      {"a key with the flag is translated", "", "message_text_6", true, "Notice",
       "At least one button must keep the left-click function."},
      {"plain text is shown as it is", "Export", "Writing to the device failed (code 3).", false, "Export",
       "Writing to the device failed (code 3)."},
      {"a key without the flag stays a key", "", "message_text_6", false, "Notice", "message_text_6"},
      {"an empty text leaves the layout's text", "", "", true, "Notice", ""},
  };
  for (const Case& c : cases) {
    // seen_ is not reset here. Every field checked below is rewritten by each case's step.
    Answer([this](HWND h) { ClickControl(h, "confirm_btn"); });
    ShowMessageBox(owner_.GetHWND(), c.title, c.text, 96, c.resource, 0);
    EXPECT_EQ(seen_.title, c.shownTitle) << c.what;
    EXPECT_EQ(seen_.text, c.shownText) << c.what;
  }
}

// The owner is set to 144 first, to show that the box takes its DPI from the argument and leaves
// the owner's DPI alone. A DPI of 97 or 0 is refused: the box falls back to 96 and logs the error
// line. The size scales from 400x200, so 144 gives 600x300.
TEST_F(MsgWnd, AnUnknownDpiFallsBackTo96) {
  owner_.GetPaintManager()->SetDPI(144);
  struct Case {
    int dpi;
    int shownDpi;
    bool error;
  } cases[] = {{97, 96, true}, {0, 96, true}, {144, 144, false}, {96, 96, false}};
  for (const Case& c : cases) {
    // Cleared so that Logged sees only the lines written for this case.
    debugLines_.clear();
    Answer([this](HWND h) { ClickControl(h, "closebtn"); });
    EXPECT_EQ(ShowMessageBox(owner_.GetHWND(), "", "message_text_7", c.dpi, true, 0), 0);
    EXPECT_EQ(seen_.dpi, c.shownDpi) << c.dpi;
    EXPECT_EQ(seen_.size.cx, 400 * c.shownDpi / 96) << c.dpi;
    EXPECT_EQ(seen_.size.cy, 200 * c.shownDpi / 96) << c.dpi;
    EXPECT_EQ(Logged("MSG_WND DPI SET ERROR"), c.error) << c.dpi;
    // The owner keeps the DPI it was fitted to.
    EXPECT_EQ(owner_.GetPaintManager()->GetDPIObj()->GetDPI(), 144) << c.dpi;
  }
}

TEST_F(MsgWnd, TheWindowIsCentredOnItsOwner) {
  // At 96 DPI the box is 400x200, so centring puts its corner at 200+300=500 and 100+220=320.
  SetWindowPos(owner_.GetHWND(), nullptr, 200, 100, 1000, 640, SWP_NOZORDER);
  RECT rc{};
  Answer([&rc, this](HWND h) {
    GetWindowRect(h, &rc);
    ClickControl(h, "closebtn");
  });
  ShowMessageBox(owner_.GetHWND(), "", "message_text_7", 96, true, 0);
  EXPECT_EQ(rc.left, 200 + (1000 - 400) / 2);
  EXPECT_EQ(rc.top, 100 + (640 - 200) / 2);
}

// FormatNumber replaces only the first %d and turns %% into %. It leaves every other specifier,
// and any later %d, as written. A text with no %d gets a space and the number appended.
TEST_F(MsgWnd, NumbersGoIntoMessageTextsWithoutFormatting) {
  CResourceManager* rm = CResourceManager::GetInstance();
  EXPECT_EQ(MessageTexts::FormatNumber("message_text_16", 3),
            "The macros do not fit in the device's memory: remove at least 3 actions and save again. Nothing was "
            "written to the device.");
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"100%% done: %d", "100% done: 7"},
      {"%s%n%x then %d and %d", "%s%n%x then 7 and %d"},
      // A text that names no place still shows the number.
      {"no number", "no number 7"},
      {"trailing %", "trailing % 7"},
  };
  for (const Case& c : cases) {
    // Every case reuses the key probe_text, so each AddText replaces the previous case's text.
    rm->AddText("probe_text", c.text);
    EXPECT_EQ(MessageTexts::FormatNumber("probe_text", 7), c.shown) << c.text;
  }
}

}  // namespace
}  // namespace ostrel::test
