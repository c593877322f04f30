// What an animated page costs to show, with the paint caches on and, in the
// same run, off (OSTREL_PAINT_CACHES=0: images scaled at every paint, the
// previous way), so the ratio is measured, not remembered.
//
// 1. The whole program as a user runs it: `build/app/ostrel` in a real
//    window (Xvfb with openbox) with the simulated keyboard and mouse, the
//    keyboard page visible and animating its default wave, at 1366 x 768
//    (the window fits itself at DPI 96) and at 1920 x 1080 (DPI 144): the
//    CPU time of the whole `ostrel` process (every thread: the scheduler's
//    nanosecond account per thread, /proc/<pid>/task/*/schedstat, checked
//    against the process's ticks in /proc/<pid>/stat) over a stretch of wall
//    time. Then the program with no device at all, nothing animating.
// 2. One animated frame in this process: the real main window on the
//    headless backend with the same two simulated devices at DPI 96 and
//    144; each frame the keyboard page paints its LED buttons (what the
//    window's 50 ms timer does) and the window paints what changed. Thread
//    CPU time per paint, allocations per frame (operator new is counted),
//    and the area repainted.
//
// Usage: bench_paint [--seconds N] [--frames N] [--part process|idle|frame|all]
// [--caches on|off|both] (defaults 20 s, 200 frames, all, both; --caches
// narrows either part to one way, for profiling or comparing runs of one way;
// --part idle measures the program without a device alone). Needs Xvfb and openbox for part 1.

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "ProcessCpu.h"
#include "devices/CZantroveUSBDevice.h"
#include "devsim/Simulator.h"
#include "harness/ChildProcess.h"
#include "harness/Desktop.h"
#include "platform/os/DebugLog.h"
#include "platform/os/KnownFolders.h"
#include "platform/ui/CHeadlessBackend.h"
#include "platform/ui/CMessageLoop.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CRenderEngine.h"
#include "shell/CMainWnd.h"
#include "support/WindowStage.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace ostrel {
namespace {

constexpr std::uint8_t kEndConfig = 2;

using Clock = std::chrono::steady_clock;

// Fresh HOME and XDG folders under `root` for this process and the programs
// it starts: every run begins as a first start.
void FreshFolders(const fs::path& root) {
  fs::remove_all(root);
  for (const char* sub : {"home", "config", "state", "cache", "data", "runtime"})
    fs::create_directories(root / sub);
  fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  ::setenv("HOME", (root / "home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return done();
}

// CPU seconds of every thread the process has now, from the scheduler's
// own account in nanoseconds (/proc/<pid>/stat counts in ticks of 10 ms: too
// coarse for an idle program over 20 s). The program keeps its threads
// while it is measured.
std::optional<double> ThreadsCpu(pid_t pid) {
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  double total = 0;
  bool any = false;
  for (const fs::directory_entry& task : fs::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "schedstat");
    unsigned long long ns = 0;
    if (in >> ns) {
      total += static_cast<double>(ns) / 1e9;
      any = true;
    }
  }
  if (error || !any) return std::nullopt;
  return total;
}

// ---- 1. the whole program -----------------------------------------------

struct ProcessRun {
  std::string screen;
  bool devices = true;
  bool caches = true;
};

// Percent of one core the program used over `seconds`, or -1 when the run
// could not be set up.
double MeasureProgram(const ProcessRun& run, int seconds, const fs::path& root) {
  FreshFolders(root);
  const fs::path logs = root / "logs";
  fs::create_directories(logs);
  acceptance::Desktop desktop({run.screen + "x24", true}, logs);
  if (!desktop.Error().empty()) {
    std::fprintf(stderr, "desktop: %s\n", desktop.Error().c_str());
    return -1;
  }
  devsim::Simulator simulator;
  acceptance::ChildProcess program;
  const acceptance::ChildProcess::Environment env{
      {"DISPLAY", desktop.DisplayName()},
      {"LANG", "en_US.UTF-8"},
      {"OSTREL_PAINT_CACHES", run.caches ? "1" : "0"},
      {"OSTREL_CONTROL_MAP", std::nullopt},
      {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
  };
  // The keyboard first: the first device the program finds is the page it
  // shows.
  devsim::SimulatedDevice* keyboard = run.devices ? simulator.Plug("keyboard") : nullptr;
  if (!program.Start({OSTREL_APP_EXE}, env, logs / "ostrel.log")) return -1;
  if (keyboard) {
    if (!WaitFor([&] { return keyboard->State().CommandCount(kEndConfig) > 0; }, 60s)) {
      std::fprintf(stderr, "the program did not read the keyboard\n");
      return -1;
    }
    devsim::SimulatedDevice* mouse = simulator.Plug("mouse");
    if (!WaitFor([&] { return mouse->State().CommandCount(kEndConfig) > 0; }, 60s)) {
      std::fprintf(stderr, "the program did not read the mouse\n");
      return -1;
    }
  }
  // Start-up, the first reads and the first paints settle.
  std::this_thread::sleep_for(5s);
  const std::optional<double> cpu0 = bench::ProcessCpuSeconds(program.Pid());
  const std::optional<double> threads0 = ThreadsCpu(program.Pid());
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const std::optional<double> cpu1 = bench::ProcessCpuSeconds(program.Pid());
  const std::optional<double> threads1 = ThreadsCpu(program.Pid());
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  if (!cpu0 || !cpu1 || !program.Running()) {
    std::fprintf(stderr, "the program ended during the run (see %s)\n", (logs / "ostrel.log").c_str());
    return -1;
  }
  program.Stop();
  // The threads' own account when it is at least what the ticks saw (no
  // thread ended meanwhile and took its time along); the ticks otherwise.
  const double ticks = *cpu1 - *cpu0;
  const double precise = threads0 && threads1 ? *threads1 - *threads0 : -1;
  return 100.0 * (precise >= ticks - 0.02 ? precise : ticks) / wall;
}

void ProgramPart(int seconds, const fs::path& root, const std::string& which, bool animating) {
  std::printf("Whole ostrel process, %d s each, keyboard page animating (wave) with keyboard and mouse:\n",
              seconds);
  for (const char* screen : {"1366x768", "1920x1080"}) {
    if (!animating) break;
    const int dpi = std::strcmp(screen, "1920x1080") == 0 ? 144 : 96;
    const double on = which != "off" ? MeasureProgram({screen, true, true}, seconds, root) : 0;
    const double off = which != "on" ? MeasureProgram({screen, true, false}, seconds, root) : 0;
    std::printf("  %-9s (DPI %3d): caches on %6.2f %% of one core, caches off %6.2f %% (%.1fx)\n", screen, dpi,
                on, off, on > 0 ? off / on : 0.0);
    std::fflush(stdout);
  }
  const double idle = MeasureProgram({"1920x1080", false, true}, seconds, root);
  std::printf("  no device, nothing animating (DPI 144): %.3f %% of one core\n", idle);
  std::fflush(stdout);
}

// ---- 2. one frame in this process ---------------------------------------

struct FrameFigures {
  double meanPaintUs = 0;
  double p50PaintUs = 0;
  double p95PaintUs = 0;
  double allocationsPerFrame = 0;
  double repaintedShare = 0;  // of the window's area, per frame
  double p50UpdateUs = 0;      // the page setting its LED buttons' colours
};

double ThreadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

void Pump(std::chrono::milliseconds period) {
  CMessageLoop& loop = CMessageLoop::Instance();
  const auto end = Clock::now() + period;
  while (Clock::now() < end) {
    loop.PumpPending();
    loop.Backend()->WaitForEvents(2);
  }
}

FrameFigures MeasureFrames(CMainWnd& window, CZantroveUSBDevice& page, int frames) {
  CPaintManagerUI* pm = window.GetPaintManager();
  const SIZE client = pm->GetClientSize();
  std::vector<double> paint;
  std::vector<double> update;
  std::uint64_t allocations = 0;
  double repainted = 0;
  for (int i = 0; i < frames; ++i) {
    // The lighting moves on between two frames as it does under the timer.
    std::this_thread::sleep_for(50ms);
    const std::uint64_t a0 = bench::AllocationCount();
    const double u0 = ThreadCpuUs();
    page.PushLightFrame();
    page.PushLightFrameZone2();
    page.PushLightFrameZone3();
    update.push_back(ThreadCpuUs() - u0);
    for (const RECT& r : pm->GetDirtyRects())
      repainted += static_cast<double>(r.right - r.left) * (r.bottom - r.top);
    const double t0 = ThreadCpuUs();
    pm->Paint();
    paint.push_back(ThreadCpuUs() - t0);
    allocations += bench::AllocationCount() - a0;
  }
  FrameFigures f;
  std::sort(paint.begin(), paint.end());
  for (double p : paint) f.meanPaintUs += p;
  f.meanPaintUs /= static_cast<double>(frames);
  f.p50PaintUs = paint[paint.size() / 2];
  f.p95PaintUs = paint[paint.size() * 95 / 100];
  std::sort(update.begin(), update.end());
  f.p50UpdateUs = update[update.size() / 2];
  f.allocationsPerFrame = static_cast<double>(allocations) / frames;
  f.repaintedShare = repainted / frames / (static_cast<double>(client.cx) * client.cy);
  return f;
}

bool FramePart(int frames, const fs::path& root, const std::string& which) {
  std::printf("One animated frame (keyboard page, wave, 126 keys), window thread, %d frames:\n", frames);
  for (int dpi : {96, 144}) {
    FreshFolders(root);
    SetProgramFolderOverride(std::string(OSTREL_APP_DIR) + "/");
    test::WindowStage stage;
    if (!stage.Begin(std::string(OSTREL_APP_DIR) + "/skin", false)) {
      std::fprintf(stderr, "the skin could not be loaded\n");
      return false;
    }
    stage.Headless().SetMonitorRect(dpi == 144 ? RECT{0, 0, 1920, 1080} : RECT{0, 0, 1366, 768});
    SetDebugSink([](std::string_view) {});
    bool ok = true;
    {
      devsim::Simulator simulator;
      devsim::SimulatedDevice* keyboard = simulator.Plug("keyboard");
      auto window = std::make_unique<CMainWnd>();
      window->Create(nullptr, "Kestrane", 0x96CA0000, 0, 0, 0, 1000, 640);
      CZantroveUSBDevice* page = nullptr;
      const auto end = Clock::now() + 60s;
      while (Clock::now() < end && !(page && keyboard->State().CommandCount(kEndConfig) > 0)) {
        Pump(20ms);
        page = window->CurrentPage();
      }
      devsim::SimulatedDevice* mouse = simulator.Plug("mouse");
      while (Clock::now() < end && mouse->State().CommandCount(kEndConfig) == 0) Pump(20ms);
      Pump(2s);
      if (!page || mouse->State().CommandCount(kEndConfig) == 0) {
        std::fprintf(stderr, "the page did not read the devices\n");
        ok = false;
      } else {
        const SIZE client = window->GetPaintManager()->GetClientSize();
        for (bool caches : {true, false}) {
          if (which != "both" && (which == "on") != caches) continue;
          CRenderEngine::SetPaintCaches(caches);
          window->GetPaintManager()->Invalidate();
          window->GetPaintManager()->Paint();
          const FrameFigures f = MeasureFrames(*window, *page, frames);
          std::printf(
              "  DPI %3d (%ldx%ld), caches %-3s: paint mean %7.1f us, median %7.1f us, p95 %7.1f us; "
              "the page's update before it median %6.1f us; %.1f allocations per frame; "
              "%.1f %% of the window repainted per frame\n",
              dpi, static_cast<long>(client.cx), static_cast<long>(client.cy), caches ? "on" : "off",
              f.meanPaintUs, f.p50PaintUs, f.p95PaintUs, f.p50UpdateUs, f.allocationsPerFrame,
              100.0 * f.repaintedShare);
          std::fflush(stdout);
        }
        CRenderEngine::SetPaintCaches(true);
      }
      stage.End(window->GetHWND());
      window.reset();
    }
    SetDebugSink({});
    SetProgramFolderOverride("");
    if (!ok) return false;
  }
  return true;
}

}  // namespace
}  // namespace ostrel

int main(int argc, char** argv) {
  int seconds = 20;
  int frames = 200;
  std::string part = "all";
  std::string caches = "both";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--seconds") seconds = std::max(1, std::atoi(argv[i + 1]));
    if (name == "--frames") frames = std::max(10, std::atoi(argv[i + 1]));
    if (name == "--part") part = argv[i + 1];
    if (name == "--caches") caches = argv[i + 1];
  }
  char pattern[] = "/tmp/ostrel-paint-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path root = pattern;
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  int status = 0;
  if (part == "all" || part == "frame") status |= ostrel::FramePart(frames, root / "frame", caches) ? 0 : 1;
  if (part == "all" || part == "process" || part == "idle")
    ostrel::ProgramPart(seconds, root / "process", caches, part != "idle");
  fs::remove_all(root);
  return status;
}
