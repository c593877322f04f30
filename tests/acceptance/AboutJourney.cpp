// The user asks which version runs: the tray menu's About opens the about
// window with the version in the user's language; its close button puts it
// away and the program goes on.

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using About = Journey;

TEST_F(About, TheTraysAboutShowsTheVersionInTheUsersLanguage) {
  Start({.bus = SessionBus::PrivateWithTrayHost, .environment = {{"LANG", "zh_CN.UTF-8"}}});
  ASSERT_TRUE(Eventually([&] { return ProgramLog().find("tray: the tray host shows the icon") != std::string::npos; }));
  RightClickTrayIcon();
  WaitForControl("about_menu");
  Click("about_menu");

  const ShownControl version = WaitForControl("about_root/software_ver_label");
  EXPECT_EQ(version.text, "软件版本：V0104");
  const ShownControls shown = Shown();
  const ShownWindow* about = shown.WindowOfClass("AboutWnd");
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(Screen().WindowState(about->native).viewable);
  // The line is drawn: text over the window's background.
  EXPECT_TRUE(Eventually([&] { return Pixels("about_root/software_ver_label").HasDetailBeyond({0x1C1F24}); }));

  Click("about_root/closebtn");
  WaitForControlGone("about_root/software_ver_label");
  EXPECT_TRUE(Eventually([&] { return !Shown().WindowOfClass("AboutWnd"); }));
  EXPECT_TRUE(Program().Running());
  // The main window takes clicks again: the settings button opens its window.
  Click("setbtn");
  WaitForControl("Language_combox_info");
}

}  // namespace
}  // namespace ostrel::acceptance
