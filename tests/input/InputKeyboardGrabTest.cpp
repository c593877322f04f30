// The keyboard held from other X clients while a macro is recorded: what
// another client with the focus still receives, and that the keys come back
// however the holder ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "XvfbServer.h"
#include "support/FocusedXClient.h"
#include "platform/input/XKeyboardGrab.h"
#include "platform/input/XRecordKeyCapture.h"

// Last: Xlib's macros would clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace ostrel {
namespace {

using namespace std::chrono_literals;

using OtherClient = test::FocusedXClient;

class KeyboardGrab : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server_.Display().empty()) GTEST_SKIP() << "Xvfb cannot start here";
    if (!server_.XdoTool("version")) GTEST_SKIP() << "xdotool is not installed";
    client_ = std::make_unique<OtherClient>(server_.Display());
    ASSERT_TRUE(client_->Ready());
    // The client gets keys before anything is held.
    ASSERT_TRUE(server_.XdoTool("key a"));
    ASSERT_EQ(client_->Presses(5s, XK_a), std::vector<KeySym>{XK_a});
  }
  test::XvfbServer server_;
  std::unique_ptr<OtherClient> client_;
};

TEST_F(KeyboardGrab, OtherClientsGetOnlyTheLockKeysWhileHeld) {
  XKeyboardGrab grab;
  ASSERT_TRUE(grab.Grab(server_.Display()));
  EXPECT_TRUE(grab.IsHeld());
  EXPECT_TRUE(grab.Grab(server_.Display()));  // held already

  ASSERT_TRUE(server_.XdoTool("key b Return shift+c ctrl+d Caps_Lock Num_Lock Scroll_Lock F5 Caps_Lock"));
  EXPECT_EQ(client_->Presses(2s), (std::vector<KeySym>{XK_Caps_Lock, XK_Num_Lock, XK_Scroll_Lock, XK_Caps_Lock}));

  grab.Release();
  EXPECT_FALSE(grab.IsHeld());
  grab.Release();  // harmless
  ASSERT_TRUE(server_.XdoTool("key e"));
  EXPECT_EQ(client_->Presses(5s, XK_e), std::vector<KeySym>{XK_e});
}

// RECORD still sees the held keys: that is how they are recorded.
TEST_F(KeyboardGrab, HeldKeysAreStillRecorded) {
  if (!XRecordKeyCapture::IsAvailable(server_.Display())) GTEST_SKIP() << "the X server has no RECORD";
  XKeyboardGrab grab;
  ASSERT_TRUE(grab.Grab(server_.Display()));
  std::mutex mutex;
  std::vector<std::uint32_t> keys;
  XRecordKeyCapture capture;
  ASSERT_EQ(capture.Start(
                [&](const KeyHookEvent& e) {
                  std::lock_guard<std::mutex> lock(mutex);
                  if (e.IsPress()) keys.push_back(e.record.vkCode);
                },
                server_.Display()),
            XRecordKeyCapture::StartResult::kStarted);
  ASSERT_TRUE(server_.XdoTool("key g h"));
  const auto end = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (keys.size() >= 2 || std::chrono::steady_clock::now() > end) break;
    }
    std::this_thread::sleep_for(5ms);
  }
  capture.Stop();
  EXPECT_EQ(keys, (std::vector<std::uint32_t>{'G', 'H'}));
  EXPECT_TRUE(client_->Presses(200ms).empty());
}

// A process that holds the keyboard and is killed gives it back, even when
// a program it started lives on.
TEST_F(KeyboardGrab, KeysComeBackWhenTheHolderIsKilled) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    close(ready[0]);
    XKeyboardGrab grab;
    if (!grab.Grab(server_.Display())) _exit(2);
    // A program started meanwhile, still running after the holder is gone.
    const pid_t started = fork();
    if (started == 0) {
      execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (write(ready[1], &started, sizeof started) != sizeof started) _exit(3);
    for (;;) pause();
  }
  close(ready[1]);
  pid_t started = 0;
  ASSERT_EQ(read(ready[0], &started, sizeof started), static_cast<ssize_t>(sizeof started))
      << "the holder could not grab";
  close(ready[0]);
  struct EndStarted {
    pid_t pid;
    ~EndStarted() {
      if (pid > 0) kill(pid, SIGKILL);
    }
  } endStarted{started};

  ASSERT_TRUE(server_.XdoTool("key b"));
  EXPECT_TRUE(client_->Presses(500ms).empty());

  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  ASSERT_TRUE(server_.XdoTool("key f"));
  EXPECT_EQ(client_->Presses(5s, XK_f), std::vector<KeySym>{XK_f});
}

}  // namespace
}  // namespace ostrel
