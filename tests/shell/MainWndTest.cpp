// The main window on the headless backend with the program's own skin.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/CDeviceOptionUI.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CContainerUI.h"
#include "platform/ui/CControlUI.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/CHeadlessBackend.h"
#include "platform/ui/CMenuWnd.h"
#include "platform/ui/CMessageLoop.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CTabLayoutUI.h"
#include "platform/ui/MenuCmd.h"
#include "platform/ui/WindowApi.h"
#include "shell/CMainWnd.h"
#include "shell/RegisteredMessages.h"
#include "shell/SkinObserver.h"
#include "support/FakeTrayWatcher.h"
#include "support/PrivateSessionBus.h"
#include "support/WindowStage.h"

namespace ostrel {
namespace {

// Each test gets a fresh stage built on the skin folder under OSTREL_SOURCE_DIR, with every debug
// line captured in `lines`; a test creates the main window through Start and may destroy and
// recreate it, leaving `window` null when it does.
class MainWndTest : public ::testing::Test {
 protected:
  // The session bus address is removed so the window sees no session bus from the environment;
  // only the close tests set up a private bus of their own.
  void SetUp() override {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The sink is installed before the stage begins so that lines logged while the window is
    // created, such as "InitWindow", are captured too.
    SetDebugSink([this](std::string_view line) { lines.emplace_back(line); });
    const char* source = std::getenv("OSTREL_SOURCE_DIR");
    // A fatal assertion here ends SetUp, and gtest then skips the test body.
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(stage.Begin(std::string(source) + "/skin", true));
    // The pointer stays valid from Begin until End in TearDown; tests use it to move the monitor
    // and to read the foreground window.
    headless = &stage.Headless();
  }

  // End gets the handle while the CMainWnd object still exists, or null when a test already
  // destroyed and reset its window.
  void TearDown() override {
    stage.End(window ? window->GetHWND() : nullptr);
    window.reset();
    // The sink is cleared last so the lambda that captures `this` cannot run after the fixture is
    // gone.
    SetDebugSink({});
  }

  // Creates the window as the entry point does and lets "windowinit" and the
  // fitting timer run.
  void Start(RECT monitor = {0, 0, 1920, 1080}) {
    // The monitor is set before creation because the fitting reads it; DpiForMonitor and the
    // fitted size both come from this rectangle.
    headless->SetMonitorRect(monitor);
    window = std::make_unique<CMainWnd>();
    // The style value and the 800 x 572 size are passed through unchanged; the fitting timer later
    // replaces that size with 1000 x 640 or 1500 x 960.
    ASSERT_NE(window->Create(nullptr, "Kestrane", 0x96CA0000, 0, 0, 0, 800, 572), nullptr);
    window->CenterWindow();
    // The first pump delivers "windowinit"; the clock then advances 150 ms so the fitting timer is
    // due, and the second pump dispatches it.
    Pump();
    CMessageLoop::Instance().AdvanceClock(150);
    Pump();
  }

  void Pump() { CMessageLoop::Instance().PumpPending(); }
  // Measures the outer window rectangle, so the sizes compared below include any frame.
  SIZE WindowSize() {
    RECT r{};
    GetWindowRect(window->GetHWND(), &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  // Returns null when no control has that name; tests ASSERT on it before dereferencing.
  CControlUI* Find(const char* name) { return window->GetPaintManager()->FindControl(name); }
  // Substring search over every captured line; a line logged by any earlier step of the same test
  // also counts.
  bool Logged(const std::string& text) {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  test::WindowStage stage;
  // Borrowed from the stage; not owned.
  CHeadlessBackend* headless = nullptr;
  std::unique_ptr<CMainWnd> window;
  std::vector<std::string> lines;
};

// Checks that the skin supplies each named control and that, with no device connected, the
// no-device panel shows; MainWindowHandle is a static accessor that must report this window's
// handle.
TEST_F(MainWndTest, StartsWithTheTitleBarAndTheNoDevicePanel) {
  Start();
  EXPECT_TRUE(Logged("InitWindow"));
  EXPECT_TRUE(IsWindowVisible(window->GetHWND()));
  EXPECT_EQ(CMainWnd::MainWindowHandle(), window->GetHWND());
  for (const char* name : {"closebtn", "maxbtn", "restorebtn", "minbtn", "skinbtn", "gamemodebtn", "cloudbtn",
                           "smarteyesbtn", "setbtn", "device_select_layout", "device_select_prev",
                           "device_select_next", "control_light_status", "device_switch"})
    EXPECT_NE(Find(name), nullptr) << name;
  ASSERT_NE(Find("No_device_Link"), nullptr);
  EXPECT_TRUE(Find("No_device_Link")->IsVisible());
}

// Every button the title bar and the device strip show does something: it
// has a click route that acts (the game-mode, cloud and eye-care buttons
// have no function and are not shown). Restoring the defaults and the home
// page are in the layout; the progress bar waits for its message.
TEST_F(MainWndTest, EveryShownTitleAndStripButtonActs) {
  // The walk visits only visible controls, so a hidden container hides its whole subtree; the
  // game-mode, cloud and eye-care buttons are therefore left out.
  Start();
  std::vector<std::string> shown;
  std::function<void(CControlUI*)> walk = [&](CControlUI* control) {
    if (!control || !control->IsVisible()) return;
    if (control->GetInterface("Button")) shown.push_back(control->GetName().str());
    // The static_cast is used only after GetInterface("Container") has returned a non-null result.
    if (auto* container = static_cast<CContainerUI*>(control->GetInterface("Container")))
      for (int i = 0; i < container->GetCount(); ++i) walk(container->GetItemAt(i));
  };
  walk(Find("title_bar"));
  walk(Find("device_strip"));
  EXPECT_FALSE(shown.empty());
  for (const std::string& name : shown) {
    int number = 0;
    // Route::Find looks the name up in the static click-route table; a missing route or the Ignore
    // handler counts as a button that does nothing.
    const CMainWnd::Route* route = CMainWnd::Route::Find(CMainWnd::ClickRoutes(), name, &number);
    ASSERT_NE(route, nullptr) << name << " has no action";
    EXPECT_NE(route->handler, &CMainWnd::Ignore) << name << " does nothing";
  }
  for (const char* hidden : {"gamemodebtn", "cloudbtn", "smarteyesbtn"}) {
    ASSERT_NE(Find(hidden), nullptr) << hidden;
    EXPECT_FALSE(Find(hidden)->IsVisible()) << hidden;
  }
  ASSERT_NE(Find("WebLink_btn"), nullptr);
  EXPECT_TRUE(Find("WebLink_btn")->IsVisible());
  // No device: nothing to restore.
  ASSERT_NE(Find("default_btn"), nullptr);
  EXPECT_FALSE(Find("default_btn")->IsVisible());
  ASSERT_NE(Find("setting_progress"), nullptr);
  EXPECT_FALSE(Find("setting_progress")->IsVisible());
  // SendMessage runs the handler before it returns, so the bar's visibility can be checked without
  // pumping.
  SendMessage(window->GetHWND(), CMainWnd::kShowProgressMessage, 0, 0);
  EXPECT_TRUE(Find("setting_progress")->IsVisible());
}

// One fitting case: the monitor rectangle, the DPI expected for it and the outer window size
// expected after the fitting timer.
struct FitCase {
  const char* what;
  RECT monitor;
  int dpi;
  SIZE size;
};

TEST_F(MainWndTest, FitsTheWindowToItsMonitor) {
  // The window's base size is 1000 x 640 at 96 DPI; at 144 DPI it scales by 144/96 to 1500 x 960.
  // The cases show that 144 is chosen only when the monitor is larger than 1500 x 960 in both
  // directions: equal is not enough, and 2560 x 900 fails on height.
  const FitCase cases[] = {
      {"large screen", {0, 0, 1920, 1080}, 144, {1500, 960}},
      {"small screen", {0, 0, 1366, 768}, 96, {1000, 640}},
      {"exactly 1500 x 960 is not larger", {0, 0, 1500, 960}, 96, {1000, 640}},
      {"wide but low", {0, 0, 2560, 900}, 96, {1000, 640}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.what);
    // DpiForMonitor is static, so the rule is checked both without a window and through the window
    // that Start creates.
    EXPECT_EQ(CMainWnd::DpiForMonitor(c.monitor), c.dpi);
    Start(c.monitor);
    EXPECT_EQ(window->CurrentDpi(), c.dpi);
    SIZE size = WindowSize();
    EXPECT_EQ(size.cx, c.size.cx);
    EXPECT_EQ(size.cy, c.size.cy);
    // Each round destroys and releases its window so the next Start creates a new one at the next
    // monitor; TearDown then gets a null handle.
    DestroyWindow(window->GetHWND());
    window.reset();
  }
}

// For WM_DISPLAYCHANGE the wParam is the colour depth; the handler is expected to read the monitor
// again and refit from 1000 to 1500 wide.
TEST_F(MainWndTest, DisplayChangeRefitsToTheNewMonitor) {
  Start({0, 0, 1366, 768});
  ASSERT_EQ(WindowSize().cx, 1000);
  headless->SetMonitorRect({0, 0, 2560, 1440});
  SendMessage(window->GetHWND(), WM_DISPLAYCHANGE, 32, 0);
  Pump();
  EXPECT_EQ(WindowSize().cx, 1500);
  EXPECT_EQ(WindowSize().cy, 960);
}

// WM_DPICHANGED carries the new DPI in both words of wParam and a pointer to the suggested
// rectangle in lParam; the 1500 x 960 suggestion must be taken as the window's size and its paint
// manager moved to 144 DPI as well.
TEST_F(MainWndTest, DpiChangeTakesTheSuggestedRectangle) {
  Start({0, 0, 1366, 768});
  RECT suggested{100, 50, 1600, 1010};
  SendMessage(window->GetHWND(), WM_DPICHANGED, MAKELPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(window->CurrentDpi(), 144);
  EXPECT_EQ(window->GetPaintManager()->GetDPIObj()->GetDPI(), 144);
  EXPECT_EQ(WindowSize().cx, 1500);
  EXPECT_EQ(WindowSize().cy, 960);
}

// The instance message is posted, not sent, so it is handled only by the pump; the window must be
// shown again and brought to the foreground.
TEST_F(MainWndTest, InstanceMessageBringsAHiddenWindowBack) {
  Start();
  ShowWindow(window->GetHWND(), SW_HIDE);
  PostMessage(window->GetHWND(), RegisteredMessages::InstanceMessage(), 0, 1);
  Pump();
  EXPECT_TRUE(IsWindowVisible(window->GetHWND()));
  EXPECT_EQ(headless->ForegroundWindow(), window->GetHWND());
  EXPECT_TRUE(Logged("软件标示 "));
}

// After Start the lighting is controlled. A request with wParam 2 is ignored; with wParam 1,
// lParam 0 releases the lighting and lParam 1 takes it back.
TEST_F(MainWndTest, LightControlRequestOnlyWithWParamOne) {
  Start();
  HWND h = window->GetHWND();
  UINT request = RegisteredMessages::LightControlRequestMessage();
  SendMessage(h, request, 2, 0);
  EXPECT_TRUE(window->IsLightControlled());
  SendMessage(h, request, 1, 0);
  EXPECT_FALSE(window->IsLightControlled());
  SendMessage(h, request, 1, 1);
  EXPECT_TRUE(window->IsLightControlled());
}

// Steps run in order on one window and each depends on the state the previous step left; a release
// while already released, as in the sixth step, leaves the state unchanged.
TEST_F(MainWndTest, TheLightingButtonNamesWhatAClickWillDo) {
  Start();
  HWND h = window->GetHWND();
  CControlUI* status = Find("control_light_status");
  ASSERT_NE(status, nullptr);
  const UINT request = RegisteredMessages::LightControlRequestMessage();
  struct Step {
    const char* how;
    std::function<void()> act;
    bool controlled;
  };
  // SendNotify with "click" goes through the same click routing a mouse click would.
  const auto click = [&] { window->GetPaintManager()->SendNotify(status, "click"); };
  const Step steps[] = {
      {"click: given up", click, false},
      {"companion takes it back", [&] { SendMessage(h, request, 1, 1); }, true},
      {"companion gives it up", [&] { SendMessage(h, request, 1, 0); }, false},
      {"click: taken", click, true},
      {"click: given up again", click, false},
      {"companion gives it up once more", [&] { SendMessage(h, request, 1, 0); }, false},
      {"click: taken again", click, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.how);
    step.act();
    // The button's raw text is compared as a whole, so the skin's strings must match these
    // exactly.
    EXPECT_EQ(window->IsLightControlled(), step.controlled);
    // Controlled: a click releases the lighting; released: a click takes it.
    EXPECT_EQ(status->GetRawText().str(), step.controlled ? "不控制灯光" : "控制灯光");
  }
}

// While suspended, IsRunning is false and a display change does not refit, so the width stays
// 1000; after resume the same display change refits to 1500.
TEST_F(MainWndTest, NothingButPowerIsHandledWhileSuspended) {
  Start({0, 0, 1366, 768});
  HWND h = window->GetHWND();
  SendMessage(h, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
  EXPECT_FALSE(CMainWnd::IsRunning());
  headless->SetMonitorRect({0, 0, 2560, 1440});
  SendMessage(h, WM_DISPLAYCHANGE, 32, 0);
  EXPECT_EQ(WindowSize().cx, 1000);
  SendMessage(h, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
  EXPECT_TRUE(CMainWnd::IsRunning());
  SendMessage(h, WM_DISPLAYCHANGE, 32, 0);
  EXPECT_EQ(WindowSize().cx, 1500);
}

TEST_F(MainWndTest, CloseButtonWithoutTrayClosesTheWindow) {
  // Without a tray icon a hidden window could only come back by a second
  // start, so the close button ends the program instead.
  Start();
  // SetUp removed the session bus address, so no tray icon can be shown here.
  ASSERT_FALSE(window->IsTrayIconShown());
  window->GetPaintManager()->SendNotify(Find("closebtn"), "click");
  Pump();
  // The window is gone after one pump and a quit has been posted to the message loop.
  EXPECT_FALSE(IsWindow(window->GetHWND()));
  EXPECT_TRUE(Logged("退出测试"));
  EXPECT_TRUE(CMessageLoop::Instance().QuitPosted());
}

// The close button hides the window only where a tray host shows the icon
// to bring it back; an icon on a session bus that no host shows is no way
// back, so there close ends the program.
class MainWndCloseTest : public MainWndTest, public ::testing::WithParamInterface<bool> {};

// False runs with a private bus and no tray host; true adds a fake tray watcher on that bus before
// the window starts.
TEST_P(MainWndCloseTest, CloseButtonHidesOnlyWhenATrayHostShowsTheIcon) {
  const bool withHost = GetParam();
  test::PrivateSessionBus bus;
  // Without a dbus-daemon the private bus cannot start, and the test is skipped rather than
  // failed.
  if (!bus.ok()) GTEST_SKIP() << "dbus-daemon not available";
  std::unique_ptr<test::FakeTrayWatcher> host;
  if (withHost) host = std::make_unique<test::FakeTrayWatcher>();
  Start();
  if (withHost) {
    std::string service;
    // Waits for the window's tray item to register with the fake host, then polls up to 500 times
    // 10 ms, 5 seconds in total, for the window to report its icon shown.
    ASSERT_TRUE(host->WaitForRegistration(&service));
    for (int i = 0; i < 500 && !window->IsTrayIconShown(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(window->IsTrayIconShown(), withHost);
  window->GetPaintManager()->SendNotify(Find("closebtn"), "click");
  Pump();
  // With a host the window survives but is hidden and no quit is posted; without one the window is
  // destroyed and quit is posted.
  EXPECT_EQ(IsWindow(window->GetHWND()), withHost);
  if (withHost) EXPECT_FALSE(IsWindowVisible(window->GetHWND()));
  EXPECT_EQ(CMessageLoop::Instance().QuitPosted(), !withHost);
}

// ::testing::Bool instantiates false and true; the lambda gives each case a readable name.
INSTANTIATE_TEST_SUITE_P(TrayHost, MainWndCloseTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithTrayHost" : "BusWithoutTrayHost"; });

// A device arriving brings the window up, but as the user left it: a
// maximised window stays maximised, a minimised one comes back to the size
// it had before, a normal one keeps its size.
TEST_F(MainWndTest, ShowingForADeviceKeepsTheWindowsSizeAndState) {
  // At 1920 x 1080 the normal fitted size is 1500 x 960, which differs from the monitor size, so a
  // maximised window can be told apart by its 1920 x 1080 size.
  Start({0, 0, 1920, 1080});
  HWND h = window->GetHWND();
  SIZE normal = WindowSize();
  window->ShowMainWindow();
  EXPECT_EQ(WindowSize().cx, normal.cx);
  EXPECT_FALSE(IsZoomed(h));

  // WM_SYSCOMMAND with SC_MAXIMIZE stands for the title bar's maximise.
  SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(IsZoomed(h));
  window->ShowMainWindow();
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_EQ(WindowSize().cx, 1920);
  EXPECT_EQ(WindowSize().cy, 1080);

  // A window minimised from the maximised state must come back maximised, not at its normal size.
  SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(IsIconic(h));
  window->ShowMainWindow();
  EXPECT_FALSE(IsIconic(h));
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_EQ(WindowSize().cx, 1920);
}

// Refitting the window to its monitor (a display change, the fit timer,
// showing it from the tray) never takes a maximised window back to its
// normal size: it stays maximised and covers the monitor, at the monitor's
// scale.
TEST_F(MainWndTest, ARefitKeepsAMaximisedWindowMaximised) {
  // One refit trigger: the monitor after the change, the DPI expected for it, and the action
  // applied to the maximised window.
  struct RefitCase {
    const char* what;
    RECT monitorAfter;
    int dpiAfter;
    std::function<void(HWND)> act;
  };
  const auto displayChange = [](HWND h) { SendMessage(h, WM_DISPLAYCHANGE, 32, 0); };
  const RefitCase cases[] = {
      {"display change, same scale", {0, 0, 1920, 1080}, 144, displayChange},
      {"display change to a smaller monitor", {0, 0, 1366, 768}, 96, displayChange},
      {"fit timer", {0, 0, 1920, 1080}, 144,
       [](HWND h) { SendMessage(h, WM_TIMER, CMainWnd::kFitTimer, 0); }},
      {"hidden to the tray and shown from it", {0, 0, 1920, 1080}, 144,
       [](HWND h) {
         // Both clicks are posted and handled by the later Pump: the first hides the window to the
         // tray and the second shows it again, fitted to the monitor.
         PostMessage(h, CMainWnd::kTrayMessage, 0, WM_LBUTTONUP);
         PostMessage(h, CMainWnd::kTrayMessage, 0, WM_LBUTTONUP);
       }},
  };
  for (const RefitCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round creates a window at 1920 x 1080, so it starts at 144 DPI; the smaller-monitor
    // case expects the DPI to drop to 96 while the window stays maximised.
    Start({0, 0, 1920, 1080});
    HWND h = window->GetHWND();
    SendMessage(h, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(IsZoomed(h));
    headless->SetMonitorRect(c.monitorAfter);
    c.act(h);
    Pump();
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_EQ(window->CurrentDpi(), c.dpiAfter);
    EXPECT_EQ(WindowSize().cx, c.monitorAfter.right - c.monitorAfter.left);
    EXPECT_EQ(WindowSize().cy, c.monitorAfter.bottom - c.monitorAfter.top);
    // The restore button stands for the maximised state in the title bar.
    EXPECT_TRUE(Find("restorebtn")->IsVisible());
    // Each round destroys and releases its window before the next Start.
    DestroyWindow(h);
    window.reset();
  }
}

// Unlike the close button, the no-device OK button only hides the window; the handle remains
// valid.
TEST_F(MainWndTest, NoDeviceOkHidesTheWindow) {
  Start();
  window->GetPaintManager()->SendNotify(Find("nodevice_ok_btn"), "click");
  Pump();
  EXPECT_TRUE(IsWindow(window->GetHWND()));
  EXPECT_FALSE(IsWindowVisible(window->GetHWND()));
}

// Routing goes by the sender's name, so renaming any existing control lets it stand for the
// profile combo.
TEST_F(MainWndTest, ProfileComboStartsItsOneShotTimer) {
  Start();
  CControlUI* combo = Find("control_light_status");  // any control named like the combo will do
  combo->SetName("device_profile_combo");
  window->GetPaintManager()->SendNotify(combo, "itemselect", 1, 0);
  EXPECT_TRUE(CMessageLoop::Instance().HasTimer(window->GetHWND(), CMainWnd::kProfileSwitchTimer));
  // After 450 ms the timer has fired and is gone: it was killed in its own handler rather than
  // repeating.
  CMessageLoop::Instance().AdvanceClock(450);
  EXPECT_FALSE(CMessageLoop::Instance().HasTimer(window->GetHWND(), CMainWnd::kProfileSwitchTimer));
}

// Device-list entries as the device pages add them: an entry per model in
// "device_select_layout", shown while its device is connected, with the
// option "device_select" bound to the page's place in "device_switch".
class MainWndDeviceListTest : public MainWndTest {
 protected:
  // After the entries and pages the skin's page layouts gave the window
  // (hidden: no device is connected).
  void AddEntries(int count) {
    // Entries are appended after whatever the skin's page layouts already put there, so indexes
    // are offset by `first` and `tabFirst`.
    auto* layout = static_cast<CContainerUI*>(Find("device_select_layout"));
    ASSERT_NE(layout, nullptr);
    first = layout->GetCount();
    tabFirst = static_cast<CContainerUI*>(Find("device_switch"))->GetCount();
    // Each entry is a hidden HorizontalLayout holding a "device_select" option bound to page
    // Tab(i), and one empty page is appended per entry. Because tabFirst is read before the loop,
    // the i-th page added sits at tabFirst + i; if device_switch had 2 pages, entry 0 binds to
    // page 2.
    for (int i = 0; i < count; ++i) {
      std::string xml = "<HorizontalLayout name=\"entry_" + std::to_string(i) +
                        "\" width=\"80\" visible=\"false\"><Option name=\"device_select\" group=\"devices\" "
                        "bindtablayoutname=\"device_switch\" bindtabindex=\"" +
                        std::to_string(Tab(i)) + "\"/></HorizontalLayout>";
      CDialogBuilder builder;
      ASSERT_NE(builder.Create(xml.c_str(), nullptr, nullptr, window->GetPaintManager(), layout), nullptr);
      auto* tab = static_cast<CContainerUI*>(Find("device_switch"));
      tab->Add(new CContainerUI);
    }
  }
  CControlUI* Entry(int i) { return Find(("entry_" + std::to_string(i)).c_str()); }
  // Finds the option inside entry i; every entry's option has the same name, so the search is
  // scoped to that entry.
  COptionUI* Option(int i) {
    return static_cast<COptionUI*>(
        window->GetPaintManager()->FindSubControlByName(Entry(i), "device_select"));
  }
  // Showing an entry stands for its device being connected.
  void Connect(int i) { Entry(i)->SetVisible(true); }
  // The page device_switch currently shows.
  int Shown() { return static_cast<CTabLayoutUI*>(Find("device_switch"))->GetCurSel(); }
  // The window's entry index and the page index of the test's entry i.
  int At(int i) const { return first + i; }
  int Tab(int i) const { return tabFirst + i; }
  int first = 0;
  // Overwritten by AddEntries before any use.
  int tabFirst = 2;
  void Click(const char* name) {
    CControlUI* c = Find(name);
    ASSERT_NE(c, nullptr) << name;
    window->GetPaintManager()->SendNotify(c, "click");
  }
};

// Entries 0, 2 and 3 are connected; next and prev move only between visible entries, skip the
// hidden entry 1 and stay put at either end.
TEST_F(MainWndDeviceListTest, PreviousAndNextWalkTheConnectedEntries) {
  Start();
  AddEntries(4);
  Connect(0);
  Connect(2);
  Connect(3);
  window->SelectDevice(At(2), true);
  EXPECT_FALSE(Find("No_device_Link")->IsVisible());
  EXPECT_EQ(Shown(), Tab(2));
  Click("device_select_next");
  EXPECT_TRUE(Option(3)->IsSelected());
  EXPECT_EQ(Shown(), Tab(3));
  Click("device_select_next");  // the last stays
  EXPECT_TRUE(Option(3)->IsSelected());
  Click("device_select_prev");
  EXPECT_TRUE(Option(2)->IsSelected());
  Click("device_select_prev");  // entry 1 is not connected: skipped
  EXPECT_TRUE(Option(0)->IsSelected());
  EXPECT_EQ(Shown(), Tab(0));
  Click("device_select_prev");  // the first stays
  EXPECT_TRUE(Option(0)->IsSelected());
}

// Hiding the shown entry selects another connected one; hiding the last shows the no-device panel
// and switches device_switch to page 1.
TEST_F(MainWndDeviceListTest, HidingTheShownEntrySelectsAnotherOrTheNoDevicePanel) {
  Start();
  AddEntries(2);
  Connect(0);
  Connect(1);
  window->SelectDevice(At(1), true);
  window->HideDeviceEntry(At(1));
  EXPECT_TRUE(Option(0)->IsSelected());
  EXPECT_EQ(Shown(), Tab(0));
  EXPECT_FALSE(Find("No_device_Link")->IsVisible());
  window->HideDeviceEntry(At(0));
  EXPECT_TRUE(Find("No_device_Link")->IsVisible());
  EXPECT_EQ(Shown(), 1);
}

// Each DeviceOption entry binds its own page in device_switch and its own power page in
// device_power_switch through SetPowerIndex, so selecting an entry must also switch the power
// indicator.
TEST_F(MainWndDeviceListTest, SelectingADeviceShowsItsPowerIndicator) {
  Start();
  auto* layout = static_cast<CContainerUI*>(Find("device_select_layout"));
  auto* power = static_cast<CTabLayoutUI*>(Find("device_power_switch"));
  ASSERT_NE(power, nullptr);
  const int firstEntry = layout->GetCount();
  const int firstTab = static_cast<CContainerUI*>(Find("device_switch"))->GetCount();
  // Three device entries as the page host makes them: each with its page and
  // its power indicator.
  for (int i = 0; i < 3; ++i) {
    const std::string xml = "<DeviceOption name=\"device_entry_" + std::to_string(i) +
                            "\"><Option name=\"device_select\" group=\"devices\" "
                            "bindtablayoutname=\"device_switch\" bindtabindex=\"" +
                            std::to_string(firstTab + i) + "\"/></DeviceOption>";
    CDialogBuilder builder;
    CControlUI* entry = builder.Create(xml.c_str(), nullptr, nullptr, window->GetPaintManager(), layout);
    ASSERT_NE(entry, nullptr);
    static_cast<CContainerUI*>(Find("device_switch"))->Add(new CContainerUI);
    power->Add(new CControlUI);
    auto* device = static_cast<CDeviceOptionUI*>(entry->GetInterface("DeviceOption"));
    ASSERT_NE(device, nullptr);
    device->SetPowerIndex("device_power_switch", power->GetCount() - 1);
    entry->SetVisible(true);
  }
  const int firstPower = power->GetCount() - 3;
  // Selecting in the order 2, 0, 1 shows that the power page follows each selection, not the order
  // the entries were made in.
  for (const int i : {2, 0, 1}) {
    SCOPED_TRACE(i);
    window->SelectDevice(firstEntry + i, true);
    EXPECT_EQ(power->GetCurSel(), firstPower + i);
  }
  // From entry 1, next goes to entry 2 and prev goes back to 1, and the power page follows each
  // step.
  Click("device_select_next");
  EXPECT_EQ(power->GetCurSel(), firstPower + 2);
  Click("device_select_prev");
  EXPECT_EQ(power->GetCurSel(), firstPower + 1);
}

// The entries exist but none is visible, so neither button may select an option.
TEST_F(MainWndDeviceListTest, WithoutDevicesTheDeviceButtonsDoNothing) {
  Start();
  AddEntries(2);
  Click("device_select_next");
  Click("device_select_prev");
  EXPECT_FALSE(Option(0)->IsSelected());
  EXPECT_FALSE(Option(1)->IsSelected());
  EXPECT_TRUE(Find("No_device_Link")->IsVisible());
}

// A left button up on the tray icon toggles the window. When it shows the window it refits it to
// the monitor as it is then: 2560 x 1440 gives 1500 wide.
TEST_F(MainWndTest, TrayClickHidesAShownWindowAndBringsAHiddenOneBackFitted) {
  Start({0, 0, 1366, 768});
  HWND h = window->GetHWND();
  PostMessage(h, CMainWnd::kTrayMessage, 0, WM_LBUTTONUP);
  Pump();
  EXPECT_FALSE(IsWindowVisible(h));
  // Meanwhile the window moved to a larger screen.
  headless->SetMonitorRect({0, 0, 2560, 1440});
  PostMessage(h, CMainWnd::kTrayMessage, 0, WM_LBUTTONUP);
  Pump();
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(WindowSize().cx, 1500);
  EXPECT_EQ(headless->ForegroundWindow(), h);
  // A minimised window counts as hidden: the click restores it.
  ShowWindow(h, SW_MINIMIZE);
  PostMessage(h, CMainWnd::kTrayMessage, 0, WM_LBUTTONUP);
  Pump();
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_FALSE(IsIconic(h));
}

// A right button up only starts the menu timer; the menu opens when 20 ms of clock time have
// passed and the timer has fired and been removed.
TEST_F(MainWndTest, TrayRightClickOpensTheMenuAfterItsTimer) {
  Start();
  HWND h = window->GetHWND();
  PostMessage(h, CMainWnd::kTrayMessage, 0, WM_RBUTTONUP);
  Pump();
  EXPECT_TRUE(CMessageLoop::Instance().HasTimer(h, CMainWnd::kTrayMenuTimer));
  EXPECT_EQ(CMenuWnd::GetOpenMenu(), nullptr);
  CMessageLoop::Instance().AdvanceClock(20);
  EXPECT_FALSE(CMessageLoop::Instance().HasTimer(h, CMainWnd::kTrayMenuTimer));
  CMenuWnd* menu = CMenuWnd::GetOpenMenu();
  ASSERT_NE(menu, nullptr);
  for (const char* item : {"setwnd_menu", "about_menu", "exit"})
    EXPECT_NE(menu->GetPaintManager()->FindControl(item), nullptr) << item;
  // The open menu is destroyed here so it does not outlive the test.
  CMenuWnd::DestroyMenu();
}

TEST_F(MainWndTest, MenuExitEndsTheProgramAndOtherCommandsDoNot) {
  Start();
  HWND h = window->GetHWND();
  // (Settings and About open their windows: SettingsWindowsTest.)
  PostMessage(h, WM_MENUCLICK, reinterpret_cast<WPARAM>(NewMenuCmd("redio_later_ignore_time", "", "", false)),
              0);
  Pump();
  EXPECT_TRUE(IsWindow(h));
  PostMessage(h, WM_MENUCLICK, reinterpret_cast<WPARAM>(NewMenuCmd("exit", "", "", false)), 0);
  Pump();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_TRUE(CMessageLoop::Instance().QuitPosted());
}

// CreateControl returns an object only for names the program itself defines; the caller owns it,
// hence the unique_ptr.
TEST_F(MainWndTest, ElementNamesCreateTheProgramsClassesOrNothing) {
  Start();
  std::unique_ptr<CControlUI> ring(window->CreateControl("circleprogress"));
  ASSERT_NE(ring, nullptr);
  EXPECT_NE(ring->GetInterface("CircleProgress"), nullptr);
  // A panel whose layout file is missing, and a name nobody knows.
  EXPECT_EQ(window->CreateControl("VirtualSetControlUI"), nullptr);
  // A name such as "Button" is left to the framework, so the window's factory returns null, and
  // null input also gives null.
  EXPECT_EQ(window->CreateControl("Button"), nullptr);
  EXPECT_EQ(window->CreateControl(nullptr), nullptr);
}

// Published skin changes reach the root control: a colour sets the background colour and leaves
// the image empty, and an image path sets the image.
TEST_F(MainWndTest, SkinChangesReachTheRootUntilTheWindowGoes) {
  Start();
  SkinChangedParam colour;
  colour.bColor = true;
  colour.bkcolor = 0xFF224466;
  SkinObserver::Instance().Publish(colour);
  EXPECT_EQ(Find("root")->GetBkColor(), 0xFF224466u);
  EXPECT_TRUE(Find("root")->GetBkImage().IsEmpty());
  // The user sees it: the page area paints no background over the root's.
  window->GetPaintManager()->RenderToImage();
  const RECT area = Find("No_device_Link")->GetPos();
  // The pixel is read inside the no-device panel 8 pixels from its corner; the alpha byte is
  // masked off before comparing with the published colour.
  EXPECT_EQ(window->GetPaintManager()->GetPixel(area.left + 8, area.top + 8) & 0xFFFFFF, 0x224466u);
  SkinChangedParam picture;
  picture.bgimage = "skins/skin_1.png";
  SkinObserver::Instance().Publish(picture);
  EXPECT_EQ(Find("root")->GetBkImage().str(), "skins/skin_1.png");
  // A window that is gone no longer hears about changes.
  DestroyWindow(window->GetHWND());
  window.reset();
  // Publishing after the window is destroyed must not reach the freed window; the test passes if
  // this call returns without a crash.
  SkinObserver::Instance().Publish(colour);
}

TEST(MainWndDeviceTable, BlockCarriesTheHeaderAndTheModelRows) {
  auto block = CMainWnd::BuildDeviceTable();
  // Reads 32-bit value i from the block in little-endian order, from bytes i*4 to i*4+3; index 255
  // reaches byte 1023.
  auto u32 = [&](std::size_t i) {
    return static_cast<std::uint32_t>(block[i * 4]) | static_cast<std::uint32_t>(block[i * 4 + 1]) << 8 |
           static_cast<std::uint32_t>(block[i * 4 + 2]) << 16 |
           static_cast<std::uint32_t>(block[i * 4 + 3]) << 24;
  };
  const std::uint32_t expected[] = {2, 3, 0, 2, 4, 0x320F, 0x1000, 2, 0x320F, 0x511E, 1, 0, 0, 3, 0, 0, 7};
  // The leading values must match the list exactly; all later values up to index 255 must be zero,
  // and ASSERT stops at the first nonzero one.
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(u32(i), expected[i]) << "value " << i;
  for (std::size_t i = std::size(expected); i < 256; ++i) ASSERT_EQ(u32(i), 0u) << "value " << i;
}

}  // namespace
}  // namespace ostrel
