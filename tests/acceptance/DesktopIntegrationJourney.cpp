// Ostrel as a desktop program: a device the user may not open yet, and a
// start in the background as the session's autostart entry starts it.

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
  // Both lines are drawn: the explanation in the secondary text colour, the
  // command in white on its raised field.
  EXPECT_GT(Pixels("no_device_text").Count(kSecondaryText, 40), 100);
  EXPECT_GT(Pixels("no_device_permission_command").Count(kText, 40), 100);
  EXPECT_NE(ProgramLog().find((tree.Dev() / "hidraw7").string() + ": Permission denied"), std::string::npos);

  // The user ran the command: the node opens now, and the keyboard arrives.
  node.RefuseOpen(0);
  WaitForControlGone("no_device_permission_command");
  EXPECT_TRUE(Eventually([&] {
    std::optional<ShownWindow> main = MainWindow();
    return main && main->Find("device_select_layout/device_select").size() == 1;
  }));
}
#endif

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
