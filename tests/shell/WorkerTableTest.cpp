/*
 * Tests WorkerTable. Workers are started in numbered slots and each gets a Stop handle. StopAll
 * asks the running workers to end and returns how many did not end in time. A slot can be used
 * again once its worker returns. A worker that outlasts the StopAll timeout is reported through
 * the debug sink and left running.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "platform/os/DebugLog.h"
#include "shell/WorkerTable.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;

TEST(ShellWorkerTable, StopEndsCooperativeWorkers) {
  WorkerTable table;
  std::atomic<int> ended{0};
  for (int slot : {0, 2, 8})
    ASSERT_TRUE(table.Start(slot, [&](const WorkerTable::Stop& stop) {
      // WaitFor returns true once a stop has been requested, so each worker keeps polling every 5
      // ms until StopAll.
      while (!stop.WaitFor(5ms)) {
      }
      ++ended;
    }));
  EXPECT_FALSE(table.Start(0, [](const WorkerTable::Stop&) {}));  // slot taken
  // Slots 0 and 8 both start, and an index equal to kSlots is refused as out of range.
  EXPECT_FALSE(table.Start(WorkerTable::kSlots, [](const WorkerTable::Stop&) {}));
  EXPECT_TRUE(table.IsRunning(2));
  EXPECT_EQ(table.StopAll(), 0);
  EXPECT_EQ(ended.load(), 3);
  EXPECT_FALSE(table.IsRunning(2));
}

TEST(ShellWorkerTable, ASlotWhoseWorkerEndedTakesANewOne) {
  WorkerTable table;
  std::atomic<int> runs{0};
  for (int run = 0; run < 3; ++run) {
    ASSERT_TRUE(table.Start(3, [&](const WorkerTable::Stop&) { ++runs; })) << "run " << run;
    // Waits up to about one second for the worker to return on its own before the slot is reused.
    for (int wait = 0; wait < 1000 && table.IsRunning(3); ++wait) std::this_thread::sleep_for(1ms);
    ASSERT_FALSE(table.IsRunning(3));
  }
  EXPECT_EQ(runs.load(), 3);
  EXPECT_EQ(table.StopAll(), 0);
}

TEST(ShellWorkerTable, AWorkerThatOverrunsIsReportedAndLeftBehind) {
  std::vector<std::string> lines;
  SetDebugSink([&](std::string_view l) { lines.emplace_back(l); });
  WorkerTable table;
  // The flag is held by shared pointer rather than by reference, so it stays valid for the
  // left-behind worker even after StopAll has given up on it.
  auto release = std::make_shared<std::atomic<bool>>(false);
  ASSERT_TRUE(table.Start(5, [release](const WorkerTable::Stop&) {
    while (!*release) std::this_thread::sleep_for(1ms);
  }));
  // This worker never looks at its Stop handle, so after 20 ms StopAll counts it as the one left
  // behind.
  EXPECT_EQ(table.StopAll(20ms), 1);
  // The sink is cleared before `lines` goes out of scope, so later log output cannot reach a
  // destroyed vector.
  SetDebugSink({});
  *release = true;
  ASSERT_FALSE(lines.empty());
  // The last logged line must equal this exact text.
  EXPECT_EQ(lines.back(), "所有对象处于非激发状态，超时");
  std::this_thread::sleep_for(10ms);  // let the detached worker finish
}

}  // namespace
}  // namespace ostrel
