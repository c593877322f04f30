// The settings and about windows, alone and opened by the main window, on
// the headless backend with the program's own skin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <deque>
#include <thread>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/os/DebugLog.h"
#include "platform/os/KnownFolders.h"
#include "platform/ui/CComboUI.h"
#include "platform/ui/CComboWnd.h"
#include "platform/ui/CControlUI.h"
#include "platform/ui/CHeadlessBackend.h"
#include "platform/ui/CMessageLoop.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/MenuCmd.h"
#include "platform/ui/WindowApi.h"
#include "platform/ui/WindowImplBase.h"
#include "shell/CAboutWnd.h"
#include "shell/CMainWnd.h"
#include "shell/CSetWnd.h"
#include "online/CUpdateInfoListItemUI.h"
#include "online/UpdateDownload.h"
#include "online/UpdateTimeConfig.h"
#include "platform/ui/CTabLayoutUI.h"
#include "profiles/DataFolders.h"
#include "shell/IniFile.h"
#include "shell/RegisteredMessages.h"
#include "support/LocalUpdateService.h"
#include "support/TestEnvironment.h"
#include "support/WindowStage.h"

namespace ostrel {
namespace {

// An owner that keeps every message it gets.
class RecordingOwner : public WindowImplBase {
 public:
  // Every custom message the owner receives, as (message, wParam) pairs in arrival order; tests
  // search it for the language and update-mark messages.
  std::vector<std::pair<UINT, WPARAM>> seen;

 protected:
  // An inline layout of one control at 1000 x 640 is enough for a window to own the settings and
  // about windows.
  CDuiString GetSkinFile() override { return CDuiString("<Window size=\"1000,640\"><Control/></Window>"); }
  const char* GetWindowClassName() const override { return "MainWnd"; }
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) override {
    seen.emplace_back(uMsg, wParam);
    // The message is recorded but left unhandled, so default processing still runs.
    bHandled = FALSE;
    return 0;
  }
};

// Each test gets a program folder holding only Language.config, the skin from OSTREL_SOURCE_DIR,
// English loaded, and an idle handler that runs queued `steps` or a `waiter` while a nested or
// modal loop is running.
class SettingsWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    SetDebugSink([this](std::string_view line) { lines.emplace_back(line); });
    const char* source = std::getenv("OSTREL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::path program = test::TestRoot() / "program";
    // Language.config is copied into a program folder under the test root, and the override points
    // the program there; the trailing slash is needed because file names are appended to it
    // directly.
    std::filesystem::create_directories(program / "DefaultData");
    std::filesystem::copy_file(std::filesystem::path(source) / "DefaultData" / "Language.config",
                               program / "DefaultData" / "Language.config");
    SetProgramFolderOverride(program.string() + "/");
    ASSERT_TRUE(stage.Begin(std::string(source) + "/skin", true));
    CResourceManager::GetInstance()->LoadLanguage("lan_en.xml");
    // The handler is called when the loop has nothing else to do. While a waiter is set, it runs
    // on each call and sleeps 5 ms so messages posted by worker threads can arrive; once it
    // returns true it is cleared. Otherwise one queued step runs per call, and false is returned
    // when none is left.
    stage.Headless().SetIdleHandler([this] {
      if (waiter) {
        // Keeps the loop turning (workers post from their threads) until it holds.
        if (waiter()) waiter = nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
      }
      if (steps.empty()) return false;
      auto step = std::move(steps.front());
      steps.pop_front();
      step();
      return true;
    });
  }
  // The idle handler is removed first so no step or waiter that captures the fixture's or a test's
  // locals can run during teardown.
  void TearDown() override {
    stage.Headless().SetIdleHandler({});
    stage.End(main ? main->GetHWND() : nullptr);
    main.reset();
    SetProgramFolderOverride("");
    SetDebugSink({});
  }
  void Pump() { CMessageLoop::Instance().PumpPending(); }
  // Runs the loop until `done` holds (workers post from their threads).
  bool PumpUntil(const std::function<bool()>& done, int ms = 60000) {
    for (int waited = 0; waited < ms; waited += 10) {
      Pump();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  // Points the program at a local update service.
  void UseService(const test::LocalUpdateService& service) {
    std::string ini = DataFolders::AppDataFolder() + "main.ini";
    IniFile::WriteString(ini, "Update", "ServiceUrl", service.BaseUrl());
    IniFile::WriteString(ini, "Update", "CaFile", service.CaFile());
  }
  // Returns the first window of that class, or null when none exists.
  static HWND Find(const char* cls) { return CMessageLoop::Instance().FindWindow(cls, nullptr); }
  static int CountOf(const char* cls) {
    int n = 0;
    for (HWND h : CMessageLoop::Instance().Windows())
      if (WindowRecord* r = CMessageLoop::Instance().Find(h); r && r->class_name == cls) ++n;
    return n;
  }
  // Null when the handle is unknown or its window is not a WindowImplBase.
  static CPaintManagerUI* PaintManagerOf(HWND h) {
    WindowRecord* rec = CMessageLoop::Instance().Find(h);
    auto* wnd = rec ? dynamic_cast<WindowImplBase*>(rec->wnd) : nullptr;
    return wnd ? wnd->GetPaintManager() : nullptr;
  }
  bool Logged(const std::string& text) {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Creates the main window as MainWndTest does: pump for "windowinit", advance 150 ms for the
  // fitting timer, pump again.
  void StartMain() {
    stage.Headless().SetMonitorRect({0, 0, 1920, 1080});
    main = std::make_unique<CMainWnd>();
    ASSERT_NE(main->Create(nullptr, "Kestrane", 0x96CA0000, 0, 0, 0, 800, 572), nullptr);
    main->CenterWindow();
    Pump();
    CMessageLoop::Instance().AdvanceClock(150);
    Pump();
  }

  test::WindowStage stage;
  std::unique_ptr<CMainWnd> main;
  // Run one per idle call while a modal window's loop is active, so a test can act inside a window
  // that blocks the call that opened it.
  std::deque<std::function<void()>> steps;
  // Polled on idle calls until it returns true; it takes precedence over the steps.
  std::function<bool()> waiter;
  std::vector<std::string> lines;
};

TEST_F(SettingsWindows, TheAboutWindowShowsTheTranslatedVersionKeyFollowedByTheVersion) {
  struct Case {
    const char* language;
    const char* shown;
  } cases[] = {{"lan_en.xml", "Software version: V0104"}, {"lan_cn.xml", "软件版本：V0104"}};
  RecordingOwner owner;
  ASSERT_NE(owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, 0), nullptr);
  for (const Case& c : cases) {
    CResourceManager::GetInstance()->LoadLanguage(c.language);
    CAboutWnd about;
    // The about window is owned by the recording window; the client width must equal the 800
    // passed to Create.
    ASSERT_NE(about.Create(owner.GetHWND(), "  ", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 572), nullptr);
    about.SetVersionText("V0104");
    CControlUI* label = about.GetPaintManager()->FindControl("software_ver_label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText().str(), c.shown) << c.language;
    EXPECT_TRUE(label->IsVisible());
    EXPECT_EQ(about.GetPaintManager()->GetClientSize().cx, 800);
    // A language switch composes the line again.
    CResourceManager::GetInstance()->LoadLanguage("lan_th.xml");
    SendMessage(about.GetHWND(), CAboutWnd::kLanguageMessage, 0, 0);
    EXPECT_EQ(label->GetText().str(), "เวอร์ชันซอฟต์แวร์: V0104");
    DestroyWindow(about.GetHWND());
    Pump();
  }
  DestroyWindow(owner.GetHWND());
}

// Alt+F4 (and the window manager's close, which arrives the same way) closes
// the settings or about window alone: the main window stays and the program
// does not quit.
TEST_F(SettingsWindows, AltF4OnEitherWindowClosesItAndTheProgramGoesOn) {
  // Each round creates and ends its own stage, owner and window: round 0 uses the settings window
  // and round 1 the about window.
  for (int which = 0; which < 2; ++which) {
    ASSERT_TRUE(stage.Begin(std::string(std::getenv("OSTREL_SOURCE_DIR")) + "/skin", true));
    RecordingOwner owner;
    ASSERT_NE(owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, 0), nullptr);
    std::unique_ptr<WindowImplBase> window;
    if (which == 0) {
      window = std::make_unique<CSetWnd>();
    } else {
      window = std::make_unique<CAboutWnd>();
    }
    ASSERT_NE(window->Create(owner.GetHWND(), "w", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 630, 500),
              nullptr);
    const HWND hwnd = window->GetHWND();
    Pump();
    // Alt+F4 arrives as a posted WM_SYSKEYDOWN with VK_F4; only that window may close, and no quit
    // may be posted.
    PostMessage(hwnd, WM_SYSKEYDOWN, VK_F4, 0);
    Pump();
    EXPECT_FALSE(IsWindow(hwnd)) << which << ": the window is still open";
    EXPECT_TRUE(IsWindow(owner.GetHWND())) << which;
    EXPECT_FALSE(CMessageLoop::Instance().QuitPosted()) << which << ": the program was told to quit";
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    DestroyWindow(owner.GetHWND());
    stage.End(nullptr);
  }
}

TEST_F(SettingsWindows, TheLanguageListOffersEveryLanguageAndAChoiceGoesToTheMainWindow) {
  RecordingOwner owner;
  ASSERT_NE(owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, 0), nullptr);
  CSetWnd set;
  ASSERT_NE(set.Create(owner.GetHWND(), "SetWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 630, 500), nullptr);
  // The second argument sets the language index shown, so the combo must start on entry 1 without
  // sending a language message.
  set.SetOwnerInfo(owner.GetHWND(), 1);
  Pump();
  auto* combo = static_cast<CComboUI*>(set.GetPaintManager()->FindControl("Language_combox_info"));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 3);
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_EQ(combo->GetText().str(), "English");
  EXPECT_TRUE(owner.seen.empty() || owner.seen.back().first != CSetWnd::kLanguageMessage)
      << "showing the current language is no choice";
  // Counts language messages the owner received with the given index in wParam.
  auto count = [&](WPARAM index) {
    int n = 0;
    for (auto& [m, w] : owner.seen) n += (m == CSetWnd::kLanguageMessage && w == index) ? 1 : 0;
    return n;
  };
  combo->SelectItem(2);
  Pump();
  EXPECT_EQ(count(2), 1);
  EXPECT_EQ(set.LanguageIndex(), 2);
  // Choosing the language already shown is still a choice.
  set.GetPaintManager()->SendNotify(combo, "itemselect", 2, 2);
  Pump();
  EXPECT_EQ(count(2), 2);
  DestroyWindow(set.GetHWND());
  DestroyWindow(owner.GetHWND());
}

TEST_F(SettingsWindows, AnUnknownDpiFallsBackTo96) {
  struct Case {
    int dpi;
    int taken;
    bool logged;
  } cases[] = {{97, 96, true}, {0, 96, true}, {144, 144, false}, {192, 192, false}};
  // Only 96, 144 and 192 are taken as they are; 97 and 0 fall back to 96 and log the error.
  // `lines` is cleared per case so Logged sees only that case.
  for (const Case& c : cases) {
    lines.clear();
    CSetWnd set;
    ASSERT_NE(set.Create(nullptr, "SetWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 630, 500), nullptr);
    set.SetDpi(c.dpi);
    EXPECT_EQ(set.GetDpi(), c.taken) << c.dpi;
    EXPECT_EQ(set.GetPaintManager()->GetDPIObj()->GetDPI(), c.taken) << c.dpi;
    EXPECT_EQ(Logged("SET_WND DPI SET ERROR"), c.logged) << c.dpi;
    DestroyWindow(set.GetHWND());
    Pump();
  }
}

// Moved to a monitor of another DPI, the settings window takes the new DPI
// and the rectangle the desktop suggests, and lays its controls out at it.
TEST_F(SettingsWindows, ADpiChangeScalesTheSettingsWindowToTheSuggestedRectangle) {
  CSetWnd set;
  ASSERT_NE(set.Create(nullptr, "SetWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 630, 500), nullptr);
  set.SetDpi(96);
  set.GetPaintManager()->RenderToImage();
  // 630 x 500 at 96 DPI scales by 144/96 to 945 x 750; the window must take the suggested position
  // and that size.
  RECT suggested{40, 30, 40 + 945, 30 + 750};
  SendMessage(set.GetHWND(), WM_DPICHANGED, MAKELPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  set.GetPaintManager()->RenderToImage();
  EXPECT_EQ(set.GetDpi(), 144);
  EXPECT_EQ(set.GetPaintManager()->GetDPIObj()->GetDPI(), 144);
  RECT now{};
  GetWindowRect(set.GetHWND(), &now);
  EXPECT_EQ(now.left, 40);
  EXPECT_EQ(now.top, 30);
  EXPECT_EQ(now.right - now.left, 945);
  EXPECT_EQ(now.bottom - now.top, 750);
  const RECT combo = set.GetPaintManager()->FindControl("Language_combox_info")->GetPos();
  // The combo is laid out at the new DPI: 240 * 144 / 96 = 360.
  EXPECT_EQ(combo.right - combo.left, 360);  // 240 at 96 DPI
  DestroyWindow(set.GetHWND());
  Pump();
}

TEST_F(SettingsWindows, TheMainWindowOpensEachWindowOnceAndSwitchesLanguagesFromIt) {
  StartMain();
  HWND mainWnd = main->GetHWND();
  // A font of the main window's own: rebuilding the fonts drops it.
  main->GetPaintManager()->AddFont(99, "DejaVu Sans", 30, true, false, false, true);
  auto fontsKept = [&] { return main->GetPaintManager()->GetFontInfo(99) != main->GetPaintManager()->GetDefaultFontInfo(); };
  int startIndex = main->LanguageIndex();
  ASSERT_GE(startIndex, 0);
  // Another language than the one shown: Chinese, or English when Chinese is shown.
  const int target = startIndex == 0 ? 1 : 0;
  const std::string targetTitle = target == 0 ? "设置" : "Settings";
  const std::string targetVersion = target == 0 ? "软件版本：V0104" : "Software version: V0104";
  bool checked = false;
  // The steps run inside the settings window's modal loop, which main->Notify enters; the last
  // step closes the window, and Notify returns only after that.
  steps = {
      [&] {
        HWND set = Find("SetWnd");
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(main->SettingsWindow(), set);
        EXPECT_FALSE(IsWindowEnabled(mainWnd)) << "modal";
        RECT r{};
        GetWindowRect(set, &r);
        // The settings window is scaled to the main window's DPI: 630 at 96, 945 at 144.
        EXPECT_EQ(r.right - r.left, 630 * main->CurrentDpi() / 96);
        // A second request (the tray, the silent check) opens nothing more.
        PostMessage(mainWnd, CMainWnd::kOpenSettingsMessage, 0, 0);
      },
      [&] {
        // The second open request was handled while the first window stayed open, and only one
        // settings window exists.
        EXPECT_EQ(CountOf("SetWnd"), 1);
        auto* combo = static_cast<CComboUI*>(PaintManagerOf(Find("SetWnd"))->FindControl("Language_combox_info"));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->GetCurSel(), startIndex);
        // The language already shown: no new fonts.
        PaintManagerOf(Find("SetWnd"))->SendNotify(combo, "itemselect", startIndex, startIndex);
      },
      [&] {
        EXPECT_TRUE(fontsKept());
        EXPECT_EQ(main->LanguageIndex(), startIndex);
        auto* combo = static_cast<CComboUI*>(PaintManagerOf(Find("SetWnd"))->FindControl("Language_combox_info"));
        combo->SelectItem(target);
      },
      [&] {
        EXPECT_EQ(main->LanguageIndex(), target);
        EXPECT_FALSE(fontsKept()) << "a new language brings its fonts";
        CControlUI* title = PaintManagerOf(Find("SetWnd"))->FindControl("setwnd_title");
        EXPECT_EQ(title->GetText().str(), targetTitle);
        checked = true;
        PostMessage(Find("SetWnd"), WM_CLOSE, 0, 0);
      },
  };
  TNotifyUI click;
  click.sType = "click";
  click.pSender = main->GetPaintManager()->FindControl("setbtn");
  ASSERT_NE(click.pSender, nullptr);
  main->Notify(click);
  // `checked` is true only if the last step ran before Notify returned; afterwards the window is
  // gone, the main window's record of it cleared and the main window enabled again.
  EXPECT_TRUE(checked);
  EXPECT_EQ(Find("SetWnd"), nullptr);
  EXPECT_EQ(main->SettingsWindow(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(mainWnd));

  // The tray's About item: the version in the new language.
  std::string shown;
  // This step runs inside the about window's loop, entered by the SendMessage below, and closes
  // it; the version text is read in the language chosen above.
  steps = {[&] {
    HWND about = Find("AboutWnd");
    ASSERT_NE(about, nullptr);
    shown = PaintManagerOf(about)->FindControl("software_ver_label")->GetText().str();
    // A second About while it is open opens nothing more.
    SendMessage(mainWnd, CMainWnd::kMenuCommandMessage,
                reinterpret_cast<WPARAM>(NewMenuCmd("about_menu", "", "", false)), 0);
    EXPECT_EQ(CountOf("AboutWnd"), 1);
    PostMessage(about, WM_CLOSE, 0, 0);
  }};
  SendMessage(mainWnd, CMainWnd::kMenuCommandMessage,
              reinterpret_cast<WPARAM>(NewMenuCmd("about_menu", "", "", false)), 0);
  EXPECT_EQ(shown, targetVersion);
  EXPECT_EQ(Find("AboutWnd"), nullptr);
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// The settings window's update tab against the repository's update service.
class UpdateTab : public SettingsWindows {
 protected:
  void SetUp() override {
    SettingsWindows::SetUp();
    // The opener records every path it is given and notes whether it ran on the window thread; it
    // reports each file as taken.
    CSetWnd::SetDesktopOpener([this](const std::string& path) {
      std::lock_guard<std::mutex> lock(openedMutex);
      opened_.push_back(path);
      if (std::this_thread::get_id() == windowThread) openedOnWindowThread = true;
      return true;
    });
  }
  void TearDown() override {
    // The settings window is destroyed before its owner and both before the opener is cleared, so
    // no handoff still in progress can reach a cleared opener.
    if (set) {
      if (IsWindow(set->GetHWND())) DestroyWindow(set->GetHWND());
      set.reset();
    }
    if (owner) {
      DestroyWindow(owner->GetHWND());
      owner.reset();
    }
    CSetWnd::SetDesktopOpener({});
    SettingsWindows::TearDown();
  }
  // A service offering newer versions of `offered` ("QJ3", "AP") with files.
  void Serve(test::LocalUpdateService& service, const std::vector<std::string>& offered) {
    Json::Value table(Json::objectValue);
    for (const std::string& name : offered) {
      bool app = name == "AP";
      std::string key = app ? "Tavix_0_app_linux_1" : "Tavix_1_qj3_firmware_1";
      table[key]["name"] = name;
      table[key]["version"] = app ? "105" : "0104";
      table[key]["version_name"] = app ? "1.0.5" : "";
      table[key]["device_id"] = app ? 1 : 2;
      table[key]["file"] = name + ".deb";
      service.AddFile(name + ".deb", "package of " + name);
    }
    service.SetTable(table);
  }
  // Builds the owner and the settings window at language index 1 and gives it the update rows for
  // the firmware list; rendering the first layout delivers "windowinit", and the update state then
  // moves on only as the loop is pumped.
  void Open(const std::vector<unsigned>& firmware) {
    owner = std::make_unique<RecordingOwner>();
    ASSERT_NE(owner->Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, 0), nullptr);
    set = std::make_unique<CSetWnd>();
    ASSERT_NE(set->Create(owner->GetHWND(), "SetWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 630, 500),
              nullptr);
    set->SetOwnerInfo(owner->GetHWND(), 1);
    set->SetUpdateItems(UpdateTable::BuildUpdateItems(firmware));
    // "windowinit" arrives with the first layout.
    set->GetPaintManager()->RenderToImage();
    Pump();
  }
  void Click(const char* name) {
    CControlUI* c = set->GetPaintManager()->FindControl(name);
    ASSERT_NE(c, nullptr) << name;
    set->GetPaintManager()->SendNotify(c, "click");
    Pump();
  }
  // A row's status code, such as kUpdateOffered or kUpdateInstalling.
  int Status(int row) { return set->Row(row)->GetStatus(); }
  bool Saw(UINT message) {
    for (auto& [m, w] : owner->seen)
      if (m == message) return true;
    return false;
  }
  // Tells the window how the current install went; the tests use 1 for installed and 3 for failed.
  void Report(WPARAM code) {
    SendMessage(set->GetHWND(), RegisteredMessages::UpdateProgressMessage(), code, 0);
    Pump();
  }

  // Temporary root for the services; tests with several cases give each round its own subfolder.
  test::TempDir serviceDir;
  std::unique_ptr<RecordingOwner> owner;
  std::unique_ptr<CSetWnd> set;
  // The files handed to the desktop so far (the window's installer worker
  // hands them over).
  std::vector<std::string> Opened() {
    std::lock_guard<std::mutex> lock(openedMutex);
    return opened_;
  }
  std::mutex openedMutex;
  std::vector<std::string> opened_;
  // Set when the fixture is constructed, on the thread that runs the window loop.
  const std::thread::id windowThread = std::this_thread::get_id();
  bool openedOnWindowThread = false;
};

TEST_F(UpdateTab, EveryRowCurrentShowsUpToDateWithTodayAndClearsTheMark) {
  struct Case {
    const char* what;
    std::vector<unsigned> firmware;
    std::vector<std::string> asked;
  } cases[] = {
      {"no device: only the application", {}, {"Tavix_0_app_linux_1"}},
      {"a keyboard in the first entry", {0x103}, {"Tavix_1_qj3_firmware_1", "Tavix_0_app_linux_1"}},
  };
  int round = 0;
  for (const Case& c : cases) {
    // Each round starts a fresh HTTPS service that offers nothing, so every row checks out as
    // current.
    test::LocalUpdateService service(serviceDir.path() / std::to_string(round++),
                                     test::LocalUpdateService::Scheme::Https);
    ASSERT_TRUE(service.Start());
    UseService(service);
    Open(c.firmware);
    ASSERT_TRUE(PumpUntil([&] { return set->GetUpdateState() == CSetWnd::kUpToDate; })) << c.what;
    // One row per request, in the same order: with firmware the firmware row comes first and the
    // application row last.
    ASSERT_EQ(set->RowCount(), static_cast<int>(c.asked.size())) << c.what;
    std::vector<Json::Value> requests = service.Requests();
    ASSERT_EQ(requests.size(), c.asked.size()) << c.what;
    for (std::size_t i = 0; i < c.asked.size(); ++i) {
      // Each request body must begin with "app_key=<key>&" for that row's key.
      EXPECT_EQ(test::LocalUpdateService::BodyBytes(requests[i]).find("app_key=" + c.asked[i] + "&"), 0u) << c.what;
      EXPECT_EQ(Status(static_cast<int>(i)), kUpdateCurrent) << c.what;
      EXPECT_FALSE(set->Row(static_cast<int>(i))->IsOptionEnabled()) << c.what;
    }
    CControlUI* text = set->GetPaintManager()->FindControl("Update_Status_text");
    EXPECT_EQ(text->GetText().str(), "Everything is up to date. Last check: " + UpdateTimeConfig::Today()) << c.what;
    EXPECT_TRUE(Saw(CSetWnd::kClearUpdateMarkMessage)) << c.what;
    EXPECT_FALSE(set->GetPaintManager()->FindControl("update_fw_and_ap")->IsVisible()) << c.what;
    EXPECT_EQ(UpdateTimeConfig::ReadOrCreate(), UpdateTimeConfig::Today());
    // The check may still be finishing after the state changes, so the window is destroyed only
    // once it reports not busy.
    EXPECT_TRUE(PumpUntil([&] { return !set->IsUpdateBusy(); }));
    DestroyWindow(set->GetHWND());
    set.reset();
    DestroyWindow(owner->GetHWND());
    owner.reset();
  }
}

TEST_F(UpdateTab, ARowShowsItsStatus) {
  Open({});
  // No service has been configured, so the check ends with no connection; the row then only serves
  // to show statuses.
  ASSERT_TRUE(PumpUntil([&] { return set->GetUpdateState() == CSetWnd::kNoConnection; }));
  CUpdateInfoListItemUI* row = set->Row(0);
  ASSERT_NE(row, nullptr);
  CPaintManagerUI* pm = set->GetPaintManager();
  auto sub = [&](const char* name) { return pm->FindSubControlByName(row, name); };
  struct Case {
    int status;
    const char* text;
    bool busy;
    bool done;
    bool enabled;
  } cases[] = {
      {0, "Up to date", false, false, false},       {1, "Update available", false, false, true},
      {2, "Update available", false, false, true},  {3, "Waiting to download", false, false, false},
      {4, "Downloading", true, false, false},        {5, "Downloaded", false, true, false},
      {6, "Updating", true, false, false},           {7, "Updated", false, false, false},
      {8, "Update failed", false, false, true},
  };
  // The percent is set to 40 before each status; a busy status must reset it to "0%". Statuses 1,
  // 2 and 8 leave the row's option enabled so it can be chosen.
  for (const Case& c : cases) {
    row->SetPercent(40);
    row->SetStatus(c.status);
    EXPECT_EQ(sub("update_status_text")->GetText().str(), c.text) << c.status;
    EXPECT_EQ(sub("update_status_ing")->IsVisible(), c.busy) << c.status;
    EXPECT_EQ(sub("update_progress_value")->IsVisible(), c.busy) << c.status;
    if (c.busy) {
      EXPECT_EQ(sub("update_progress_value")->GetText().str(), "0%") << "reset on entering " << c.status;
    }
    EXPECT_EQ(sub("update_status_ok")->IsVisible(), c.done) << c.status;
    EXPECT_EQ(row->IsOptionEnabled(), c.enabled) << c.status;
  }
  // An empty offered text hides the offered-version label, and any other text shows it.
  row->SetOfferedText("");
  EXPECT_FALSE(sub("updateRev")->IsVisible());
  row->SetOfferedText("V0105");
  EXPECT_TRUE(sub("updateRev")->IsVisible());
}

TEST_F(UpdateTab, NoServiceShowsNoConnection) {
  Open({});
  ASSERT_TRUE(PumpUntil([&] { return set->GetUpdateState() == CSetWnd::kNoConnection; }));
  EXPECT_EQ(set->GetPaintManager()->FindControl("Update_Status_text")->GetText().str(),
            "The update service cannot be reached");
  // A failed check must not clear the settings button's update mark.
  EXPECT_FALSE(Saw(CSetWnd::kClearUpdateMarkMessage));
}

TEST_F(UpdateTab, TwoDownloadedRowsAreInstalledOneAfterTheOther) {
  test::LocalUpdateService service(serviceDir.path(), test::LocalUpdateService::Scheme::Https);
  Serve(service, {"QJ3", "AP"});
  ASSERT_TRUE(service.Start());
  UseService(service);
  Open({0x103});
  ASSERT_TRUE(PumpUntil([&] { return set->GetUpdateState() == CSetWnd::kUpdatesAvailable; }));
  ASSERT_EQ(set->RowCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Status(i), kUpdateOffered);
    EXPECT_TRUE(set->Row(i)->IsChecked());
  }
  EXPECT_TRUE(set->GetPaintManager()->FindControl("update_fw_and_ap")->IsVisible());
  // The update button switches get_update_tab_layout to page 1, and OK returns it to page 0 and
  // starts the downloads.
  Click("update_fw_and_ap");
  auto* tab = static_cast<CTabLayoutUI*>(set->GetPaintManager()->FindControl("get_update_tab_layout"));
  EXPECT_EQ(tab->GetCurSel(), 1);
  Click("update_OK_btn");
  EXPECT_EQ(tab->GetCurSel(), 0);
  // The first is handed to the desktop; the second waits downloaded.
  ASSERT_TRUE(PumpUntil([&] { return Status(0) == kUpdateInstalling && Status(1) == kUpdateDownloaded; }));
  ASSERT_TRUE(PumpUntil([&] { return Opened().size() == 1u; }));
  EXPECT_EQ(Opened()[0], UpdateDownload::Folder() + "QJ3.deb");
  EXPECT_EQ(test::ReadFileBytes(Opened()[0]), "package of QJ3");
  // While the desktop installs, the window reports updating but not busy, so closing it is not
  // refused.
  EXPECT_EQ(set->GetUpdateState(), CSetWnd::kUpdating);
  // Closing is not refused while the desktop installs.
  EXPECT_FALSE(set->IsUpdateBusy());
  // The second waits for the first to be reported.
  EXPECT_FALSE(PumpUntil([&] { return Opened().size() > 1u; }, 300));

  // Report 1 makes row 0 current and unchecked, and the next downloaded row is handed on at once.
  Report(1);  // the first is installed
  EXPECT_EQ(Status(0), kUpdateCurrent);
  EXPECT_FALSE(set->Row(0)->IsChecked());
  EXPECT_EQ(Status(1), kUpdateInstalling);
  ASSERT_TRUE(PumpUntil([&] { return Opened().size() == 2u; }));
  EXPECT_EQ(Opened()[1], UpdateDownload::Folder() + "AP.deb");
  // Report 3 fails row 1 and re-enables its option; with no row waiting, the state returns to
  // updates available.
  Report(3);  // the second failed
  EXPECT_EQ(Status(1), kUpdateFailed);
  EXPECT_TRUE(set->Row(1)->IsOptionEnabled());
  EXPECT_EQ(set->GetUpdateState(), CSetWnd::kUpdatesAvailable);
  EXPECT_FALSE(PumpUntil([&] { return Opened().size() > 2u; }, 300));
  // The window thread never waits on the desktop's handler.
  EXPECT_FALSE(openedOnWindowThread);
}

// A file the desktop's handler does not take ends the row in failure with
// the message, and the next downloaded file is handed on.
TEST_F(UpdateTab, AFileTheDesktopCannotTakeFailsAndTheNextGoesOn) {
  // This opener refuses any path containing "QJ3" and takes the rest.
  CSetWnd::SetDesktopOpener([this](const std::string& path) {
    std::lock_guard<std::mutex> lock(openedMutex);
    opened_.push_back(path);
    return path.find("QJ3") == std::string::npos;
  });
  test::LocalUpdateService service(serviceDir.path(), test::LocalUpdateService::Scheme::Https);
  Serve(service, {"QJ3", "AP"});
  ASSERT_TRUE(service.Start());
  UseService(service);
  Open({0x103});
  ASSERT_TRUE(PumpUntil([&] { return set->GetUpdateState() == CSetWnd::kUpdatesAvailable; }));
  std::string message;
  // The failure opens a message box with its own loop; the waiter reads its text and closes it so
  // the test can continue.
  waiter = [&] {
    HWND box = Find("MsgWnd");
    if (!box) return false;
    message = PaintManagerOf(box)->FindControl("MessageText")->GetText().str();
    PostMessage(box, WM_CLOSE, 0, 0);
    return true;
  };
  Click("update_fw_and_ap");
  Click("update_OK_btn");
  ASSERT_TRUE(PumpUntil([&] { return Status(0) == kUpdateFailed && Status(1) == kUpdateInstalling; }));
  ASSERT_TRUE(PumpUntil([&] { return Opened().size() == 2u; }));
  EXPECT_EQ(Opened()[0], UpdateDownload::Folder() + "QJ3.deb");
  EXPECT_EQ(Opened()[1], UpdateDownload::Folder() + "AP.deb");
  // The box shows the translated update_failed_text, and the application file is still handed on
  // after the firmware row fails.
  EXPECT_EQ(message, CResourceManager::GetInstance()->GetText("update_failed_text").str());
  EXPECT_TRUE(Logged("could not be handed to the desktop"));
  EXPECT_TRUE(set->Row(0)->IsOptionEnabled());
}

// The notice says the check found an update; its button puts it away and
// gives the window its own size again. Nothing offered: no notice.
TEST_F(UpdateTab, TheNoticeShowsAnOfferUntilTheUserTakesNote) {
  struct Case {
    const char* what;
    std::vector<std::string> offered;
    int state;
  } cases[] = {{"an update offered", {"AP"}, CSetWnd::kUpdatesAvailable},
               {"everything current", {}, CSetWnd::kUpToDate}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::LocalUpdateService service(serviceDir.path() / std::to_string(round++),
                                     test::LocalUpdateService::Scheme::Https);
    Serve(service, c.offered);
    ASSERT_TRUE(service.Start());
    UseService(service);
    Open({});
    CControlUI* notice = set->GetPaintManager()->FindControl("update_tishi_layout");
    ASSERT_NE(notice, nullptr);
    // While the check runs nothing is known, so the notice stays hidden until the state settles.
    EXPECT_FALSE(notice->IsVisible());  // nothing known while checking
    ASSERT_TRUE(PumpUntil([&] { return set->GetUpdateState() == c.state; }));
    EXPECT_EQ(notice->IsVisible(), !c.offered.empty());
    if (!c.offered.empty()) {
      // The window is resized first so the notice button's return to kWidth x kHeight can be seen.
      SetWindowPos(set->GetHWND(), nullptr, 0, 0, 800, 640, SWP_NOMOVE | SWP_NOZORDER);
      Click("set_in_update_wnd_btn");
      EXPECT_FALSE(notice->IsVisible());
      RECT now{};
      GetWindowRect(set->GetHWND(), &now);
      EXPECT_EQ(now.right - now.left, CSetWnd::kWidth);
      EXPECT_EQ(now.bottom - now.top, CSetWnd::kHeight);
    }
    DestroyWindow(set->GetHWND());
    set.reset();
    DestroyWindow(owner->GetHWND());
    owner.reset();
  }
}

TEST_F(UpdateTab, AFailedDownloadCanBeChosenAgain) {
  test::LocalUpdateService service(serviceDir.path(), test::LocalUpdateService::Scheme::Https);
  Serve(service, {"AP"});
  // The file is removed before the service starts, so the offered download fails.
  std::filesystem::remove(serviceDir.path() / "files" / "AP.deb");  // not there yet
  ASSERT_TRUE(service.Start());
  UseService(service);
  Open({});
  ASSERT_TRUE(PumpUntil([&] { return set->GetUpdateState() == CSetWnd::kUpdatesAvailable; }));
  Click("update_fw_and_ap");
  Click("update_OK_btn");
  ASSERT_TRUE(PumpUntil([&] { return Status(0) == kUpdateFailed; }));
  EXPECT_TRUE(Opened().empty());
  EXPECT_TRUE(set->Row(0)->IsOptionEnabled());
  // The failed row stays enabled and checked, so pressing update again retries it.
  EXPECT_TRUE(set->Row(0)->IsChecked());

  service.AddFile("AP.deb", "package of AP");
  // The table's digest was made without the file: a new one with it.
  Serve(service, {"AP"});
  Click("update_fw_and_ap");
  Click("update_OK_btn");
  ASSERT_TRUE(PumpUntil([&] { return Status(0) == kUpdateInstalling; }));
  ASSERT_TRUE(PumpUntil([&] { return Opened().size() == 1u; }));
}

TEST_F(UpdateTab, AFileThatFailsItsChecksIsNeverOpened) {
  struct Case {
    const char* what;
    test::LocalUpdateService::Scheme scheme;
    const char* sha256;  // null: the service's own digest
  } cases[] = {
      {"a digest that does not match", test::LocalUpdateService::Scheme::Https,
       "0000000000000000000000000000000000000000000000000000000000000000"},
      {"plain HTTP", test::LocalUpdateService::Scheme::Http, nullptr},
  };
  int round = 0;
  for (const Case& c : cases) {
    test::LocalUpdateService service(serviceDir.path() / std::to_string(round++), c.scheme);
    Serve(service, {"AP"});
    // In the digest case the entry is rebuilt with a digest that is not the file's; the HTTP case
    // keeps the service's own table but uses plain HTTP.
    if (c.sha256) {
      Json::Value table(Json::objectValue);
      table["Tavix_0_app_linux_1"]["name"] = "AP";
      table["Tavix_0_app_linux_1"]["version"] = "105";
      table["Tavix_0_app_linux_1"]["file"] = "AP.deb";
      table["Tavix_0_app_linux_1"]["sha256"] = c.sha256;
      service.SetTable(table);
    }
    ASSERT_TRUE(service.Start());
    UseService(service);
    Open({});
    ASSERT_TRUE(PumpUntil([&] { return set->GetUpdateState() == CSetWnd::kUpdatesAvailable; })) << c.what;
    Click("update_fw_and_ap");
    Click("update_OK_btn");
    ASSERT_TRUE(PumpUntil([&] { return Status(0) == kUpdateFailed; })) << c.what;
    EXPECT_TRUE(Opened().empty()) << c.what;
    // A file that fails its checks is not left in the download folder and is not passed to the
    // opener.
    EXPECT_FALSE(std::filesystem::exists(UpdateDownload::Folder() + "AP.deb")) << c.what;
    EXPECT_TRUE(Logged("is not handed on")) << c.what;
    DestroyWindow(set->GetHWND());
    set.reset();
    DestroyWindow(owner->GetHWND());
    owner.reset();
  }
}

TEST_F(UpdateTab, TheSilentCheckMarksTheSettingsButtonAndOpensTheWindow) {
  test::LocalUpdateService service(serviceDir.path(), test::LocalUpdateService::Scheme::Https);
  Serve(service, {"AP"});
  ASSERT_TRUE(service.Start());
  UseService(service);
  bool seen = false;
  std::string markDuring;
  HWND shown = nullptr;
  // The waiter runs inside the modal loop that the silent check opens during StartMain. It records
  // the settings button's image while the window is open, then keeps posting SC_CLOSE, which is
  // refused while the check runs, until the window is gone.
  waiter = [&] {
    if (!shown) {
      shown = Find("SetWnd");
      if (!shown) return false;
      seen = true;
      markDuring = main->GetPaintManager()->FindControl("setbtn")->GetForeImage().str();
    }
    if (!IsWindow(shown)) return true;
    // Alt+F4 is refused while the window still checks: asked again until it closes.
    PostMessage(shown, WM_SYSCOMMAND, SC_CLOSE, 0);
    return false;
  };
  StartMain();
  ASSERT_TRUE(PumpUntil([&] { return seen; }));
  // While the settings window is open, the settings button shows the update mark image.
  EXPECT_EQ(markDuring, CMainWnd::kUpdateMarkImage);
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {
// The language list is chosen from with the mouse like any combo: the row
// clicked in the open list.
TEST_F(SettingsWindows, ClickingALanguageInTheOpenListChoosesIt) {
  RecordingOwner owner;
  ASSERT_NE(owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, 0), nullptr);
  CSetWnd set;
  ASSERT_NE(set.Create(owner.GetHWND(), "SetWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 630, 500), nullptr);
  set.SetOwnerInfo(owner.GetHWND(), 1);
  Pump();
  set.GetPaintManager()->RenderToImage();
  CControlUI* combo = set.GetPaintManager()->FindControl("Language_combox_info");
  RECT r = combo->GetPos();
  // A headless click at the combo's centre opens its drop-down list as a separate ComboWnd window.
  stage.Headless().Click(set.GetHWND(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Pump();
  HWND drop = Find("ComboWnd");
  ASSERT_NE(drop, nullptr);
  CPaintManagerUI* pm = static_cast<CComboWnd*>(CMessageLoop::Instance().Find(drop)->wnd)->GetPaintManager();
  // The list is rendered so its items have positions before the click on "Language_item_2".
  pm->RenderToImage();
  CControlUI* item = pm->FindControl("Language_item_2");
  ASSERT_NE(item, nullptr);
  RECT ir = item->GetPos();
  stage.Headless().Click(drop, (ir.left + ir.right) / 2, (ir.top + ir.bottom) / 2);
  Pump();
  EXPECT_EQ(static_cast<CComboUI*>(combo)->GetCurSel(), 2);
  int sent = 0;
  for (auto& [m, w] : owner.seen) sent += (m == CSetWnd::kLanguageMessage && w == 2) ? 1 : 0;
  // A mouse choice must send exactly one language message with index 2.
  EXPECT_EQ(sent, 1);
  DestroyWindow(set.GetHWND());
  DestroyWindow(owner.GetHWND());
}
}  // namespace
}  // namespace ostrel
