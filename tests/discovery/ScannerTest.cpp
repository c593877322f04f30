// The scanning thread end to end: simulated devices in the test's private
// vhid directory, a headless main window receiving 3090, 3091 and the
// first-scan message.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "DeviceHostFixture.h"
#include "VirtualHidServer.h"
#include "devsim/ReportDescriptor.h"
#include "devsim/Simulator.h"
#include "platform/os/KnownFolders.h"
#include "platform/ui/CTabLayoutUI.h"

namespace ostrel::test {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// window->Count counts posted messages by id, and window->Slots lists their slot indices in the
// order they were posted.
constexpr UINT kArrived = DevicePageHost::kDeviceArrivedMessage;
constexpr UINT kRemoved = DevicePageHost::kDeviceRemovedMessage;

// Four top-level collections, all on the consumer page: collection 3 looks
// like the notification interface, collection 4 is no vendor collection.
std::vector<std::uint8_t> AllConsumerDescriptor() {
  std::vector<std::uint8_t> bytes;
  // The same collection bytes are repeated four times and differ only in the byte taken from id.
  for (std::uint8_t id = 1; id <= 4; ++id) {
    const std::uint8_t collection[] = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, id,   0x15, 0x00, 0x26,
                                       0xFF, 0x00, 0x75, 0x08, 0x95, 0x01, 0x09, 0x01, 0x81, 0x02, 0xC0};
    bytes.insert(bytes.end(), std::begin(collection), std::end(collection));
  }
  return bytes;
}

// Start creates the window and then starts scanning. Tests that replace the enumeration function
// call the two steps separately, so the replacement is in place before the first cycle.
class ScannerTest : public DeviceHostFixture {
 protected:
  void Start() {
    CreateWindow();
    window->host.StartScanning();
  }
  bool FirstScanSeen() { return window->Count(window->host.FirstScanMessage()) > 0; }
  devsim::Simulator simulator;
};

// A keyboard claims slot 0 for its command interface and slot 1 for its notification interface.
// Its page gets both channels connected and becomes the current page, and the no-device link is
// hidden.
TEST_F(ScannerTest, KeyboardClaimsItsTwoSlotsAndConnectsItsPage) {
  ASSERT_NE(simulator.Plug("keyboard"), nullptr);
  Start();
  ASSERT_TRUE(PumpUntil([&] { return window->Count(kArrived) == 2; }, milliseconds(3000)));
  // Collection 3 (notification, slot 1) comes before collection 4 (command, slot 0).
  EXPECT_THAT(window->Slots(kArrived), ElementsAre(1u, 0u));
  EXPECT_EQ(window->host.Slots().Slot(0).connected, 1);
  EXPECT_EQ(window->host.Slots().Slot(1).connected, 1);
  // One arrival line is logged for each claimed slot.
  EXPECT_EQ(CountLines("添加一个键盘设备"), 2);
  TestDevicePage* keyboard = PageOfType(1);
  ASSERT_NE(keyboard, nullptr);
  EXPECT_TRUE(keyboard->CommandChannel().IsConnected());
  EXPECT_TRUE(keyboard->NotificationChannel().IsConnected());
  EXPECT_EQ(window->host.CurrentPage(), keyboard);
  EXPECT_FALSE(window->GetPaintManager()->FindControl("No_device_Link")->IsVisible());
  // The mouse page stays disconnected.
  EXPECT_FALSE(PageOfType(2)->CommandChannel().IsConnected());
}

// notificationSlotClaimed is the state slot 1 is expected to end in for the case.
struct UnclaimedCase {
  const char* what;
  std::uint8_t interfaceNumber;
  bool allConsumer;
  bool notificationSlotClaimed;
};

// Keyboard ids on interface 2 match no row, because the keyboard rows require interface 1. With
// all four collections on the consumer page, collection 3 still matches the notification row and
// claims slot 1. Collection 4 matches nothing, so slot 0 stays free.
TEST_F(ScannerTest, InterfacesThatDoNotMatchAllSixValuesStayUnclaimed) {
  const UnclaimedCase cases[] = {
      {"keyboard ids on interface 2", 2, false, false},
      {"collection 4 on the consumer page", 1, true, true},
  };
  // Devices are described to the server directly, so each case can choose its own descriptor and
  // interface number.
  VirtualHidServer server(VirtualHidServer::DefaultDirectory());
  int plugged = 0;
  for (const UnclaimedCase& c : cases) {
    VirtualDescription description;
    description.interfaceNumber = c.interfaceNumber;
    if (c.allConsumer) {
      description.descriptor = AllConsumerDescriptor();
    } else {
      const auto keyboard = devsim::ReportDescriptor::For(devsim::CollectionLayout::kKeyboard);
      description.descriptor.assign(keyboard.begin(), keyboard.end());
    }
    // Each case plugs a device under its own name, so unplugging one case's device leaves no clash
    // with the next.
    const std::string name = "case" + std::to_string(plugged++);
    ASSERT_TRUE(server.Plug(name, description)) << c.what;
    // The window is started only once, after the first device is plugged, so the very first scan
    // already sees it.
    if (!window) Start();
    // Several complete cycles.
    PumpFor(milliseconds(350));
    EXPECT_EQ(window->host.Slots().Slot(0).connected, 0) << c.what;
    EXPECT_EQ(window->host.Slots().Slot(1).connected, c.notificationSlotClaimed ? 1 : 0) << c.what;
    EXPECT_FALSE(PageOfType(1)->CommandChannel().IsConnected()) << c.what;
    server.Unplug(name);
    // Waits for all slots to be freed, so the next case starts from an empty slot list. A timeout
    // here is not asserted.
    PumpUntil([&] { return window->host.Slots().Claimed().empty(); }, milliseconds(1000));
  }
}

// Unplugging posts one removal for each slot, in either order. The page loses its channels and its
// notification reader, and the no-device link reappears. Replugging claims the same two slots, in
// the same order as before.
TEST_F(ScannerTest, UnplugFreesEachSlotAndReplugClaimsTheSameSlots) {
  ASSERT_NE(simulator.Plug("keyboard"), nullptr);
  Start();
  ASSERT_TRUE(PumpUntil([&] { return window->Count(kArrived) == 2; }, milliseconds(3000)));
  ASSERT_TRUE(simulator.Unplug("keyboard").ok);
  // Within a few cycles.
  ASSERT_TRUE(PumpUntil([&] { return window->Count(kRemoved) == 2; }, milliseconds(1000)));
  EXPECT_THAT(window->Slots(kRemoved), UnorderedElementsAre(0u, 1u));
  EXPECT_TRUE(window->host.Slots().Claimed().empty());
  EXPECT_EQ(CountLines("删除一个键盘设备"), 2);
  TestDevicePage* keyboard = PageOfType(1);
  EXPECT_FALSE(keyboard->CommandChannel().IsConnected());
  EXPECT_FALSE(keyboard->NotificationReaderRunning());
  EXPECT_EQ(window->host.CurrentPage(), nullptr);
  EXPECT_TRUE(window->GetPaintManager()->FindControl("No_device_Link")->IsVisible());

  ASSERT_TRUE(simulator.Replug("keyboard").ok);
  ASSERT_TRUE(PumpUntil([&] { return window->Count(kArrived) == 4; }, milliseconds(3000)));
  const auto arrived = window->Slots(kArrived);
  // The first two arrivals belong to the first plug, so only the last two are compared.
  EXPECT_THAT(std::vector<WPARAM>(arrived.begin() + 2, arrived.end()), ElementsAre(1u, 0u));
  EXPECT_TRUE(keyboard->CommandChannel().IsConnected());
}

// The two keyboards report the same ids, so whichever is seen first takes both slots and the other
// finds none free. The 350 ms of cycles confirm that no third arrival follows.
TEST_F(ScannerTest, SecondIdenticalKeyboardIsIgnoredUntilTheFirstLeaves) {
  ASSERT_NE(simulator.Plug("keyboard"), nullptr);
  devsim::DeviceOptions second;
  second.name = "second";
  ASSERT_NE(simulator.Plug("keyboard", second), nullptr);
  Start();
  ASSERT_TRUE(PumpUntil([&] { return window->Count(kArrived) == 2; }, milliseconds(3000)));
  PumpFor(milliseconds(350));
  EXPECT_EQ(window->Count(kArrived), 2);
  const std::string firstPath = window->host.Slots().Slot(0).path;
  // Once the first one leaves, its slots go to the second.
  ASSERT_TRUE(simulator.Unplug(firstPath.find("#second#") != std::string::npos ? "second" : "keyboard").ok);
  ASSERT_TRUE(PumpUntil([&] { return window->Count(kArrived) == 4; }, milliseconds(3000)));
  EXPECT_EQ(window->Count(kRemoved), 2);
  // Slot 0 now holds the other keyboard's path.
  EXPECT_NE(window->host.Slots().Slot(0).path, firstPath);
}

TEST_F(ScannerTest, FirstScanMessageIsPostedOnceEvenWithNothingAttached) {
  Start();
  ASSERT_TRUE(PumpUntil([&] { return FirstScanSeen(); }, milliseconds(2000)));
  PumpFor(milliseconds(450));
  EXPECT_EQ(window->Count(window->host.FirstScanMessage()), 1);
  EXPECT_EQ(window->Count(kArrived), 0);
  // The first-scan message comes only once, even though at least three cycles have run by now.
  EXPECT_GE(window->host.Scanner().Cycles(), 3u);
}

TEST_F(ScannerTest, FailedEnumerationIsRetriedNextCycle) {
  ASSERT_NE(simulator.Plug("keyboard"), nullptr);
  CreateWindow();
  // Atomic because the enumeration function runs on the scanner thread while the test thread reads
  // the count.
  std::atomic<int> failures{0};
  // Returns false for the first three calls, then lists the real interfaces through HidLink.
  window->host.Scanner().SetEnumerateFunction([&failures](std::vector<std::string>& paths) {
    if (failures < 3) {
      ++failures;
      return false;
    }
    HidLink link;
    link.Enumerate();
    while (const char* path = link.NextPath()) paths.emplace_back(path);
    return true;
  });
  window->host.StartScanning();
  ASSERT_TRUE(PumpUntil([&] { return window->Count(kArrived) == 2; }, milliseconds(3000)));
  EXPECT_EQ(failures.load(), 3);
  // One retry line is logged for each failed enumeration.
  EXPECT_EQ(CountLines("枚举设备失败，下个周期重试"), 3);
  // The first complete pass is the first successful one.
  ASSERT_TRUE(PumpUntil([&] { return FirstScanSeen(); }, milliseconds(1000)));
  EXPECT_EQ(window->Count(window->host.FirstScanMessage()), 1);
  EXPECT_TRUE(window->host.Scanner().IsRunning());
}

// With a keyboard and a mouse connected, removing the current device's page calls the hiding
// callback once, with that page. The other connected page then becomes current, and the
// device_switch tab moves to its page index.
TEST_F(ScannerTest, RemovingTheSelectedDeviceSelectsAnotherConnectedOne) {
  ASSERT_NE(simulator.Plug("keyboard"), nullptr);
  ASSERT_NE(simulator.Plug("mouse"), nullptr);
  CreateWindow();
  std::vector<CZantroveUSBDevice*> hidden;
  window->host.SetSelectedEntryHiding([&](CZantroveUSBDevice* page) { hidden.push_back(page); });
  window->host.StartScanning();
  ASSERT_TRUE(PumpUntil([&] { return window->Count(kArrived) == 4; }, milliseconds(3000)));
  CZantroveUSBDevice* first = window->host.CurrentPage();
  ASSERT_NE(first, nullptr);
  // other is whichever of the two pages is not current.
  CZantroveUSBDevice* other = first == PageOfType(1) ? static_cast<CZantroveUSBDevice*>(PageOfType(2))
                                                     : static_cast<CZantroveUSBDevice*>(PageOfType(1));
  ASSERT_TRUE(simulator.Unplug(first == PageOfType(1) ? "keyboard" : "mouse").ok);
  ASSERT_TRUE(PumpUntil([&] { return window->Count(kRemoved) == 2; }, milliseconds(1000)));
  EXPECT_EQ(hidden, std::vector<CZantroveUSBDevice*>{first});
  EXPECT_EQ(window->host.CurrentPage(), other);
  EXPECT_FALSE(window->GetPaintManager()->FindControl("No_device_Link")->IsVisible());
  auto* deviceSwitch = static_cast<CTabLayoutUI*>(
      window->GetPaintManager()->FindControl("device_switch")->GetInterface("TabLayout"));
  EXPECT_EQ(deviceSwitch->GetCurSel(), window->host.EntryOf(other)->pageIndex);
}

// Once the keyboard and mouse hold their four slots, the only free slots left are ones no device
// can claim, so listing stops. Freeing a keyboard slot restarts it.
TEST_F(ScannerTest, ListsTheInterfacesOnlyWhileADeviceCouldClaimASlot) {
  ASSERT_NE(simulator.Plug("keyboard"), nullptr);
  ASSERT_NE(simulator.Plug("mouse"), nullptr);
  CreateWindow();
  std::atomic<int> listings{0};
  window->host.Scanner().SetEnumerateFunction([&listings](std::vector<std::string>& paths) {
    ++listings;
    HidLink link;
    link.Enumerate();
    while (const char* path = link.NextPath()) paths.emplace_back(path);
    return true;
  });
  window->host.StartScanning();
  ASSERT_TRUE(PumpUntil([&] { return window->Count(kArrived) == 4; }, milliseconds(3000)));
  const int afterClaims = listings.load();
  PumpFor(milliseconds(350));
  EXPECT_EQ(listings.load(), afterClaims);
  // A free keyboard slot starts the listing again.
  ASSERT_TRUE(simulator.Unplug("keyboard").ok);
  // Requires at least two new listings, so listing has resumed across cycles rather than in one
  // pass.
  ASSERT_TRUE(PumpUntil([&] { return listings.load() > afterClaims + 1; }, milliseconds(1000)));
}

TEST_F(ScannerTest, StoppingEndsTheScannerWithItsTexts) {
  ASSERT_NE(simulator.Plug("mouse"), nullptr);
  Start();
  ASSERT_TRUE(PumpUntil([&] { return window->Count(kArrived) == 2; }, milliseconds(3000)));
  // The mouse claims slot 3 for its notification interface before slot 2 for its command
  // interface.
  EXPECT_THAT(window->Slots(kArrived), ElementsAre(3u, 2u));
  // StopWorkers stops the scanner and the other worker threads. Each logs its exit line, and no
  // timeout line appears.
  window->host.StopWorkers();
  EXPECT_FALSE(window->host.Scanner().IsRunning());
  EXPECT_TRUE(SawLine("抓取设备线程设定退出"));
  EXPECT_TRUE(SawLine("同步灯光线程设定退出"));
  EXPECT_TRUE(SawLine("MS设备同步线程设定退出"));
  EXPECT_TRUE(SawLine("线程退出：：对象处于激发状态"));
  EXPECT_FALSE(SawLine("超时"));
}

}  // namespace
}  // namespace ostrel::test

namespace ostrel::test {
namespace {

// The catalogue has no ids for the mouse pad and the headset: the user's
// device-support file gives them, read when the window creates its pages.
class SupportFileTest : public ScannerTest {
 protected:
  // Both devices are plugged before Start, so the first scan sees them.
  void PlugPadAndHeadset() {
    ASSERT_NE(simulator.Plug("mousepad"), nullptr);
    ASSERT_NE(simulator.Plug("headset"), nullptr);
  }
};

// The file is written under ConfigHome()/Kestrane before Start, because it is read when the window
// creates its pages. Its ids are decimal, so 8192 is the 0x2000 checked below.
TEST_F(SupportFileTest, PadAndHeadsetArriveWithTheirIdsFromTheFile) {
  PlugPadAndHeadset();
  const std::filesystem::path folder = std::filesystem::path(ConfigHome()) / "Kestrane";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "devices.json")
      << R"({"devices": [{"model": "mousepad", "vendor_id": 12815, "product_id": 8192},
                          {"model": "headset", "vendor_id": 12815, "product_id": 12288}]})";
  Start();
  // The pad's command and notification interfaces, the headset's one.
  ASSERT_TRUE(PumpUntil([&] { return window->Count(kArrived) == 3; }, milliseconds(3000)));
  TestDevicePage* pad = PageOfType(3);
  TestDevicePage* headset = PageOfType(7);
  ASSERT_NE(pad, nullptr);
  ASSERT_NE(headset, nullptr);
  EXPECT_TRUE(pad->CommandChannel().IsConnected());
  EXPECT_TRUE(pad->NotificationChannel().IsConnected());
  EXPECT_TRUE(headset->CommandChannel().IsConnected());
  EXPECT_EQ(pad->GetInterfaceRow().productId, 0x2000);
  EXPECT_EQ(CountLines("添加一个鼠标垫设备"), 3);

  // Unplugged and plugged again, the pad takes the same slots.
  ASSERT_TRUE(simulator.Unplug("mousepad"));
  // The pad's two slots post two removals. After the replug, the total reaches five arrivals.
  ASSERT_TRUE(PumpUntil([&] { return window->Count(kRemoved) == 2; }, milliseconds(3000)));
  EXPECT_FALSE(pad->CommandChannel().IsConnected());
  ASSERT_TRUE(simulator.Replug("mousepad"));
  ASSERT_TRUE(PumpUntil([&] { return window->Count(kArrived) == 5; }, milliseconds(3000)));
  EXPECT_TRUE(pad->CommandChannel().IsConnected());
}

// Without the file, the pad and headset rows keep vendor id 0 and match no device. Nothing
// arrives, even after the first full scan.
TEST_F(SupportFileTest, WithoutTheFileTheyStayUnclaimed) {
  PlugPadAndHeadset();
  Start();
  ASSERT_TRUE(PumpUntil([&] { return FirstScanSeen(); }, milliseconds(3000)));
  PumpFor(milliseconds(300));
  EXPECT_EQ(window->Count(kArrived), 0);
  EXPECT_FALSE(PageOfType(3)->CommandChannel().IsConnected());
}

}  // namespace
}  // namespace ostrel::test
