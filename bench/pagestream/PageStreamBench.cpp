// The CPU of one animating page and its frame output, page by page in one
// run: the keyboard page (it paints only; the keyboard runs its effects
// itself), the mouse page (one 512-byte stream command a frame) and the
// headset page (twelve 17-byte LED output reports a frame). Each page is
// connected to its simulated device, its lighting thread runs its effect at
// speed 4 and a frame thread does what the window's 50 ms timer does. The
// CPU counted is that of the threads the page work starts (the lighting
// thread and the frame thread, which sends the frames itself here), read
// from /proc/self/task/<tid>/schedstat: the simulated device's threads do
// not count.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "devicelink/HidLink.h"
#include "devices/CZantroveHS6533Device.h"
#include "devices/CZantroveUSBDevice.h"
#include "devsim/Simulator.h"
#include "platform/os/DebugLog.h"

namespace ostrel {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

std::set<std::string> Tasks() {
  std::set<std::string> tasks;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    tasks.insert(entry.path().filename().string());
  return tasks;
}

double ThreadsCpuNs(const std::set<std::string>& excluded) {
  double total = 0;
  for (const std::string& task : Tasks()) {
    if (excluded.count(task)) continue;
    std::ifstream stat("/proc/self/task/" + task + "/schedstat");
    double ns = 0;
    if (stat >> ns) total += ns;
  }
  return total;
}

std::string FindPath(const std::string& marker) {
  HidLink link;
  link.Enumerate();
  while (const char* path = link.NextPath())
    if (std::string(path).find(marker) != std::string::npos) return path;
  return {};
}

// The record as the lighting panel hands it to a page (SetLightSetting's words).
void Give(CZantroveUSBDevice& page, int effect) {
  LightSetting s;
  s.selectItem = static_cast<std::uint8_t>(effect);
  s.light = 4;
  s.speed = 4;
  s.fx = 1;
  s.multiColor = 1;
  s.red = 200;
  std::uint8_t b[sizeof(LightSetting)];
  std::memcpy(b, &s, sizeof b);
  auto word = [&](int i) {
    return static_cast<std::uint32_t>(b[4 * i]) | static_cast<std::uint32_t>(b[4 * i + 1]) << 8 |
           static_cast<std::uint32_t>(b[4 * i + 2]) << 16 | static_cast<std::uint32_t>(b[4 * i + 3]) << 24;
  };
  page.SetLightSetting(word(0), word(1), word(2), word(3), word(4), word(5), word(6),
                       static_cast<std::uint16_t>(b[28] | b[29] << 8), b[30]);
}

struct PageCase {
  const char* label;
  const char* model;
  const char* command;
  int type;
  int leds;
  int effect;
  bool headsetPage;
};

void BM_PageFrameOutput(benchmark::State& state) {
  SetDebugToStderr(false);
  const milliseconds window(state.range(0));
  const PageCase cases[] = {{"keyboard", "keyboard", "&col04#keyboard#", kDeviceKeyboard, 126, 1, false},
                            {"mouse", "mouse", "&col04#mouse#", kDeviceMouse, 6, 0, false},
                            {"headset", "headset", "mi_03#headset#", kDeviceHeadset, 13, 7, true}};
  for (auto _ : state) {
    for (const PageCase& c : cases) {
      devsim::Simulator simulator;
      devsim::SimulatedDevice* device = simulator.Plug(c.model);
      if (!device) {
        state.SkipWithError("the simulated device could not be plugged");
        return;
      }
      std::unique_ptr<CZantroveUSBDevice> page;
      if (c.headsetPage)
        page = std::make_unique<CZantroveHS6533Device>();
      else
        page = std::make_unique<CZantroveUSBDevice>();
      DeviceCatalogueRow row;
      row.deviceType = static_cast<std::uint16_t>(c.type);
      page->SetInterfaceRow(row);
      page->SetLedCount(c.leds);
      Give(*page, c.effect);
      if (!page->CommandChannel().Connect(FindPath(c.command), false)) {
        state.SkipWithError("the page could not connect");
        return;
      }
      std::this_thread::sleep_for(milliseconds(200));
      const std::set<std::string> before = Tasks();
      device->Log().Clear();
      page->StartLightingThreads();
      std::atomic<bool> stop{false};
      std::atomic<std::uint64_t> frames{0};
      std::thread pusher([&] {
        while (!stop) {
          page->PushLightFrame();
          ++frames;
          std::this_thread::sleep_for(milliseconds(50));
        }
      });
      std::this_thread::sleep_for(milliseconds(200));
      const double cpu0 = ThreadsCpuNs(before);
      const std::uint64_t frames0 = frames;
      const std::size_t reports0 = device->Log().CountFromHost();
      const auto t0 = Clock::now();
      std::this_thread::sleep_for(window);
      const double cpu = ThreadsCpuNs(before) - cpu0;
      const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
      const double framesSent = static_cast<double>(frames - frames0);
      const double reports = static_cast<double>(device->Log().CountFromHost() - reports0);
      stop = true;
      pusher.join();
      page->StopWorkers();
      page->CommandChannel().Disconnect();
      const std::string label(c.label);
      state.counters[label + "_pct_core"] = 100.0 * cpu * 1e-9 / seconds;
      state.counters[label + "_us_per_frame"] = framesSent > 0 ? cpu * 1e-3 / framesSent : 0;
      state.counters[label + "_reports_per_frame"] = framesSent > 0 ? reports / framesSent : 0;
    }
  }
}
BENCHMARK(BM_PageFrameOutput)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrel

BENCHMARK_MAIN();
