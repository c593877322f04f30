// The user opens the settings window from the main window's title bar and
// chooses another interface language: the settings window and the main
// window speak it at once, and the program starts in it next time. Alt+F4
// puts the settings window away and the program goes on.

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using Settings = Journey;

TEST_F(Settings, ChoosingALanguageInTheSettingsWindowSwitchesTheProgram) {
  Start({.environment = {{"LANG", "en_US.UTF-8"}}});
  const ScreenRect button = OnScreen("setbtn");
  Click("setbtn");
  WaitForControl("Language_combox_info");
  const Image before = Pixels("setwnd_title");
  std::string firstTitle = Control("setwnd_title")->text;

  // The list opens under the combo and the user clicks a row of it at once
  // (the two quick clicks are two single clicks, one in each window).
  Click("Language_combox_info");
  WaitForControl("Language_item_2");
  Click("Language_item_2");  // ไทย
  EXPECT_TRUE(Eventually([&] { return Control("setwnd_title")->text != firstTitle; }));
  EXPECT_EQ(Control("setwnd_title")->text, "การตั้งค่า");
  EXPECT_TRUE(Eventually([&] { return Pixels("setwnd_title").DifferingPixels(before, 40) > 20; }))
      << "the title is drawn in the new language";

  Click("setwnd_root/closebtn");
  WaitForControlGone("Language_combox_info");

  ASSERT_EQ(Program().Stop(), 0);
  StartProgramAgain();
  // The window is fitted to the screen once shown: click where it settles.
  ASSERT_TRUE(Eventually([&] {
    if (!Control("setbtn")) return false;
    const ScreenRect now = OnScreen("setbtn");
    return now.x == button.x && now.y == button.y;
  }));
  Click("setbtn");
  WaitForControl("setwnd_title");
  EXPECT_TRUE(Eventually([&] { return Control("setwnd_title")->text == "การตั้งค่า"; }));
  EXPECT_EQ(Control("Language_combox_info")->text, "ไทย");
}

TEST_F(Settings, AltF4ClosesTheSettingsWindowAndTheProgramGoesOn) {
  Start({.environment = {{"LANG", "en_US.UTF-8"}}});
  Click("setbtn");
  WaitForControl("Language_combox_info");
  ASSERT_TRUE(Eventually([&] { return Shown().WindowOfClass("SetWnd") != nullptr; }));

  Press("alt+F4");
  WaitForControlGone("Language_combox_info");
  EXPECT_TRUE(Eventually([&] { return !Shown().WindowOfClass("SetWnd"); }));
  EXPECT_TRUE(Program().Running()) << "the program quit";
  // The main window takes clicks again.
  Click("setbtn");
  WaitForControl("Language_combox_info");
}

}  // namespace
}  // namespace ostrel::acceptance
