// The settings and about windows, alone and opened by the main window, on
// the headless backend with the program's own skin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/DebugLog.h"
#include "platform/os/KnownFolders.h"
#include "platform/ui/CComboUI.h"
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
#include "support/TestEnvironment.h"
#include "support/WindowStage.h"

namespace ostrel {
namespace {

// An owner that keeps every message it gets.
class RecordingOwner : public WindowImplBase {
 public:
  std::vector<std::pair<UINT, WPARAM>> seen;

 protected:
  CDuiString GetSkinFile() override { return CDuiString("<Window size=\"1000,640\"><Control/></Window>"); }
  const char* GetWindowClassName() const override { return "MainWnd"; }
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) override {
    seen.emplace_back(uMsg, wParam);
    bHandled = FALSE;
    return 0;
  }
};

class SettingsWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    SetDebugSink([this](std::string_view line) { lines.emplace_back(line); });
    const char* source = std::getenv("OSTREL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::path program = test::TestRoot() / "program";
    std::filesystem::create_directories(program / "DefaultData");
    std::filesystem::copy_file(std::filesystem::path(source) / "DefaultData" / "Language.config",
                               program / "DefaultData" / "Language.config");
    SetProgramFolderOverride(program.string() + "/");
    ASSERT_TRUE(stage.Begin(std::string(source) + "/skin", true));
    CResourceManager::GetInstance()->LoadLanguage("lan_en.xml");
    stage.Headless().SetIdleHandler([this] {
      if (steps.empty()) return false;
      auto step = std::move(steps.front());
      steps.pop_front();
      step();
      return true;
    });
  }
  void TearDown() override {
    stage.Headless().SetIdleHandler({});
    stage.End(main ? main->GetHWND() : nullptr);
    main.reset();
    SetProgramFolderOverride("");
    SetDebugSink({});
  }
  void Pump() { CMessageLoop::Instance().PumpPending(); }
  static HWND Find(const char* cls) { return CMessageLoop::Instance().FindWindow(cls, nullptr); }
  static int CountOf(const char* cls) {
    int n = 0;
    for (HWND h : CMessageLoop::Instance().Windows())
      if (WindowRecord* r = CMessageLoop::Instance().Find(h); r && r->class_name == cls) ++n;
    return n;
  }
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
  std::deque<std::function<void()>> steps;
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

TEST_F(SettingsWindows, AltF4OnEitherWindowPostsTheQuitMessage) {
  for (int which = 0; which < 2; ++which) {
    // A fresh loop each time: the quit stays pending in the last one.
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
    Pump();
    EXPECT_FALSE(CMessageLoop::Instance().QuitPosted());
    PostMessage(window->GetHWND(), WM_SYSKEYDOWN, VK_F4, 0);
    Pump();
    EXPECT_TRUE(CMessageLoop::Instance().QuitPosted()) << which;
    DestroyWindow(window->GetHWND());
    DestroyWindow(owner.GetHWND());
    stage.End(nullptr);
  }
}

TEST_F(SettingsWindows, TheLanguageListOffersEveryLanguageAndAChoiceGoesToTheMainWindow) {
  RecordingOwner owner;
  ASSERT_NE(owner.Create(nullptr, "owner", WS_POPUP | WS_VISIBLE, 0), nullptr);
  CSetWnd set;
  ASSERT_NE(set.Create(owner.GetHWND(), "SetWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 630, 500), nullptr);
  set.SetOwnerInfo(owner.GetHWND(), 1);
  Pump();
  auto* combo = static_cast<CComboUI*>(set.GetPaintManager()->FindControl("Language_combox_info"));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 3);
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_EQ(combo->GetText().str(), "English");
  EXPECT_TRUE(owner.seen.empty() || owner.seen.back().first != CSetWnd::kLanguageMessage)
      << "showing the current language is no choice";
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
  steps = {
      [&] {
        HWND set = Find("SetWnd");
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(main->SettingsWindow(), set);
        EXPECT_FALSE(IsWindowEnabled(mainWnd)) << "modal";
        RECT r{};
        GetWindowRect(set, &r);
        EXPECT_EQ(r.right - r.left, 630 * main->CurrentDpi() / 96);
        // A second request (the tray, the silent check) opens nothing more.
        PostMessage(mainWnd, CMainWnd::kOpenSettingsMessage, 0, 0);
      },
      [&] {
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
  EXPECT_TRUE(checked);
  EXPECT_EQ(Find("SetWnd"), nullptr);
  EXPECT_EQ(main->SettingsWindow(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(mainWnd));

  // The tray's About item: the version in the new language.
  std::string shown;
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
