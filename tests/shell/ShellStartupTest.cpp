// The whole start-up and shutdown in this process, on the headless backend.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/DebugLog.h"
#include "platform/os/KnownFolders.h"
#include "platform/ui/CHeadlessBackend.h"
#include "platform/ui/CMessageLoop.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/WindowApi.h"
#include "shell/CMainWnd.h"
#include "shell/PrivateFontFile.h"
#include "shell/ShellApplication.h"
#include "shell/ShellBus.h"
#include "support/PrivateSessionBus.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// System font that the tests copy into the program's Font folder; when it is absent, the font
// checks are skipped.
const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Counts the fonts in fontconfig's application set for the current configuration (the nullptr
// config), or 0 if that set does not exist yet; the tests compare it before, during and after a
// run to check that loaded fonts are removed again.
int ApplicationFontCount() {
  FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
  return set ? set->nfont : 0;
}

// Each test gets a fresh program folder under the test root, with an empty Font folder and a link
// to the source tree's skin, plus every debug line captured in order.
class ShellStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    // Needs OSTREL_SOURCE_DIR to be set; without it SetUp fails before any link is made.
    program = test::TestRoot() / "program";
    fs::create_directories(program / "Font");
    const char* source = std::getenv("OSTREL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    fs::create_directory_symlink(fs::path(source) / "skin", program / "skin");
    // Given with a trailing slash, so relative names are joined straight onto it, as the expected
    // path in MissingFontsAreSkipped shows.
    SetProgramFolderOverride(program.string() + "/");
    // The sink can run on the shell's threads while a closer thread polls IndexOf, so both take
    // the same mutex.
    SetDebugSink([this](std::string_view line) {
      std::lock_guard<std::mutex> lock(mutex);
      lines.emplace_back(line);
    });
    // The loop is bound to the test thread and reset, so nothing from an earlier test is left; it
    // gets the headless backend and a real clock because the closer threads wait in real time.
    CMessageLoop& loop = CMessageLoop::Instance();
    loop.AttachCurrentThread();
    loop.Reset();
    loop.SetBackend(std::make_unique<CHeadlessBackend>());
    loop.UseVirtualClock(false);
    CResourceManager::GetInstance()->Release();
  }
  void TearDown() override {
    // The sink captures this, so it is cleared before the fixture's mutex and vector are
    // destroyed.
    SetDebugSink({});
    SetProgramFolderOverride("");
    CMessageLoop::Instance().Reset();
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  // Returns the index of the first captured line that contains text, or -1; the tests compare
  // these indices to check the order of events.
  int IndexOf(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex);
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }

  fs::path program;
  std::mutex mutex;
  std::vector<std::string> lines;
};

TEST_F(ShellStartupTest, StartsAndShutsDownInOrder) {
  bool haveFont = fs::exists(kSystemFont);
  if (haveFont) {
    fs::copy_file(kSystemFont, program / "Font" / "Helvetica.ttf");
    fs::copy_file(kSystemFont, program / "Font" / "Simplified_Chinese.ttf");
  }
  const int fontsBefore = ApplicationFontCount();
  // Stays -1 if onStarted never runs.
  int fontsWhileRunning = -1;
  HWND window = nullptr;
  std::thread closer;
  ShellApplication::Options options;
  options.watchSleep = false;
  options.useDisplay = false;
  options.onStarted = [&](CMainWnd& w) {
    window = w.GetHWND();
    fontsWhileRunning = ApplicationFontCount();
    // Waits up to 500 × 10 ms, about 5 s, for the window's "windowinit" line, then posts WM_CLOSE
    // either way. The handle is copied, but the rest is captured by reference, so the thread is
    // joined before these locals go out of scope.
    closer = std::thread([&, hwnd = window] {
      for (int i = 0; i < 500 && IndexOf("windowinit") < 0; ++i) std::this_thread::sleep_for(10ms);
      PostMessage(hwnd, WM_CLOSE, 0, 0);
    });
  };
  // Run blocks until the loop ends.
  EXPECT_EQ(ShellApplication::Run(options), 0);
  closer.join();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindow(window));
  if (haveFont) {
    // Two font files were copied, so the count rises by exactly two while running.
    EXPECT_EQ(fontsWhileRunning, fontsBefore + 2);
  }
  EXPECT_EQ(ApplicationFontCount(), fontsBefore);  // every font loaded was removed
  // These log markers must appear in this order: identification, window set-up, window shown,
  // exit.
  int id = IndexOf("软件标示：");
  int init = IndexOf("InitWindow");
  int shown = IndexOf("windowinit");
  int quit = IndexOf("退出测试");
  EXPECT_GE(id, 0);
  EXPECT_GT(init, id);
  EXPECT_GT(shown, init);
  EXPECT_GT(quit, shown);
  EXPECT_EQ(CMainWnd::MainWindowHandle(), nullptr);
}

// Files the program reads at start, each holding what once made the JSON
// library throw out of a reader: the program starts, shows its window and
// ends normally.
TEST_F(ShellStartupTest, HostileFilesInEveryFolderDoNotStopTheStart) {
  // Creates any missing parent folders and overwrites the file in binary mode.
  auto write = [](const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  };
  // 3000000000 is above the largest signed 32-bit integer (2147483647).
  const std::string huge = "3000000000";
  // 1000 opening brackets that are never closed.
  const std::string nested(1000, '[');
  write(program / "DefaultData" / "Language.config",
        R"({"Language":[{"Language_ID":)" + huge + R"(,"Language_name":"en","Language_file":"lan_en.xml"}]})");
  write(program / "DefaultData" / "default_light.json",
        R"({"DefaultLightName":[[{"LightName":"a","visible":)" + huge + R"(}]],"AreaLightName":"x"})");
  const fs::path appData = test::TestRoot() / "config" / "Kestrane";
  write(appData / "registry.ini", "[SOFTWARE\\Kestrane]\nLANGUAGE=" + huge + "\n");
  // Files whose top-level value is an array or a string instead of an object.
  write(appData / "keyboard" / "macro.config", "[1]");
  write(appData / "mouse" / "macro.config", "\"x\"");
  write(appData / "MousePad" / "tavix_macro.config", R"({"MacroInfo":[1,{"MacroName":7}]})");
  for (const char* device : {"keyboard", "mouse", "MousePad", "HD"})
    write(appData / device / "tavix_light.config",
          R"({"LightInfo":[[{"LightName":"a","visible":)" + huge + R"(}],)" + nested + "]");
  write(appData / "keyboard" / "ProfileList.ini", nested);

  // A virtual interface whose description nests 1000 arrays, beside a live socket.
  const fs::path vhid = fs::path(std::getenv("XDG_RUNTIME_DIR")) / "ostrel" / "vhid";
  // Both folders are set to owner-only permissions (0700), replacing whatever they had before.
  fs::create_directories(vhid);
  fs::permissions(vhid.parent_path(), fs::perms::owner_all, fs::perm_options::replace);
  fs::permissions(vhid, fs::perms::owner_all, fs::perm_options::replace);
  // The socket is bound and listening but never accepted, so the program finds a live socket next
  // to deep.json.
  const int listener = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (vhid / "deep.sock").string();
  // The path must be strictly shorter than sun_path so that the terminating NUL, copied on the
  // next line, still fits.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  write(vhid / "deep.json", nested);

  HWND window = nullptr;
  std::thread closer;
  ShellApplication::Options options;
  options.watchSleep = false;
  options.useDisplay = false;
  options.onStarted = [&](CMainWnd& w) {
    window = w.GetHWND();
    closer = std::thread([&, hwnd = window] {
      for (int i = 0; i < 500 && IndexOf("windowinit") < 0; ++i) std::this_thread::sleep_for(10ms);
      // A few passes of the scanning thread over the interfaces.
      std::this_thread::sleep_for(400ms);
      PostMessage(hwnd, WM_CLOSE, 0, 0);
    });
  };
  EXPECT_EQ(ShellApplication::Run(options), 0);
  closer.join();
  ::close(listener);
  // The only checks are that the window was shown and that the normal exit was logged.
  EXPECT_GE(IndexOf("windowinit"), 0);
  EXPECT_GE(IndexOf("退出测试"), 0);
}

TEST_F(ShellStartupTest, ASecondStartWakesTheFirstAndLeavesNoFontBehind) {
  if (!fs::exists(kSystemFont)) GTEST_SKIP() << "DejaVu fonts not installed";
  fs::copy_file(kSystemFont, program / "Font" / "Helvetica.ttf");
  // Unlike the other tests, whose bus address points at a nonexistent path, this one needs a
  // working bus.
  test::PrivateSessionBus bus;
  ASSERT_TRUE(bus.ok());
  // The running instance, as far as the bus sees it.
  ShellBus first;
  // This instance claims the name first, so the Run below finds itself second.
  ASSERT_EQ(first.Open(), ShellBus::Claim::First);
  ASSERT_TRUE(first.Start());
  const int fontsBefore = ApplicationFontCount();
  bool started = false;
  ShellApplication::Options options;
  options.watchSleep = false;
  options.useDisplay = false;
  options.onStarted = [&](CMainWnd&) { started = true; };
  // The second start returns 0 without reaching onStarted or InitWindow. The font count stays
  // unchanged, so any font it loaded was removed again.
  EXPECT_EQ(ShellApplication::Run(options), 0);
  EXPECT_FALSE(started);
  EXPECT_LT(IndexOf("InitWindow"), 0);
  EXPECT_EQ(ApplicationFontCount(), fontsBefore);
  // The wake-up reached the first one (which has no window to show here).
  first.Close();
  EXPECT_GE(IndexOf("ipc: message 0x"), 0);
}

TEST_F(ShellStartupTest, MissingFontsAreSkipped) {
  PrivateFontFile font;
  // The backslash-separated relative name becomes a path under the program folder, as the next
  // check shows.
  EXPECT_FALSE(font.Load("Font\\Harrowen-Regular.otf"));
  EXPECT_FALSE(font.IsLoaded());
  EXPECT_EQ(font.Path(), program.string() + "/Font/Harrowen-Regular.otf");
  font.Unload();  // harmless
  if (!fs::exists(kSystemFont)) GTEST_SKIP() << "DejaVu fonts not installed";
  fs::copy_file(kSystemFont, program / "Font" / "Helvetica.ttf");
  const int before = ApplicationFontCount();
  {
    // When this object leaves the scope, its font is removed, bringing the count back to before.
    PrivateFontFile loaded;
    EXPECT_TRUE(loaded.Load("Font\\Helvetica.ttf"));
    EXPECT_EQ(ApplicationFontCount(), before + 1);
  }
  EXPECT_EQ(ApplicationFontCount(), before);
}

}  // namespace
}  // namespace ostrel
