// The main window with the device pages and a simulated mouse: plugging it
// in shows its entry and hides "No_device_Link"; unplugging brings the panel
// back. Layouts the skin lacks are the smallest the page host accepts.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "controls/CDeviceOptionUI.h"
#include "devicelink/DeviceAccessRule.h"
#include "devices/CZantroveUSBDevice.h"
#include "devsim/ReportDescriptor.h"
#include "devsim/Simulator.h"
#include "platform/hid/HidPlatform.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CControlUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/WindowApi.h"
#include "shell/CMainWnd.h"
#include "shell/CommandLine.h"
#include "support/FakeHidrawTree.h"
#ifdef OSTREL_HID_HAVE_FUSE
#include "support/FuseHidrawNode.h"
#endif
#include "support/MessagePump.h"
#include "support/TestEnvironment.h"
#include "support/WindowStage.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// Only what the skin does not carry yet.
void Write(const fs::path& path, const char* text) {
  // Writes only when the file is missing, so a layout the skin carries always wins.
  if (fs::exists(path)) return;
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

class MainWndDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The skin is copied from the source tree into the test root, so the Writes below never change
    // the source.
    const char* source = std::getenv("OSTREL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    skin = test::TestRoot() / "skin";
    fs::copy(fs::path(source) / "skin", skin, fs::copy_options::recursive);
    Write(skin / "XML/CustomControlXML/MpDevicePower.xml", "<Window><MpDevicePower/></Window>");
    Write(skin / "XML/CustomControlXML/DeviceOption.xml",
          "<Window><DeviceOption width=\"120\"><Option name=\"device_select\" width=\"80\"/>"
          "<CheckBox name=\"synchro_device_select\" width=\"20\"/><Label name=\"device_select_name\"/>"
          "</DeviceOption></Window>");
    // One page layout per device kind, each a CZantroveUSBDevice holding a DeviceProfile.
    for (const char* page : {"mousedevice", "keyboarddevice", "mousepaddevice", "hs6533device"})
      Write(skin / "XML/DeviceXml" / (std::string(page) + ".xml"),
            "<Window><CZantroveUSBDevice><DeviceProfile/></CZantroveUSBDevice></Window>");

    ASSERT_TRUE(stage.Begin(skin.string(), false));
  }
  void TearDown() override {
    // End receives the window's handle, or null when the test never created one; the window object
    // is released after.
    stage.End(window ? window->GetHWND() : nullptr);
    window.reset();
  }

  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    // Pumps messages every 5 ms until done holds or the limit, 5 s by default, passes.
    return test::PumpMessagesUntil(done, limit, 5ms);
  }
  CControlUI* Find(const char* name) { return window->GetPaintManager()->FindControl(name); }
  // Counts entries whose entry control exists and is visible.
  int VisibleEntries() {
    int n = 0;
    for (const auto& e : window->Devices().Entries())
      if (e.entry && e.entry->IsVisible()) ++n;
    return n;
  }

  fs::path skin;
  test::WindowStage stage;
  std::unique_ptr<CMainWnd> window;
};

TEST_F(MainWndDevicesTest, APluggedMouseShowsItsEntryAndUnpluggingBringsTheNoDevicePanelBack) {
  devsim::Simulator simulator;
  window = std::make_unique<CMainWnd>();
  ASSERT_NE(window->Create(nullptr, "Kestrane", 0x96CA0000, 0, 0, 0, 800, 572), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(window->GetHWND()); }));
  // All four entries exist from the start, but with nothing plugged in none is visible and there
  // is no current page.
  ASSERT_EQ(window->Devices().Entries().size(), 4u);
  EXPECT_EQ(VisibleEntries(), 0);
  EXPECT_TRUE(Find("No_device_Link")->IsVisible());
  EXPECT_EQ(window->CurrentPage(), nullptr);

  // Plugging the simulated mouse shows exactly one entry, hides No_device_Link and opens a page of
  // device type 2.
  ASSERT_NE(simulator.Plug("mouse"), nullptr);
  EXPECT_TRUE(PumpUntil([&] { return VisibleEntries() == 1; }));
  EXPECT_FALSE(Find("No_device_Link")->IsVisible());
  ASSERT_NE(window->CurrentPage(), nullptr);
  EXPECT_EQ(window->CurrentPage()->GetDeviceType(), 2);
  // The page's profile panel is the one the profile buttons reach.
  EXPECT_NE(window->CurrentProfilePanel(), nullptr);
  EXPECT_TRUE(IsWindowVisible(window->GetHWND()));

  ASSERT_TRUE(simulator.Unplug("mouse").ok);
  // Unplugging hides the entry again and clears both the page and its profile panel.
  EXPECT_TRUE(PumpUntil([&] { return VisibleEntries() == 0; }));
  EXPECT_TRUE(Find("No_device_Link")->IsVisible());
  EXPECT_EQ(window->CurrentPage(), nullptr);
  EXPECT_EQ(window->CurrentProfilePanel(), nullptr);
}

#ifdef OSTREL_HID_HAVE_FUSE
// A keyboard whose hidraw node this user may not open (no device rule): the
// no-device panel says so, with the one command that installs the rule, and
// the log names the node; when the device goes, the panel is the plain one again.
TEST_F(MainWndDevicesTest, ASupportedNodeThisUserMayNotOpenShowsThePermissionHelp) {
  test::FakeHidrawTree tree;
  // The simulated keyboard's interface 1: consumer collection 3, vendor collection 4.
  const auto descriptor = devsim::ReportDescriptor::For(devsim::CollectionLayout::kKeyboard);
  const std::vector<std::uint8_t> keyboard(descriptor.begin(), descriptor.end());
  tree.Add({"hidraw5", "0003:320F:511E.0009", 3, 0x320F, 0x511E, 1, 0x0105, keyboard}, false);
  test::FuseHidrawNode node(tree.Dev(), "hidraw5");
  std::string why;
  // Skips with the reason when the FUSE node cannot start here.
  if (!node.Start(&why)) GTEST_SKIP() << why;
  // The node exists but every open fails with EACCES, as with a node this user may not open.
  node.RefuseOpen(EACCES);
  // HID discovery reads the fake sysfs and dev trees; the roots are set back to empty at the end.
  HidPlatform::SetRootsForTesting(tree.Sys().string(), tree.Dev().string());
  std::vector<std::string> lines;
  // Gathers every debug log line so the test can look for the node's path.
  SetDebugSink([&](std::string_view line) { lines.emplace_back(line); });

  window = std::make_unique<CMainWnd>();
  ASSERT_NE(window->Create(nullptr, "Kestrane", 0x96CA0000, 0, 0, 0, 800, 572), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(window->GetHWND()); }));
  // The permission help appears inside the no-device panel, which stays visible, while no entry
  // shows.
  EXPECT_TRUE(PumpUntil([&] { return Find("no_device_permission")->IsVisible(); }));
  EXPECT_TRUE(Find("No_device_Link")->IsVisible());
  EXPECT_EQ(VisibleEntries(), 0);
  EXPECT_EQ(Find("no_device_text")->GetText().str(),
            CResourceManager::GetInstance()->GetText("no_device_permission_text").str());
  // The command shown must equal the rule install command built from this program's own command
  // line.
  EXPECT_EQ(Find("no_device_permission_command")->GetText().str(),
            DeviceAccessRule::InstallCommand(CommandLine::ProgramCommand()));
  const std::string devNode = (tree.Dev() / "hidraw5").string();
  bool named = false;
  // Some log line must contain the node's full path followed by ": Permission denied".
  for (const std::string& line : lines)
    named = named || line.find(devNode + ": Permission denied") != std::string::npos;
  EXPECT_TRUE(named) << "no log line names " << devNode;

  // The device goes: nothing is denied any more.
  tree.Remove("hidraw5");
  // Once the node is gone the help is hidden, and the panel text is the plain no-device text
  // again.
  EXPECT_TRUE(PumpUntil([&] { return !Find("no_device_permission")->IsVisible(); }));
  EXPECT_EQ(Find("no_device_text")->GetText().str(),
            CResourceManager::GetInstance()->GetText("no_device_text").str());
  EXPECT_TRUE(Find("No_device_Link")->IsVisible());
  // The sink and the roots are restored so they do not reach later tests.
  SetDebugSink({});
  HidPlatform::SetRootsForTesting("", "");
}
#endif

}  // namespace
}  // namespace ostrel
