// From a user's change on the mouse page to the change kept: a DPI edit
// losing the focus, until the profile file is saved (written, synced,
// renamed) and the onboard profile record is written to a simulated wired
// mouse with a 1 ms USB interval (BeginConfig, two WriteMemory frames,
// EndConfig, each acknowledged by the mouse). The page is built from the
// rendered skin in a headless window; the profile folder is on the disk
// of the temporary folder.
//
// BM_DpiEditToSavedAndWritten is the page's path: the file is saved in the
// 10 ms the mouse needs between the record's last frame and EndConfig.
// BM_SaveThenWriteInSequence is the same work one after the other, for
// comparison.
//
// BM_BulletEditSaved is a bullet edit of the shooting panel losing the
// focus until the gun's file is rewritten and its pattern redrawn;
// BM_GunsSent is "shootdate_save_btn": the four gun files read, the 2920-byte
// image built and written to the mouse (ReadDeviceInfo, BeginConfig, 53
// WriteShootData frames, EndConfig).
//
// BM_FiveThousandActionsShown is a macro of 5000 actions chosen in the
// macro editor until the page is painted with its list; BM_ActionListScroll
// is one wheel step (60 px) of that list, laid out and painted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "devicelink/DeviceCatalogue.h"
#include "devicelink/HidLink.h"
#include "devices/CZantroveMouseDevice.h"
#include "devsim/Simulator.h"
#include "macros/CMacroControlUI.h"
#include "macros/CShootControlUI.h"
#include "macros/MacroEvent.h"
#include "macros/MacroFile.h"
#include "macros/ShootImage.h"
#include "platform/os/DebugLog.h"
#include "platform/os/KnownFolders.h"
#include "platform/ui/CControlFactory.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/CEditUI.h"
#include "platform/ui/CHeadlessBackend.h"
#include "platform/ui/CListUI.h"
#include "platform/ui/CMessageLoop.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/WindowImplBase.h"
#include "profiles/DataFolders.h"
#include "profiles/JsonFileUtil.h"
#include "shell/CMainWnd.h"
#include "shell/NotifyRoute.h"
#include "shell/ShellApplication.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace ostrel;

// Creates one private root under the temporary folder on the first call only, since the static
// lambda runs once. It then points the XDG runtime, state, config and cache variables at
// subfolders of that root, so profile and data files never touch the user's own folders. The debug
// output switch is reset on every call. A failing mkdtemp aborts the whole run.
void UsePrivateFolders() {
  static const std::string root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    for (const char* sub : {"runtime", "state", "config", "cache"})
      std::filesystem::create_directories(pattern + "/" + sub);
    // The XDG base directory rules expect the runtime folder to be accessible by its owner alone,
    // hence owner_all and nothing else.
    std::filesystem::permissions(pattern + "/runtime", std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (pattern + "/runtime").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (pattern + "/state").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (pattern + "/cache").c_str(), 1);
    return pattern;
  }();
  SetDebugToStderr(false);
}

// Returns the first enumerated HID path whose vendor id, product id and usage page all match, or
// an empty string when enumeration fails or nothing matches. An empty result makes the later
// Connect fail, and MouseSetup then aborts.
std::string FindVendorPath(std::uint16_t vendorId, std::uint16_t productId) {
  HidLink discovery;
  if (!discovery.Enumerate()) return {};
  while (const char* path = discovery.NextPath()) {
    HidLink probe;
    if (probe.Open(path, true, false, true, false) && probe.Attributes().VendorID == vendorId &&
        probe.Attributes().ProductID == productId && probe.Caps().UsagePage == 0xFF1C)
      return path;
  }
  return {};
}

// CreateControl resolves custom skin elements through the main window's element routes, compared
// without case. A route with a class name comes from the control factory; otherwise its layout
// file is built with this window's paint manager. An element with no route yields nullptr.
class BenchWindow : public WindowImplBase {
 public:
  CControlUI* CreateControl(const char* pstrClass) override {
    for (const CMainWnd::ElementRoute& route : CMainWnd::ElementRoutes()) {
      if (!NotifyRoute<int>::EqualNoCase(route.element, pstrClass)) continue;
      if (route.className) return CControlFactory::GetInstance()->CreateControl(route.className);
      CDialogBuilder builder;
      return builder.Create(route.layoutFile, nullptr, nullptr, &m_pm, nullptr);
    }
    return nullptr;
  }
  // The main window's route for a DPI edit losing the focus.
  void Notify(TNotifyUI& msg) override {
    // Only a killfocus from a named control reaches the page, and only once `page` is set. The
    // page's lighting handler sees it first, and OnPageNotify runs only when that handler returns
    // false. The base Notify runs for every message either way.
    if (page && msg.pSender && msg.sType == "killfocus") {
      int number = 0;
      const auto* route =
          CMainWnd::Route::Find(CMainWnd::EditRoutes(), msg.pSender->GetName().str(), &number);
      if (route && route->handler == &CMainWnd::ToCurrentPage && !page->HandleLightNotify(msg))
        page->OnPageNotify(msg);
    }
    WindowImplBase::Notify(msg);
  }
  CZantroveMouseDevice* page = nullptr;

 protected:
  CDuiString GetSkinFile() override {
    return "<Window size=\"1000,540\"><HorizontalLayout name=\"page_host\"/></Window>";
  }
  const char* GetWindowClassName() const override { return "BenchWindow"; }
};

struct MouseSetup {
  MouseSetup() {
    // The order matters: the XDG folders must be set before anything reads them, and the message
    // loop needs its thread and headless backend before the window is created and the page is
    // built into it.
    UsePrivateFolders();
    SetProgramFolderOverride(OSTREL_BENCH_SOURCE_DIR);
    CMessageLoop& loop = CMessageLoop::Instance();
    loop.AttachCurrentThread();
    loop.SetBackend(std::make_unique<CHeadlessBackend>());
    CPaintManagerUI::SetResourcePath(OSTREL_BENCH_SKIN_DIR);
    CResourceManager::GetInstance()->LoadLanguage("lan_en.xml");
    ShellApplication::RegisterControls();
    window.Create(nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1000, 540);
    loop.PumpPending();

    // A 1 ms USB interval on the simulated mouse sets the pace of every acknowledged frame in the
    // timings below.
    simulator = std::make_unique<devsim::Simulator>();
    devsim::DeviceOptions options;
    options.usbInterval = std::chrono::microseconds(1000);
    device = simulator->Plug("mouse", options);
    if (!device) std::abort();

    CDialogBuilder builder;
    CControlUI* root =
        builder.Create("XML\\DeviceXml\\mousedevice.xml", nullptr, &window, window.GetPaintManager());
    // If the built root is not the mouse page, GetInterface gives null and the setup aborts rather
    // than run the benchmarks without a page.
    page = root ? static_cast<CZantroveMouseDevice*>(root->GetInterface(CZantroveMouseDevice::kElementName))
                : nullptr;
    if (!page) std::abort();
    // The first row of the page type table supplies the layout name and the key and LED counts.
    const PageTypeRow& type = kPageTypeTable[0];
    DeviceCatalogueRow row;
    row.vendorId = 0x320F;
    row.productId = 0x1000;
    row.deviceType = kDeviceMouse;
    page->SetLayoutName(type.pageLayout);
    page->SetWindowHandle(window.GetHWND());
    page->SetKeyCount(type.keyCount);
    page->SetLedCount(type.ledCount);
    page->SetModelName("mouse");
    page->SetInterfaceRow(row);
    page->SetModelNumber(1);
    page->InitPage();
    // The page goes into the "page_host" layout declared by GetSkinFile's inline skin.
    static_cast<CContainerUI*>(window.GetPaintManager()->FindControl("page_host"))->Add(page);
    window.page = page;
    page->SelectFunctionTab(4);
    if (!page->CommandChannel().Connect(FindVendorPath(0x320F, 0x1000), false)) std::abort();
    page->ReadDevice();
    // Stopping the lighting threads after ReadDevice keeps them out of the timed work that
    // follows.
    page->StopLightingThreads();
    window.GetPaintManager()->RenderToImage();
    loop.PumpPending();
    // The first DPI edit of the page is the one ChangeDpi drives; setup aborts if it is absent.
    edit = static_cast<CEditUI*>(page->FindSubControl("DPI_edit_1"));
    if (!edit) std::abort();
  }

  // One user change: type a value, move the focus away.
  void ChangeDpi(int dpi) {
    edit->SetFocus();
    edit->SetText(std::to_string(dpi).c_str());
    // Clearing the paint manager's focus is the focus loss that BenchWindow::Notify routes to the
    // page, so each timed change includes whatever that route does before returning.
    window.GetPaintManager()->SetFocus(nullptr);
  }

  BenchWindow window;
  std::unique_ptr<devsim::Simulator> simulator;
  devsim::SimulatedDevice* device = nullptr;
  CZantroveMouseDevice* page = nullptr;
  CEditUI* edit = nullptr;
};

// A function-local static, so every benchmark shares one window, simulator and page, built on
// first use. State carries over: BM_BulletEditSaved and BigMacroEditor leave the page on other
// tabs.
MouseSetup& Setup() {
  static MouseSetup setup;
  return setup;
}

// Sorts the samples in place; with no samples no counter is set. The median is the upper middle
// for even counts: 200 samples give index 100.
void Report(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["min_ms"] = ms.front();
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
}

void BM_DpiEditToSavedAndWritten(benchmark::State& state) {
  MouseSetup& s = Setup();
  std::vector<double> ms;
  int dpi = 800;
  for (auto _ : state) {
    // The value alternates, starting at 1600, so every iteration is a real change. After 200
    // iterations it ends on 800.
    dpi = dpi == 800 ? 1600 : 800;
    const auto start = Clock::now();
    s.ChangeDpi(dpi);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  // The change reached both the mouse and the file.
  const auto record = s.device->State().Read(devsim::MemoryArea::kMemory, 0, 66);
  // Bytes 25 and 26 of the record hold dpi/50, low byte first. For the final 800 that is 16 (0x10,
  // 0x00).
  if ((record[25] | (record[26] << 8)) != dpi / 50) state.SkipWithError("the record was not written");
  Report(state, ms);
}
BENCHMARK(BM_DpiEditToSavedAndWritten)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_SaveThenWriteInSequence(benchmark::State& state) {
  MouseSetup& s = Setup();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = Clock::now();
    s.page->SaveActiveProfile();
    // Success is a return of 1 from WriteProfileRecord; anything else marks the run as failed.
    if (s.page->WriteProfileRecord(0) != 1) state.SkipWithError("the record was not written");
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  Report(state, ms);
}
BENCHMARK(BM_SaveThenWriteInSequence)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// The save without the device write, to set apart the file's share of the combined timings.
void BM_ProfileSaveAlone(benchmark::State& state) {
  MouseSetup& s = Setup();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = Clock::now();
    s.page->SaveActiveProfile();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  Report(state, ms);
}
BENCHMARK(BM_ProfileSaveAlone)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_BulletEditSaved(benchmark::State& state) {
  MouseSetup& s = Setup();
  // Switching to the shooting tab here persists for later benchmarks through the shared setup.
  s.page->SelectFunctionTab(CZantroveMouseDevice::kShootTabKind);
  auto* edit = static_cast<CEditUI*>(s.page->FindSubControl("bullet_y_eidt"));
  if (!edit || !s.page->ShootPanel()) {
    state.SkipWithError("no shooting panel");
    return;
  }
  std::vector<double> ms;
  int distance = 6;
  for (auto _ : state) {
    // The distance alternates, starting at 12; after 200 iterations it ends at 6, the value
    // checked against the panel's shown bullet.
    distance = distance == 6 ? 12 : 6;
    const auto start = Clock::now();
    edit->SetFocus();
    edit->SetText(std::to_string(distance).c_str());
    s.window.GetPaintManager()->SetFocus(nullptr);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  if (s.page->ShootPanel()->ShownBullet().yDistance != distance)
    state.SkipWithError("the edit was not taken");
  Report(state, ms);
}
BENCHMARK(BM_BulletEditSaved)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_GunsSent(benchmark::State& state) {
  MouseSetup& s = Setup();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = Clock::now();
    s.page->DownloadShootData();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  // The expected image is rebuilt from the panel's folder and compared with the same number of
  // bytes read from the mouse's shoot area.
  const auto image = ShootImage::BuildFromFolder(s.page->ShootPanel()->Folder());
  if (s.device->State().Read(devsim::MemoryArea::kShoot, 0, image.size()) != image)
    state.SkipWithError("the mouse does not hold the guns");
  Report(state, ms);
}
BENCHMARK(BM_GunsSent)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(50);

CMacroControlUI* BigMacroEditor() {
  MouseSetup& s = Setup();
  // Built once. It writes macro.config naming one macro, "3000", and its file of 5000 events:
  // every third event (i % 3 == 0) is mouse button 1, the rest are keys 4 + i % 26, and the press
  // flag alternates. It then opens tab 3 and points the macro control at that folder.
  static CMacroControlUI* editor = [&] {
    // The benchmark's own data folder (the page here has none set).
    const std::string folder = DataFolders::DeviceAppDataFolder("mouse");
    Json::Value list;
    list["MacroInfo"][0]["MacroName"] = "big";
    list["MacroInfo"][0]["Guid"] = "3000";
    JsonFileUtil::WriteJson(folder + "macro.config", list);
    Json::Value events(Json::arrayValue);
    for (int i = 0; i < 5000; ++i)
      events.append(MacroEvent::Make(i % 3 ? macro_type::kKey : macro_type::kMouseButton,
                                     i % 3 ? 4 + i % 26 : 1, i % 2 == 0, 20));
    MacroFile::Write(folder + "3000.mac", "big", "3000", events);
    s.page->SelectFunctionTab(3);
    auto* found = static_cast<CMacroControlUI*>(
        s.page->FindSubControl("macro_control")->GetInterface(CMacroControlUI::kElementName));
    found->SetFolder(folder);
    found->LoadMacroList();
    return found;
  }();
  return editor;
}

void BM_FiveThousandActionsShown(benchmark::State& state) {
  MouseSetup& s = Setup();
  CMacroControlUI* editor = BigMacroEditor();
  std::vector<double> ms;
  for (auto _ : state) {
    // Clearing the selection and the actions, then rendering, all happen before the clock starts.
    // Only the selection, the list fill and one render are timed.
    editor->NameList()->SelectItem(-1, false, false);
    editor->DeleteAllActions();
    s.window.GetPaintManager()->RenderToImage();
    const auto start = Clock::now();
    editor->NameList()->SelectItem(0, false, false);
    editor->SelectMacro();
    s.window.GetPaintManager()->RenderToImage();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  if (editor->ActionCount() != 5000) state.SkipWithError("the actions were not shown");
  Report(state, ms);
}
BENCHMARK(BM_FiveThousandActionsShown)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ActionListScroll(benchmark::State& state) {
  MouseSetup& s = Setup();
  CMacroControlUI* editor = BigMacroEditor();
  // Fills the list when this benchmark runs without BM_FiveThousandActionsShown before it. It is
  // skipped when the list cannot scroll.
  if (editor->ActionCount() != 5000) {
    editor->NameList()->SelectItem(0, false, false);
    editor->SelectMacro();
  }
  CListUI* list = editor->ActionList();
  s.window.GetPaintManager()->RenderToImage();
  if (editor->ActionCount() != 5000 || list->GetScrollRange().cy <= 0) {
    state.SkipWithError("no list of 5000 actions to scroll");
    return;
  }
  std::vector<double> ms;
  int y = 0;
  for (auto _ : state) {
    // Steps 60 px and wraps to the top once the next step would pass the range. With a range of
    // 1000: 60, 120, …, 960, then 1020 > 1000 gives 0.
    y = y + 60 > list->GetScrollRange().cy ? 0 : y + 60;
    const auto start = Clock::now();
    list->SetScrollPos(SIZE{0, y});
    s.window.GetPaintManager()->RenderToImage();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  Report(state, ms);
}
BENCHMARK(BM_ActionListScroll)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
