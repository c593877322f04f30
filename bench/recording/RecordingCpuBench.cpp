// The program's own CPU per recorded event.
//
// The real `ostrel` from build/app runs in a real window (private Xvfb and
// openbox) with the simulated mouse; the user opens the macro tab, adds a
// macro and starts recording. The whole process's CPU time (every thread,
// from /proc/<pid>/stat) is read on the macro tab before the recording,
// while the recording waits with nothing to record, then while key strokes
// come through the X server's test extension, as fast as xdotool sends
// them, until the stop button has saved them all. The recording's idle rate
// is taken off; the rest, divided by the events the saved macro holds, is
// the CPU one recorded event costs: the capture thread, the grab, the
// delivery to the window thread, the editor adding its row and repainting,
// and its share of the save.
//
//   build/bin/bench_recording_cpu                        # 400 key strokes
//   OSTREL_BENCH_STROKES=1000 build/bin/bench_recording_cpu

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "harness/Journey.h"
#include <json/json.h>

#include "ProcessCpu.h"

namespace ostrel::acceptance {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

int Strokes() {
  const char* text = std::getenv("OSTREL_BENCH_STROKES");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 400;
}

// The whole process's CPU over a quiet period of 10 s, as a share of one core.
std::optional<double> IdleRate(pid_t pid) {
  const auto cpu0 = bench::ProcessCpuSeconds(pid);
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(10s);
  const auto cpu1 = bench::ProcessCpuSeconds(pid);
  if (!cpu0 || !cpu1) return std::nullopt;
  return (*cpu1 - *cpu0) / std::chrono::duration<double>(Clock::now() - t0).count();
}

class RecordingCpu : public Journey {
 protected:
  int SavedEvents() {
    for (const auto& entry : fs::recursive_directory_iterator(AppDataFolder())) {
      if (entry.path().extension() != ".mac") continue;
      std::ifstream in(entry.path());
      Json::Value document;
      if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &document, nullptr)) return 0;
      return static_cast<int>(document["Events"].size());
    }
    return 0;
  }
};

TEST_F(RecordingCpu, CpuPerRecordedEvent) {
  Start({.devices = {"mouse"}});
  Click("mouse_page/macro_Op_tab");
  WaitForControl("macro_btn_name_add");
  Click("macro_btn_name_add");
  ASSERT_TRUE(Eventually([&] {
    auto record = Control("macro_btn_starredio");
    return record && record->enabled;
  }));
  const pid_t pid = Program().Pid();
  // The page's own idle cost first (its lighting preview runs meanwhile),
  // then the same page waiting in a recording: the difference is what a
  // recording that waits costs.
  std::this_thread::sleep_for(2s);  // the tab settles
  const std::optional<double> pageRate = IdleRate(pid);
  Click("macro_btn_starredio");
  WaitForControl("macro_btn_stopredio");
  std::this_thread::sleep_for(2s);  // the start settles
  const std::optional<double> idle = IdleRate(pid);
  ASSERT_TRUE(pageRate && idle);
  const double idleRate = *idle;

  const int strokes = Strokes();
  const auto cpu0 = bench::ProcessCpuSeconds(pid);
  const auto t1 = Clock::now();
  for (int sent = 0; sent < strokes; sent += 50) {
    std::string command = "DISPLAY=" + Screen().DisplayName() + " xdotool key --delay 2";
    for (int i = sent; i < std::min(strokes, sent + 50); ++i) command += i % 2 ? " b" : " a";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // The stop saves what was recorded: the measure ends with the saved file.
  Click("macro_btn_stopredio");
  ASSERT_TRUE(Eventually([&] { return SavedEvents() >= 2 * strokes; }, 120s)) << SavedEvents();
  const auto cpu1 = bench::ProcessCpuSeconds(pid);
  const double wall = std::chrono::duration<double>(Clock::now() - t1).count();
  ASSERT_TRUE(cpu0 && cpu1);
  const int events = SavedEvents();
  const double own = (*cpu1 - *cpu0) - idleRate * wall;
  std::printf("Whole ostrel process recording %d key strokes (%d recorded events) in %.1f s:\n", strokes, events,
              wall);
  std::printf("  idle on the macro tab: %.3f %% of one core; waiting in a recording: %.3f %% "
              "(the recording's own: %+.3f %%)\n",
              100.0 * *pageRate, 100.0 * idleRate, 100.0 * (idleRate - *pageRate));
  std::printf("  CPU per recorded event: %.1f us (%.3f s in all, idle share taken off)\n",
              events > 0 ? 1e6 * own / events : -1.0, own);
  EXPECT_EQ(events, 2 * strokes);
}

}  // namespace
}  // namespace ostrel::acceptance
