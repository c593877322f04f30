// The hook of macro recording: which source it reads, the messages it sends
// the window for each mode, and what Uninstall ends.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <linux/input.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "XvfbServer.h"
#include "macros/CDeviceHook.h"
#include "macros/HookMessages.h"
#include "platform/input/XRecordKeyCapture.h"
#include "platform/ui/CMessageLoop.h"
#include "platform/ui/CWindowWnd.h"
#include "platform/ui/WindowApi.h"
#include "support/MessagePump.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// One hook message as the test window saw it; only the record that matches the message kind is
// filled, and the other stays value-initialized. Both records are copied by value so the test can
// read them after HandleMessage has returned, without keeping lParam.
struct Received {
  UINT message;
  WPARAM wParam;
  KeyboardHookRecord key;
  MouseHookRecord mouse;
};

// The main window's part: delivery on the window thread, the hook messages
// kept with a copy of their record.
class HookWindow : public CWindowWnd {
 public:
  // Only a reference is kept, so the hook must outlive the window.
  explicit HookWindow(CDeviceHook& hook) : hook_(hook) {}
  // Zero position, size and style; the result is true only when Create returns a handle.
  bool CreateHidden() { return Create(nullptr, "HookTest", 0, 0, 0, 0, 0, 0) != nullptr; }
  // Hook messages in the order the window handled them.
  std::vector<Received> received;

 protected:
  const char* GetWindowClassName() const override { return "HookTest"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    // On the hook's delivery message, DeliverPending runs on this window's thread. The message is
    // consumed here and never reaches DefWindowProc.
    if (uMsg == CDeviceHook::kDeliveryMessage) {
      hook_.DeliverPending();
      return 0;
    }
    // A nonzero mode marks a keyboard hook message; lParam is then read as a KeyboardHookRecord
    // and copied, and the mouse record is left empty.
    if (HookMessages::ModeOfKeyboardMessage(uMsg) != 0) {
      received.push_back({uMsg, wParam, *reinterpret_cast<const KeyboardHookRecord*>(lParam), {}});
      return 0;
    }
    // The same for mouse hook messages, with lParam read as a MouseHookRecord.
    if (HookMessages::ModeOfMouseMessage(uMsg) != 0) {
      received.push_back({uMsg, wParam, {}, *reinterpret_cast<const MouseHookRecord*>(lParam)});
      return 0;
    }
    return DefWindowProc(m_hWnd, uMsg, wParam, lParam);
  }
  // Left empty: the test's unique_ptr owns and destroys the window object.
  void OnFinalMessage(HWND) override {}

 private:
  CDeviceHook& hook_;
};

class DeviceHookTest : public ::testing::Test {
 protected:
  // Each test attaches the message loop to its own thread, and TearDown resets it so no window or
  // queued message carries into the next test.
  void SetUp() override { CMessageLoop::Instance().AttachCurrentThread(); }
  void TearDown() override { CMessageLoop::Instance().Reset(); }

  // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT; a failed
  // Create is recorded and the window is still returned.
  std::unique_ptr<HookWindow> Window(CDeviceHook& hook) {
    auto window = std::make_unique<HookWindow>(hook);
    EXPECT_TRUE(window->CreateHidden());
    return window;
  }
  // Pumps this thread's messages until done holds, giving up after ten seconds.
  static bool Until(const std::function<bool()>& done) { return test::PumpMessagesUntil(done, 10s); }
};

// A folder of recorded input devices.
class FakeInputFolder {
 public:
  // The process id in the folder name keeps test processes that run at the same time from sharing
  // device files.
  FakeInputFolder() : path_(std::filesystem::temp_directory_path() / ("hook-input-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  // Removes the folder together with every device file written into it.
  ~FakeInputFolder() { std::filesystem::remove_all(path_); }
  // Writes the events back to back as raw input_event structs, the binary layout the hook reads
  // from a device. Opening without append truncates, so writing the same name again replaces the
  // stream.
  void Device(const std::string& name, const std::vector<input_event>& events) {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(events.data()),
              static_cast<std::streamsize>(events.size() * sizeof(input_event)));
  }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Builds an event with a zeroed timestamp; type and code are narrowed to the 16-bit fields of
// input_event.
input_event Ev(unsigned type, unsigned code, int value) {
  input_event e{};
  e.type = static_cast<__u16>(type);
  e.code = static_cast<__u16>(code);
  e.value = value;
  return e;
}

TEST_F(DeviceHookTest, RecordingModesSendKeysAndButtonsFromInputDevices) {
  FakeInputFolder folder;
  // Value 1 is a press and 0 a release. The EV_SYN and EV_REL events bring no message, so the
  // seven events give exactly four: key down, key up, left down and left up.
  folder.Device("event0", {Ev(EV_KEY, KEY_A, 1), Ev(EV_SYN, 0, 0), Ev(EV_KEY, KEY_A, 0), Ev(EV_SYN, 0, 0),
                           Ev(EV_KEY, BTN_LEFT, 1), Ev(EV_REL, REL_X, 5), Ev(EV_KEY, BTN_LEFT, 0)});
  // With useXServer false, only the folder of input devices can be the source.
  CDeviceHook hook({.display = {}, .inputFolder = folder.Path(), .useXServer = false});
  auto window = Window(hook);
  // The two flags select keyboard and mouse capture: the table test below shows lowLevel false
  // drops the key message and library false drops the mouse one.
  ASSERT_TRUE(hook.Install(hook_mode::kMacroBefore, window->GetHWND(), true, true));
  EXPECT_EQ(hook.ActiveSource(), CDeviceHook::Source::kInputDevices);
  // Reading input devices does not hold the keyboard; the X server source does, as the X test
  // below shows.
  EXPECT_FALSE(hook.KeyboardHeld());
  // Waits for four, and the exact size check below proves no fifth message arrived with them.
  ASSERT_TRUE(Until([&] { return window->received.size() >= 4; }));

  // kMacroBefore uses the PREVIOUS-named messages; RegisterWindowMessage gives the same id for the
  // same name, so the ids can be compared.
  const UINT keyMessage = RegisterWindowMessage("WM_HOOK_KEY_KBMACROPREVIOUS_MSG");
  const UINT mouseMessage = RegisterWindowMessage("WM_HOOK_KEY_MSMACROPREVIOUS_MSG");
  const auto& r = window->received;
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].message, keyMessage);
  EXPECT_EQ(r[0].wParam, WM_KEYDOWN);
  // KEY_A must arrive with scan code 0x1E in the record.
  EXPECT_EQ(r[0].key.scanCode, 0x1Eu);
  EXPECT_EQ(r[1].wParam, WM_KEYUP);
  EXPECT_EQ(r[2].message, mouseMessage);
  EXPECT_EQ(r[2].wParam, WM_LBUTTONDOWN);
  EXPECT_EQ(r[3].wParam, WM_LBUTTONUP);
  // The position is where the window system has the cursor.
  POINT cursor;
  GetCursorPos(&cursor);
  // The REL_X motion of 5 is not added to the reported point, which is the cursor position itself.
  EXPECT_EQ(r[2].mouse.x, cursor.x);
  EXPECT_EQ(r[2].mouse.y, cursor.y);
}

TEST_F(DeviceHookTest, ModesSendTheirOwnMessagesOrNone) {
  struct Case {
    int mode;
    bool lowLevel, library;
    const char* keyMessage;
    const char* mouseMessage;
  };
  // Each case gives the messages one Install must send for the two-event stream; a null name means
  // that kind sends nothing. kSingleKey and kMouseMacro send only a keyboard-kind message.
  const Case cases[] = {
      {hook_mode::kMacroAppend, true, true, "WM_HOOK_KEY_KBMACRO_MSG", "WM_HOOK_KEY_MSMACRO_MSG"},
      {hook_mode::kMacroAfter, true, true, "WM_HOOK_KEY_KBMACROLATER_MSG", "WM_HOOK_KEY_MSMACROLATER_MSG"},
      {hook_mode::kMacroReplace, true, true, "WM_HOOK_KEY_KBMACROSINGLE_MSG", "WM_HOOK_KEY_MSMACROSINGLE_MSG"},
      {hook_mode::kSingleKey, true, true, "WM_HOOK_KEY_SINGLEKEY_MSG", nullptr},
      {hook_mode::kMouseMacro, true, true, "WM_HOOK_MOU_KBMACRO_MSG", nullptr},
      {hook_mode::kMacroAppend, false, true, nullptr, "WM_HOOK_KEY_MSMACRO_MSG"},
      {hook_mode::kMacroAppend, true, false, "WM_HOOK_KEY_KBMACRO_MSG", nullptr},
      {3, true, true, nullptr, nullptr},  // not one bit: nothing is sent
  };
  FakeInputFolder folder;
  // A Z press and a right-button press with no EV_SYN between them: at most one key and one mouse
  // message.
  folder.Device("event3", {Ev(EV_KEY, KEY_Z, 1), Ev(EV_KEY, BTN_RIGHT, 1)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // A fresh hook and window for each case, so no message from an earlier case is counted.
    CDeviceHook hook({.display = {}, .inputFolder = folder.Path(), .useXServer = false});
    auto window = Window(hook);
    ASSERT_TRUE(hook.Install(c.mode, window->GetHWND(), c.lowLevel, c.library));
    // For example, the first case expects 1 + 1 = 2, kSingleKey 1 + 0 = 1, and mode 3 gives 0.
    const std::size_t expected = (c.keyMessage ? 1 : 0) + (c.mouseMessage ? 1 : 0);
    // The stream is read through once; then nothing more comes.
    test::PumpMessagesUntil([&] { return window->received.size() > expected; }, 300ms);
    // The wait above normally runs out its 300 ms; a surplus message would make the size exceed
    // expected.
    ASSERT_EQ(window->received.size(), expected);
    std::size_t i = 0;
    if (c.keyMessage) {
      // The key message comes first, in the stream's order.
      EXPECT_EQ(window->received[i++].message, RegisterWindowMessage(c.keyMessage));
    }
    if (c.mouseMessage) {
      EXPECT_EQ(window->received[i].message, RegisterWindowMessage(c.mouseMessage));
      EXPECT_EQ(window->received[i].wParam, WM_RBUTTONDOWN);
    }
  }
}

TEST_F(DeviceHookTest, WithoutAnySourceNothingIsInstalled) {
  // An unreachable display and a missing folder leave no source at all.
  CDeviceHook hook({.display = ":65000", .inputFolder = "/nonexistent/input"});
  auto window = Window(hook);
  EXPECT_FALSE(hook.Install(hook_mode::kMacroAppend, window->GetHWND(), true, true));
  EXPECT_FALSE(hook.IsInstalled());
  EXPECT_EQ(hook.ActiveSource(), CDeviceHook::Source::kNone);
  // Neither keys nor buttons asked for is no capture either.
  FakeInputFolder folder;
  folder.Device("event0", {Ev(EV_KEY, KEY_A, 1)});
  // Here a readable device exists, and Install still refuses because neither keys nor buttons were
  // asked for.
  CDeviceHook other({.display = {}, .inputFolder = folder.Path(), .useXServer = false});
  EXPECT_FALSE(other.Install(hook_mode::kMacroAppend, window->GetHWND(), false, false));
}

class DeviceHookOnX : public DeviceHookTest {
 protected:
  // Each test is skipped unless Xvfb started, its server offers RECORD and xdotool runs; server_
  // is constructed before SetUp.
  void SetUp() override {
    DeviceHookTest::SetUp();
    if (server_.Display().empty()) GTEST_SKIP() << "Xvfb cannot start here";
    if (!XRecordKeyCapture::IsAvailable(server_.Display())) GTEST_SKIP() << "the X server has no RECORD";
    if (!server_.XdoTool("version")) GTEST_SKIP() << "xdotool is not installed";
  }
  test::XvfbServer server_;
};

// Without useXServer false, the X server wins over a readable folder, and that source holds the
// keyboard.
TEST_F(DeviceHookOnX, TheXServerIsPreferredAndTheKeyboardIsHeldUntilUninstall) {
  FakeInputFolder folder;
  folder.Device("event0", {Ev(EV_KEY, KEY_Q, 1)});
  CDeviceHook hook({.display = server_.Display(), .inputFolder = folder.Path()});
  auto window = Window(hook);
  ASSERT_TRUE(hook.Install(hook_mode::kMacroAppend, window->GetHWND(), true, true));
  EXPECT_EQ(hook.ActiveSource(), CDeviceHook::Source::kXServer);
  EXPECT_TRUE(hook.KeyboardHeld());

  // mousemove places the pointer, "key x" gives down and up, and "click 3" gives right down and
  // up: four messages. The reported point is the 40, 30 of the mousemove, and x arrives with scan
  // code 0x2D.
  ASSERT_TRUE(server_.XdoTool("mousemove 40 30 key x click 3"));
  ASSERT_TRUE(Until([&] { return window->received.size() >= 4; }));
  const auto& r = window->received;
  EXPECT_EQ(r[0].message, RegisterWindowMessage("WM_HOOK_KEY_KBMACRO_MSG"));
  EXPECT_EQ(r[0].key.scanCode, 0x2Du);
  EXPECT_EQ(r[2].message, RegisterWindowMessage("WM_HOOK_KEY_MSMACRO_MSG"));
  EXPECT_EQ(r[2].wParam, WM_RBUTTONDOWN);
  EXPECT_EQ(r[2].mouse.x, 40);
  EXPECT_EQ(r[2].mouse.y, 30);
  EXPECT_EQ(r[3].wParam, WM_RBUTTONUP);

  // Installing again replaces the mode; the keyboard stays held.
  ASSERT_TRUE(hook.Install(hook_mode::kMacroAfter, window->GetHWND(), true, true));
  EXPECT_TRUE(hook.KeyboardHeld());
  ASSERT_TRUE(server_.XdoTool("key y"));
  // "key y" adds a down and an up, six in all; r[4] already carries the new mode's message.
  ASSERT_TRUE(Until([&] { return window->received.size() >= 6; }));
  EXPECT_EQ(r[4].message, RegisterWindowMessage("WM_HOOK_KEY_KBMACROLATER_MSG"));

  // After Uninstall the keyboard is released, and a later key must bring no message within 300 ms,
  // so the pump returns false.
  hook.Uninstall();
  EXPECT_FALSE(hook.KeyboardHeld());
  EXPECT_FALSE(hook.IsInstalled());
  ASSERT_TRUE(server_.XdoTool("key z"));
  EXPECT_FALSE(test::PumpMessagesUntil([&] { return window->received.size() > 6; }, 300ms));
}

// Under Wayland the input devices come first; the X server stays the
// fallback when none can be read.
TEST_F(DeviceHookOnX, InputDevicesFirstWhenPreferred) {
  FakeInputFolder folder;
  folder.Device("event0", {Ev(EV_KEY, KEY_Q, 1)});
  // preferInputDevices puts the readable folder ahead of a working X server.
  CDeviceHook hook(
      {.display = server_.Display(), .inputFolder = folder.Path(), .useXServer = true, .useInputDevices = true,
       .preferInputDevices = true});
  auto window = Window(hook);
  ASSERT_TRUE(hook.Install(hook_mode::kMacroAppend, window->GetHWND(), true, true));
  EXPECT_EQ(hook.ActiveSource(), CDeviceHook::Source::kInputDevices);
  EXPECT_FALSE(hook.KeyboardHeld());

  // The same settings with a folder that cannot be read fall back to the X server.
  CDeviceHook fallback({.display = server_.Display(), .inputFolder = "/nonexistent/input", .useXServer = true,
                        .useInputDevices = true, .preferInputDevices = true});
  ASSERT_TRUE(fallback.Install(hook_mode::kMacroAppend, window->GetHWND(), true, true));
  EXPECT_EQ(fallback.ActiveSource(), CDeviceHook::Source::kXServer);
}

// SessionSources reads the environment: a set WAYLAND_DISPLAY turns on preferInputDevices, and
// OSTREL_INPUT_ROOT replaces the default /dev/input. Both variables are cleared first and last, so
// the result does not depend on the session that runs the test.
TEST(DeviceHookSessionSources, WaylandPrefersInputDevicesAndTheRootMayMove) {
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("OSTREL_INPUT_ROOT");
  CDeviceHook::Sources plain = CDeviceHook::SessionSources();
  EXPECT_FALSE(plain.preferInputDevices);
  EXPECT_EQ(plain.inputFolder, "/dev/input");
  setenv("WAYLAND_DISPLAY", "wayland-0", 1);
  setenv("OSTREL_INPUT_ROOT", "/tmp/fake-input", 1);
  CDeviceHook::Sources wayland = CDeviceHook::SessionSources();
  EXPECT_TRUE(wayland.preferInputDevices);
  EXPECT_EQ(wayland.inputFolder, "/tmp/fake-input");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("OSTREL_INPUT_ROOT");
}

}  // namespace
}  // namespace ostrel
