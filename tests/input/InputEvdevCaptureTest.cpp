// Capture from the kernel's input devices, read from folders of recorded
// input_event streams, and the mapping of mouse buttons.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/input/EvdevInputCapture.h"
#include "platform/input/MouseRecordMapper.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// Builds one kernel input record with the seconds fixed at 12, so its time in milliseconds is
// 12000 plus usec / 1000; usec 1000 gives the 12001 that the keyboard test expects for its first
// item.
input_event Ev(unsigned type, unsigned code, int value, long usec = 0) {
  // Value-initialised, so every field not set below is zero.
  input_event e{};
  e.input_event_sec = 12;
  e.input_event_usec = usec;
  e.type = static_cast<__u16>(type);
  e.code = static_cast<__u16>(code);
  e.value = value;
  return e;
}

// A scratch directory standing in for the input-device folder; each instance gets its own, and the
// destructor deletes it with everything written into it.
class FakeInputFolder {
 public:
  FakeInputFolder() {
    // The process id and a per-process counter keep folders apart between fixtures in one run and
    // between test processes running side by side.
    path_ = std::filesystem::temp_directory_path() / ("evdev-" + std::to_string(getpid()) + "-" +
                                                      std::to_string(counter_++));
    std::filesystem::create_directories(path_);
  }
  ~FakeInputFolder() { std::filesystem::remove_all(path_); }
  // A device that reported these events; `extraBytes` of a cut-off record follow.
  void Device(const std::string& name, const std::vector<input_event>& events, std::size_t extraBytes = 0) {
    // The events are written as raw structures back to back, the layout of whole input_event
    // records; extraBytes bytes of 0x01 then leave a partial record at the end of the stream.
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(events.data()),
              static_cast<std::streamsize>(events.size() * sizeof(input_event)));
    out.write(std::string(extraBytes, '\x01').data(), static_cast<std::streamsize>(extraBytes));
  }
  // Creates a subdirectory, so a directory whose name looks like an event node can be checked not
  // to count as a device.
  void Folder(const std::string& name) { std::filesystem::create_directories(path_ / name); }
  std::string Path() const { return path_.string(); }

 private:
  // Shared by all instances; inline lets the static be defined inside the class.
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

// What the capture thread delivers, as "A+ A- L+ ..." per device order.
class Collected {
 public:
  // vkCode becomes a single character, so letter keys read as their capital letter and, as the
  // keyboard test expects, left Shift as the byte 0xA0.
  void Key(const KeyHookEvent& e) {
    Add(std::string(1, static_cast<char>(e.record.vkCode)) + (e.IsPress() ? "+" : "-"), e.record.time);
  }
  // Left, right and middle messages get their letters; any other message is taken as an extra
  // button and named X1 or X2 by ExtraButton().
  void Mouse(const MouseHookEvent& e) {
    std::string name;
    switch (e.message) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
        name = "L";
        break;
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
        name = "R";
        break;
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
        name = "M";
        break;
      default:
        name = e.ExtraButton() == XBUTTON1 ? "X1" : "X2";
    }
    // Only the four DOWN messages count as presses; every other message is recorded as a release.
    const bool down = e.message == WM_LBUTTONDOWN || e.message == WM_RBUTTONDOWN ||
                      e.message == WM_MBUTTONDOWN || e.message == WM_XBUTTONDOWN;
    // Kernel button events carry no pointer position, so every mouse event delivered here must say
    // so.
    EXPECT_FALSE(e.positionKnown);
    Add(name + (down ? "+" : "-"), e.record.time);
  }
  // Waits up to 5 s for at least count items and returns false on time-out, so an ASSERT on it
  // fails instead of hanging the test.
  bool WaitFor(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, 5s, [&] { return items_.size() >= count; });
  }
  // Returns a copy taken under the lock, since the capture thread may still be adding items.
  std::vector<std::string> Items() {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_;
  }
  std::vector<std::uint32_t> Times() {
    std::lock_guard<std::mutex> lock(mutex_);
    return times_;
  }

 private:
  // Name and time are appended under one lock, so index i of Items() and of Times() always belong
  // to the same event; waiters are woken after the lock is released.
  void Add(const std::string& item, std::uint32_t time) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      items_.push_back(item);
      times_.push_back(time);
    }
    changed_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> items_;
  std::vector<std::uint32_t> times_;
};

// Members are destroyed in reverse order of declaration, so capture_ is destroyed before the
// collected_ its callbacks write into.
class EvdevCapture : public ::testing::Test {
 protected:
  // Both callbacks feed collected_; folder is the directory whose event nodes the capture reads.
  EvdevInputCapture::StartResult Start(const std::string& folder) {
    return capture_.Start([this](const KeyHookEvent& e) { collected_.Key(e); },
                          [this](const MouseHookEvent& e) { collected_.Mouse(e); }, folder);
  }
  Collected collected_;
  EvdevInputCapture capture_;
};

// Of the nine records only the KEY records for A and Shift become items: the repeat (value 2)
// counts as a second press, while the scan-code, SYN, LED and KEY_UNKNOWN records give nothing.
TEST_F(EvdevCapture, KeyboardStreamGivesTheSameKeyRecordsAsTheXServer) {
  FakeInputFolder folder;
  // A held A repeats (value 2) before its release; Shift is a key too;
  // the LED and scan-code events of a keyboard are not keys.
  folder.Device("event2", {Ev(EV_MSC, MSC_SCAN, 0x70004), Ev(EV_KEY, KEY_A, 1, 1000), Ev(EV_SYN, SYN_REPORT, 0),
                           Ev(EV_KEY, KEY_A, 2, 250000), Ev(EV_KEY, KEY_A, 0, 300000),
                           Ev(EV_KEY, KEY_LEFTSHIFT, 1), Ev(EV_LED, LED_CAPSL, 1), Ev(EV_KEY, KEY_LEFTSHIFT, 0),
                           Ev(EV_KEY, KEY_UNKNOWN, 1)});
  ASSERT_EQ(Start(folder.Path()), EvdevInputCapture::StartResult::kStarted);
  ASSERT_TRUE(collected_.WaitFor(5));
  const std::vector<std::string> expected = {"A+", "A+", "A-", "\xA0+", "\xA0-"};
  EXPECT_EQ(collected_.Items(), expected);
  // Times are the device's, in milliseconds.
  EXPECT_EQ(collected_.Times()[0], 12001u);
  // Index 2 is A's release: 12 s and 300000 us make 12300 ms.
  EXPECT_EQ(collected_.Times()[2], 12300u);
}

// Twelve records give nine items: motion and wheel give none, BTN_SIDE and BTN_BACK both come out
// as X1, BTN_EXTRA and BTN_FORWARD as X2, and BTN_TASK gives nothing.
TEST_F(EvdevCapture, MouseStreamGivesButtonsAndLeavesMovementAndWheel) {
  FakeInputFolder folder;
  folder.Device("event5", {Ev(EV_KEY, BTN_LEFT, 1), Ev(EV_REL, REL_X, -3), Ev(EV_REL, REL_WHEEL, 1),
                           Ev(EV_KEY, BTN_LEFT, 0), Ev(EV_KEY, BTN_RIGHT, 1), Ev(EV_KEY, BTN_RIGHT, 0),
                           Ev(EV_KEY, BTN_MIDDLE, 1), Ev(EV_KEY, BTN_SIDE, 1), Ev(EV_KEY, BTN_EXTRA, 1),
                           Ev(EV_KEY, BTN_BACK, 0), Ev(EV_KEY, BTN_FORWARD, 0), Ev(EV_KEY, BTN_TASK, 1)},
                // a record cut off at the end of the stream is not read
                sizeof(input_event) / 2);
  ASSERT_EQ(Start(folder.Path()), EvdevInputCapture::StartResult::kStarted);
  ASSERT_TRUE(collected_.WaitFor(9));
  const std::vector<std::string> expected = {"L+", "L-", "R+", "R-", "M+", "X1+", "X2+", "X1-", "X2-"};
  EXPECT_EQ(collected_.Items(), expected);
}

// Only regular files whose names start with event count: mouse0, by-id and the directory event7
// are left out, and the paths come back joined to the folder.
TEST_F(EvdevCapture, OnlyReadableEventNodesAreDevices) {
  FakeInputFolder folder;
  folder.Device("event0", {Ev(EV_KEY, KEY_B, 1)});
  folder.Device("mouse0", {Ev(EV_KEY, KEY_C, 1)});  // the old mouse interface
  folder.Device("by-id", {});
  folder.Folder("event7");
  folder.Device("event1", {Ev(EV_KEY, KEY_D, 1)});
  const auto devices = EvdevInputCapture::ReadableDevices(folder.Path());
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0], folder.Path() + "/event0");
  EXPECT_EQ(devices[1], folder.Path() + "/event1");

  ASSERT_EQ(Start(folder.Path()), EvdevInputCapture::StartResult::kStarted);
  // A second Start while running answers kAlreadyRunning and leaves the two open devices as they
  // were.
  EXPECT_EQ(Start(folder.Path()), EvdevInputCapture::StartResult::kAlreadyRunning);
  EXPECT_EQ(capture_.DeviceCount(), 2u);
  ASSERT_TRUE(collected_.WaitFor(2));
  capture_.Stop();
  EXPECT_FALSE(capture_.IsRunning());
  auto items = collected_.Items();
  // The events of the two devices may arrive in either order, so the items are sorted before they
  // are compared.
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, (std::vector<std::string>{"B+", "D+"}));
}

TEST_F(EvdevCapture, NoReadableDeviceIsNotAvailable) {
  FakeInputFolder empty;
  empty.Device("js0", {});
  // js0 is not an event node, so the folder holds no device.
  EXPECT_FALSE(EvdevInputCapture::IsAvailable(empty.Path()));
  EXPECT_EQ(Start(empty.Path()), EvdevInputCapture::StartResult::kNotAvailable);
  // A folder that does not exist is also kNotAvailable, not an error.
  EXPECT_EQ(Start("/nonexistent/input"), EvdevInputCapture::StartResult::kNotAvailable);
  EXPECT_FALSE(capture_.IsRunning());
  capture_.Stop();  // harmless
}

// An X button number and the kernel code of the same button must map to the same message and
// extra-button value; only the X path carries a position.
TEST(MouseRecordMapping, ButtonsOfBothSourcesMeetInOneRecord) {
  struct Case {
    std::uint32_t xButton;
    std::uint32_t inputCode;
    std::uint32_t down;
    std::uint32_t up;
    std::uint16_t extra;
  };
  const Case cases[] = {
      {1, BTN_LEFT, WM_LBUTTONDOWN, WM_LBUTTONUP, 0},
      {2, BTN_MIDDLE, WM_MBUTTONDOWN, WM_MBUTTONUP, 0},
      {3, BTN_RIGHT, WM_RBUTTONDOWN, WM_RBUTTONUP, 0},
      {8, BTN_SIDE, WM_XBUTTONDOWN, WM_XBUTTONUP, XBUTTON1},
      {9, BTN_EXTRA, WM_XBUTTONDOWN, WM_XBUTTONUP, XBUTTON2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xButton);
    // A press of X button c.xButton at x 17, y 23; the checks below expect both coordinates back
    // in the record.
    const auto fromX = MouseRecordMapper::FromXButton(c.xButton, true, 17, 23, 5);
    // false is a release, so the up message is expected from the kernel side.
    const auto fromInput = MouseRecordMapper::FromInputCode(c.inputCode, false, 5);
    ASSERT_TRUE(fromX && fromInput);
    EXPECT_EQ(fromX->message, c.down);
    EXPECT_EQ(fromInput->message, c.up);
    EXPECT_EQ(fromX->ExtraButton(), c.extra);
    EXPECT_EQ(fromInput->ExtraButton(), c.extra);
    EXPECT_EQ(fromX->record.x, 17);
    EXPECT_EQ(fromX->record.y, 23);
    EXPECT_TRUE(fromX->positionKnown);
    EXPECT_FALSE(fromInput->positionKnown);
  }
  // The wheel is buttons 4-7 on X: no mouse-button message.
  for (std::uint32_t wheel : {4u, 5u, 6u, 7u, 0u, 10u})
    EXPECT_FALSE(MouseRecordMapper::FromXButton(wheel, true, 0, 0, 0)) << wheel;
  // A key code outside the five mapped buttons gives no record from the kernel side either.
  EXPECT_FALSE(MouseRecordMapper::FromInputCode(BTN_TOUCH, true, 0));
}

}  // namespace
}  // namespace ostrel
