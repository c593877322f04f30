// The main window as the desktop treats it: closing it with and without a
// tray host, devices coming and going while it is maximised, tool tips and
// typing on a desktop with and without a window manager.

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using namespace std::chrono_literals;

using WindowJourney = Journey;

bool Viewable(Desktop& screen, unsigned long long window) {
  return screen.WindowState(window).viewable;
}

// Without a tray icon that a host really shows, a hidden window could never
// come back: the close button ends the program. This holds without a
// session bus and on a session bus that has no tray host.
TEST_F(WindowJourney, CloseEndsTheProgramWhenNoTrayShowsItsIcon) {
  for (SessionBus bus : {SessionBus::None, SessionBus::Private}) {
    SCOPED_TRACE(bus == SessionBus::None ? "no session bus" : "a session bus without a tray host");
    Start({.devices = {"mouse"}, .bus = bus});
    Click("closebtn");
    std::optional<int> status = Program().WaitForExit(Scaled(20000ms));
    ASSERT_TRUE(status.has_value()) << "the program still runs after close";
    EXPECT_EQ(*status, 0);
    TearDown();
  }
}

// With a tray host showing the icon, close puts the window away and the
// icon brings it back.
TEST_F(WindowJourney, CloseHidesToTheTrayAndTheIconBringsTheWindowBack) {
  Start({.devices = {"mouse"}, .bus = SessionBus::PrivateWithTrayHost});
  unsigned long long window = MainWindow()->native;
  // Close hides only once the host shows the icon.
  ASSERT_TRUE(Eventually([&] { return ProgramLog().find("tray: the tray host shows the icon") != std::string::npos; }));
  Click("closebtn");
  EXPECT_TRUE(Eventually([&] { return !Viewable(Screen(), window); }));
  EXPECT_TRUE(Throughout([&] { return Program().Running(); }, 1000ms)) << "the program ended on close";
  ClickTrayIcon();
  EXPECT_TRUE(Eventually([&] { return Viewable(Screen(), window); }));
  EXPECT_TRUE(Eventually([&] { return Pixels("closebtn").HasDetailBeyond({0x1C1F24}); }));
}

// Devices arriving and leaving bring nothing of the window back to its
// normal size: a maximised window stays maximised, on the screen and in
// the program.
TEST_F(WindowJourney, PluggingAndUnpluggingKeepTheMaximisedWindow) {
  Start({.devices = {"mouse"}});
  Click("maxbtn");
  unsigned long long window = MainWindow()->native;
  auto maximised = [&] {
    std::optional<ShownWindow> main = MainWindow();
    XWindowState x = Screen().WindowState(window);
    return main && main->maximized && x.viewable && x.frame.w == Screen().ScreenWidth() &&
           x.frame.h == Screen().ScreenHeight();
  };
  ASSERT_TRUE(Eventually(maximised)) << "the window did not maximise";
  auto strip = [&](std::size_t count) {
    return [this, count] {
      std::optional<ShownWindow> main = MainWindow();
      return main && main->Find("device_select_layout/device_select").size() == count;
    };
  };

  Plug("keyboard");
  WaitForDeviceRead("keyboard");
  ASSERT_TRUE(Eventually(strip(2)));
  EXPECT_TRUE(Throughout(maximised, 1000ms)) << "a device arriving changed the window";
  WaitForControl("restorebtn");

  Unplug("keyboard");
  ASSERT_TRUE(Eventually(strip(1)));
  EXPECT_TRUE(Throughout(maximised, 1000ms)) << "a device leaving changed the window";

  Replug("mouse");
  WaitForDeviceRead("mouse");
  EXPECT_TRUE(Throughout(maximised, 1000ms));
}

// Put away to the tray, a maximised window comes back maximised, whether
// the icon or a device arriving brings it back.
TEST_F(WindowJourney, AMaximisedWindowComesBackFromTheTrayMaximised) {
  Start({.devices = {"mouse"}, .bus = SessionBus::PrivateWithTrayHost});
  unsigned long long window = MainWindow()->native;
  ASSERT_TRUE(Eventually([&] { return ProgramLog().find("tray: the tray host shows the icon") != std::string::npos; }));
  Click("maxbtn");
  auto maximised = [&] {
    std::optional<ShownWindow> main = MainWindow();
    XWindowState x = Screen().WindowState(window);
    return main && main->maximized && x.viewable && x.frame.w == Screen().ScreenWidth() &&
           x.frame.h == Screen().ScreenHeight();
  };
  ASSERT_TRUE(Eventually(maximised)) << "the window did not maximise";

  // Away and back by the icon.
  ClickTrayIcon();
  ASSERT_TRUE(Eventually([&] { return !Viewable(Screen(), window); })) << "the icon did not put the window away";
  ClickTrayIcon();
  EXPECT_TRUE(Eventually(maximised)) << "the icon brought the window back at another size";
  EXPECT_TRUE(Throughout(maximised, 1000ms));
  WaitForControl("restorebtn");

  // Away, and a device arriving brings it back.
  ClickTrayIcon();
  ASSERT_TRUE(Eventually([&] { return !Viewable(Screen(), window); })) << "the icon did not put the window away";
  Plug("keyboard");
  WaitForDeviceRead("keyboard");
  EXPECT_TRUE(Eventually(maximised)) << "the keyboard brought the window back at another size";
  EXPECT_TRUE(Throughout(maximised, 1000ms));
}

// A tool tip shows at the control under the pointer, never where an earlier
// control was, and never takes the keyboard: typing goes on reaching the
// field, with a window manager and on a bare X server.
TEST_F(WindowJourney, ToolTipsShowAtTheirControlAndTypingGoesOn) {
  for (bool manager : {true, false}) {
    SCOPED_TRACE(manager ? "openbox" : "no window manager");
    Start({.devices = {"mouse"}, .windowManager = manager});
    unsigned long long window = MainWindow()->native;
    Click("device_profile_name_edit");
    Press("ctrl+a");
    Press("BackSpace");
    Type("Ab");
    WaitForText("device_profile_name_edit", "Ab");

    for (const char* button : {"skinbtn", "minbtn", "closebtn"}) {
      SCOPED_TRACE(button);
      ScreenRect control = OnScreen(button);
      Hover(button);
      // The tip: a small viewable window that is not the main window, just
      // under the control.
      ScreenRect tip;
      bool shown = Eventually([&] {
        for (const auto& [id, rect] : Screen().ViewableTopLevels()) {
          if (id == window || rect.w >= 400) continue;
          if (rect.y >= control.y + control.h / 2 && rect.y <= control.y + control.h + 40 &&
              rect.x + rect.w > control.x - 8 && rect.x <= control.x + control.w) {
            tip = rect;
            return true;
          }
        }
        return false;
      });
      EXPECT_TRUE(shown) << "no tip under " << button;
      Type("c");
    }
    WaitForText("device_profile_name_edit", "Abccc");
    EXPECT_EQ(Screen().FocusedTopLevel(), window);
    MovePointerTo(5, Screen().ScreenHeight() - 5);
    Type("d");
    WaitForText("device_profile_name_edit", "Abcccd");
    TearDown();
  }
}

}  // namespace
}  // namespace ostrel::acceptance
