// Ostrel as a desktop program: a device the user may not open yet, starting
// with the session from the tray menu, and a start in the background.

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "devsim/ModelCatalogue.h"
#include "devsim/ReportDescriptor.h"
#include "harness/Journey.h"
#include "support/FakeHidrawTree.h"
#include "support/TestEnvironment.h"
#ifdef OSTREL_HID_HAVE_FUSE
#include "support/FuseHidrawNode.h"
#endif

namespace ostrel::acceptance {
namespace {

using DesktopIntegration = Journey;

constexpr Rgb kText = 0xFFFFFF;
constexpr Rgb kSecondaryText = 0x9AA3AD;

std::filesystem::path AutostartFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  return std::filesystem::path(config ? config : "") / "autostart" / "com.tavix.Ostrel.desktop";
}

// Light pixels in the check mark's place, left of the item's text.
int CheckMarkPixels(const Image& item) {
  int count = 0;
  for (int y = 0; y < item.Height(); ++y)
    for (int x = 0; x < std::min(item.Width(), 24); ++x)
      count += Image::Near(item.At(x, y), kText, 80) ? 1 : 0;
  return count;
}

std::string ExecLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Exec=", 0) == 0) return line.substr(5);
  return "";
}

#ifdef OSTREL_HID_HAVE_FUSE
// A keyboard is plugged in but its hidraw node refuses this user (no device
// rule): instead of an empty page the user reads why, with the command that
// installs the rule, and the log names the node. Once the rule is in place
// the keyboard comes in.
TEST_F(DesktopIntegration, AKeyboardTheUserMayNotOpenShowsTheCommandThatInstallsTheRule) {
  test::FakeHidrawTree tree(test::TestRoot() / "hidraw");
  const auto descriptor = devsim::ReportDescriptor::For(devsim::CollectionLayout::kKeyboard);
  tree.Add({"hidraw7", "0003:320F:511E.0031", 3, 0x320F, 0x511E, 1, 0x0105,
            std::vector<std::uint8_t>(descriptor.begin(), descriptor.end())},
           false);
  test::FuseHidrawNode node(tree.Dev(), "hidraw7");
  std::string why;
  if (!node.Start(&why)) GTEST_SKIP() << why;
  node.RefuseOpen(EACCES);

  Start({.environment = {{"OSTREL_HIDRAW_ROOT", tree.Root().string()}}});
  const ShownControl command = WaitForControl("No_device_Link/no_device_permission_command");
  EXPECT_NE(command.text.find("--print-udev-rules | sudo tee /etc/udev/rules.d/70-ostrel.rules"),
            std::string::npos)
      << command.text;
  EXPECT_NE(command.text.find(std::filesystem::canonical(OSTREL_APP_EXE).string()), std::string::npos)
      << command.text;
  WaitForText(
      "no_device_text",
      "A Tavix device is connected, but Ostrel may not open it. Run this command once in a terminal:");
  // Both lines are drawn (once the window has painted what it describes):
  // the explanation in the secondary text colour, the command in white on
  // its raised field.
  EXPECT_TRUE(Eventually([&] { return Pixels("no_device_text").Count(kSecondaryText, 40) > 100; }));
  EXPECT_TRUE(Eventually([&] { return Pixels("no_device_permission_command").Count(kText, 40) > 100; }));
  EXPECT_TRUE(Eventually([&] {
    return ProgramLog().find((tree.Dev() / "hidraw7").string() + ": Permission denied") != std::string::npos;
  }));

  // The user ran the command: the node opens now, and the keyboard arrives.
  node.RefuseOpen(0);
  WaitForControlGone("no_device_permission_command");
  EXPECT_TRUE(Eventually([&] {
    std::optional<ShownWindow> main = MainWindow();
    return main && main->Find("device_select_layout/device_select").size() == 1;
  }));
}
#endif

// "Start with the session" in the tray menu writes an autostart entry that
// starts this program in the background; choosing it again removes it.
TEST_F(DesktopIntegration, StartingWithTheSessionIsAChoiceInTheTrayMenu) {
  Start({.bus = SessionBus::PrivateWithTrayHost});
  ASSERT_FALSE(std::filesystem::exists(AutostartFile()));
  // The start is over (Start waited for the first scan's note): the window
  // is in front (its activation would otherwise take the focus from the menu).
  ASSERT_TRUE(Eventually([&] {
    std::optional<ShownWindow> main = MainWindow();
    return main && Screen().FocusedTopLevel() == main->native;
  }));

  RightClickTrayIcon();
  WaitForControl("autostart_menu");
  EXPECT_EQ(CheckMarkPixels(Pixels("autostart_menu")), 0);
  Click("autostart_menu");
  ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(AutostartFile()); }));
  EXPECT_EQ(ExecLine(AutostartFile()), std::filesystem::canonical(OSTREL_APP_EXE).string() + " --background");
  WaitForControlGone("autostart_menu");

  // The menu shows the choice checked: a mark left of its text.
  RightClickTrayIcon();
  WaitForControl("autostart_menu");
  EXPECT_TRUE(Eventually([&] { return CheckMarkPixels(Pixels("autostart_menu")) > 5; }));
  Click("autostart_menu");
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(AutostartFile()); }));
  EXPECT_TRUE(Program().Running());
}

// Started as the autostart entry starts it: the program runs in the tray
// and reads the mouse, without bringing up its window; a click on the tray
// icon shows the window.
TEST_F(DesktopIntegration, StartedInTheBackgroundItStaysInTheTrayUntilAsked) {
  Start({.devices = {"mouse"},
         .bus = SessionBus::PrivateWithTrayHost,
         .arguments = {"--background"},
         .waitForWindow = false});
  EXPECT_TRUE(Throughout([&] { return !MainWindow().has_value(); }, Scaled(std::chrono::milliseconds(2000))));
  EXPECT_TRUE(Program().Running());

  ClickTrayIcon();
  EXPECT_TRUE(Eventually([&] {
    std::optional<ShownWindow> main = MainWindow();
    return main && Screen().WindowState(main->native).viewable &&
           main->Find("device_select_layout/device_select").size() == 1;
  }));
}

}  // namespace
}  // namespace ostrel::acceptance
