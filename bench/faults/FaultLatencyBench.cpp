// Click-to-repaint latency of the real program while the mouse misbehaves.
//
// The real `ostrel` from build/app runs in a real window (private Xvfb and
// openbox) with a simulated keyboard and mouse; the mouse page streams its
// lighting frames to the mouse all along. For each fault mode of the
// simulated mouse (and once with none) the user clicks back and forth
// between two tabs of the profile panel on the keyboard's page, with real
// input; each sample is the time from the click leaving the X server's test
// extension to the tab showing its new state on the screen (its pixels
// polled back from the X server). Prints the median and the worst per mode.
//
//   build/bin/bench_fault_latency            # 20 clicks per mode
//   OSTREL_BENCH_CLICKS=40 build/bin/bench_fault_latency

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Mode {
  const char* name;
  std::function<void(devsim::FaultSettings&)> set;
};

const Mode kModes[] = {
    {"no fault", [](devsim::FaultSettings&) {}},
    {"silent", [](devsim::FaultSettings& f) { f.silent = true; }},
    {"slow (300 ms replies)", [](devsim::FaultSettings& f) { f.replyDelay = 300ms; }},
    {"other id first", [](devsim::FaultSettings& f) { f.otherIdFirst = true; }},
    {"status errors (0xFF)", [](devsim::FaultSettings& f) { f.statusError = 0xFF; }},
    {"dropped replies (every 2nd)", [](devsim::FaultSettings& f) { f.dropEvery = 2; }},
    {"unplug mid-transfer", [](devsim::FaultSettings& f) { f.unplugAfterFrames = 3; }},
};

int ClicksPerMode() {
  const char* text = std::getenv("OSTREL_BENCH_CLICKS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 20;
}

class FaultLatency : public Journey {
 protected:
  // Clicks `selector` and returns the time until its pixels changed (or a
  // negative time when they never did within 10 s).
  double ClickToRepaintMs(const ScreenRect& rect) {
    // The pointer rests on the tab first: its hover look is not the
    // effect being timed.
    Screen().MovePointer(rect.CentreX(), rect.CentreY());
    Image before = Screen().Grab(rect);
    for (const auto settle = Clock::now() + 150ms; Clock::now() < settle;) {
      std::this_thread::sleep_for(10ms);
      Image now = Screen().Grab(rect);
      if (now.DifferingPixels(before) != 0) before = now;
    }
    const auto clicked = Clock::now();
    Screen().Click(rect.CentreX(), rect.CentreY());
    while (Clock::now() - clicked < 10s) {
      if (Screen().Grab(rect).DifferingPixels(before) > 0)
        return std::chrono::duration<double, std::milli>(Clock::now() - clicked).count();
    }
    return -1;
  }
};

TEST_F(FaultLatency, ClickToRepaintUnderEveryFaultOfTheMouse) {
  Start({.devices = {"keyboard", "mouse"}});
  const char* tabs[2] = {"key_Op_tab", "system_Op_tab"};
  const ScreenRect rects[2] = {OnScreen(tabs[0]), OnScreen(tabs[1])};
  devsim::SimulatedDevice& mouse = Device("mouse");
  const int clicks = ClicksPerMode();

  std::printf("%-30s %8s %10s %10s %8s\n", "mouse fault", "clicks", "median ms", "worst ms", "lost");
  for (const Mode& mode : kModes) {
    devsim::FaultSettings faults;
    mode.set(faults);
    mouse.SetFaults(faults);
    // The fault is in effect before the first click: the stream has met it.
    std::this_thread::sleep_for(1500ms);
    std::vector<double> samples;
    int lost = 0;
    for (int i = 0; i < clicks; ++i) {
      // An unplugged mouse comes back with the fault still set: it goes
      // again a few frames later.
      if (!mouse.IsPlugged()) {
        mouse.Plug();
        mouse.SetFaults(faults);
      }
      const double ms = ClickToRepaintMs(rects[i % 2]);
      if (ms < 0) {
        ++lost;
      } else {
        samples.push_back(ms);
      }
    }
    mouse.ClearFaults();
    if (!mouse.IsPlugged()) mouse.Plug();
    std::sort(samples.begin(), samples.end());
    const double median = samples.empty() ? -1 : samples[samples.size() / 2];
    const double worst = samples.empty() ? -1 : samples.back();
    std::printf("%-30s %8d %10.1f %10.1f %8d\n", mode.name, clicks, median, worst, lost);
    std::fflush(stdout);
    EXPECT_EQ(lost, 0) << mode.name;
  }
  // The program is still there after every mode.
  EXPECT_TRUE(MainWindow().has_value());
}

}  // namespace
}  // namespace ostrel::acceptance
