// The fault table: the main window with a simulated keyboard and mouse, and
// every fault mode of the simulator against every device operation of the
// two pages. For each pair: the operation gives its result (a failure is
// logged with the page's own text, a success reaches the device), nothing
// crashes, the window's message loop keeps handling messages while the
// device work waits on the faulty device, and once the fault is cleared (the
// device plugged in again after an unplug) the same operation works.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/CMpDevicePowerUI.h"
#include "devicelink/DeviceProtocol.h"
#include "devices/CZantroveUSBDevice.h"
#include "lighting/KeyboardLightAnimator.h"
#include "lighting/LightZone.h"
#include "profiles/LightSetting.h"
#include "devsim/Firmware.h"
#include "devsim/Protocol.h"
#include "devsim/Simulator.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CMessageLoop.h"
#include "platform/ui/CWindowWnd.h"
#include "platform/ui/WindowApi.h"
#include "shell/CMainWnd.h"
#include "support/MessagePump.h"
#include "support/WindowStage.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using devsim::CommandId;
using devsim::FaultSettings;

unsigned Count(devsim::SimulatedDevice& device, CommandId id) {
  return device.State().CommandCount(static_cast<std::uint8_t>(id));
}

// A hidden window on the window thread: the test posts it a probe each time
// it handled the last one and times how long each probe waited in the loop.
class ProbeWindow : public CWindowWnd {
 public:
  static constexpr UINT kProbe = WM_USER + 0x7A0;

  bool CreateHidden() { return Create(nullptr, "FaultProbe", 0, 0, 0, 0, 0, 0) != nullptr; }
  void Post() {
    posted_ = Clock::now();
    waiting_ = true;
    ostrel::PostMessage(m_hWnd, kProbe, 0, 0);
  }
  bool Waiting() const { return waiting_; }
  Clock::duration Worst() const { return worst_; }
  int Handled() const { return handled_; }
  void ResetCounts() {
    worst_ = {};
    handled_ = 0;
  }

 protected:
  const char* GetWindowClassName() const override { return "FaultProbe"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg != kProbe) return DefWindowProc(m_hWnd, uMsg, wParam, lParam);
    worst_ = std::max(worst_, Clock::now() - posted_);
    waiting_ = false;
    ++handled_;
    return 0;
  }
  void OnFinalMessage(HWND) override {}

 private:
  Clock::time_point posted_;
  bool waiting_ = false;
  Clock::duration worst_{};
  int handled_ = 0;
};

// One fault mode of the simulator and the result each page operation gives under it.
struct FaultMode {
  const char* name;
  std::function<void(FaultSettings&)> set;
  bool operationsSucceed;  // slow or noisy replies still answer every request
  bool holdsTheDevice;     // the device work waits (long replies or time-outs)
  bool unplugs;
};

const FaultMode kFaultModes[] = {
    {"Silent", [](FaultSettings& f) { f.silent = true; }, false, true, false},
    {"Slow", [](FaultSettings& f) { f.replyDelay = 300ms; }, true, true, false},
    {"OtherIdFirst", [](FaultSettings& f) { f.otherIdFirst = true; }, true, false, false},
    {"OtherAddressFirst", [](FaultSettings& f) { f.otherAddressFirst = true; }, true, false, false},
    {"DuplicateReplies", [](FaultSettings& f) { f.duplicateReplies = true; }, true, false, false},
    {"StatusInvalid", [](FaultSettings& f) { f.statusError = 0xFF; }, false, false, false},
    {"StatusRejected", [](FaultSettings& f) { f.statusError = 0xFE; }, false, false, false},
    {"DroppedReplies", [](FaultSettings& f) { f.dropEvery = 1; }, false, true, false},
    {"UnplugMidTransfer", [](FaultSettings& f) { f.unplugAfterFrames = 1; }, false, false, true},
};

// One device operation of a page, as the window thread runs it (a timer, a
// control or the main window), with what shows its result.
struct PageOperation {
  const char* name;
  // Before the operation: sets the device up so the result can be seen.
  std::function<void(devsim::SimulatedDevice&, CZantroveUSBDevice&)> prepare;
  std::function<void(CZantroveUSBDevice&)> run;
  // The line the page logs when the operation fails (null: it logs none).
  const char* failureText;
  // The device or the page shows that the operation succeeded.
  std::function<bool(devsim::SimulatedDevice&, CZantroveUSBDevice&, unsigned before)> succeeded;
  // The command counted before and after (the success check's `before`).
  CommandId counted;
};

std::string PowerText(CZantroveUSBDevice& page) {
  CMpDevicePowerUI* indicator = page.GetPowerIndicator();
  CControlUI* value = indicator ? indicator->FindSubControl("device_power_value") : nullptr;
  return value ? value->GetText().str() : std::string();
}

const auto kNoPreparation = [](devsim::SimulatedDevice&, CZantroveUSBDevice&) {};

auto CountGrew(CommandId id) {
  return [id](devsim::SimulatedDevice& device, CZantroveUSBDevice&, unsigned before) {
    return Count(device, id) > before;
  };
}

PageOperation ReadDevice(const char* failureText) {
  return {"ReadDevice", kNoPreparation, [](CZantroveUSBDevice& page) { page.ReadDevice(); }, failureText,
          CountGrew(CommandId::kEndConfig), CommandId::kEndConfig};
}
PageOperation ReadCurrentProfile(const char* failureText) {
  return {"ReadCurrentProfile", kNoPreparation, [](CZantroveUSBDevice& page) { page.ReadCurrentProfile(); },
          failureText, CountGrew(CommandId::kReadMemory), CommandId::kReadMemory};
}
PageOperation WriteProfileRecord(const char* failureText) {
  return {"WriteProfileRecord", kNoPreparation, [](CZantroveUSBDevice& page) { page.WriteProfileRecord(0); },
          failureText, CountGrew(CommandId::kWriteMemory), CommandId::kWriteMemory};
}
PageOperation DownloadKeys() {
  return {"DownloadKeys", kNoPreparation, [](CZantroveUSBDevice& page) { page.DownloadKeys(0); },
          "WriteKeyTable: ", CountGrew(CommandId::kWriteKeyMap), CommandId::kWriteKeyMap};
}
PageOperation ReadPowerState() {
  return {"ReadPowerState",
          [](devsim::SimulatedDevice& device, CZantroveUSBDevice& page) {
            // A level the indicator does not show yet.
            devsim::PowerStatus power;
            power.battery = PowerText(page) == "75%" ? 64 : 75;
            power.supply = 0;
            device.State().SetPower(power);
          },
          [](CZantroveUSBDevice& page) { page.ReadPowerState(); }, nullptr,
          [](devsim::SimulatedDevice& device, CZantroveUSBDevice& page, unsigned) {
            return PowerText(page) == std::to_string(device.State().Power().battery) + "%";
          },
          CommandId::kReadPowerStatus};
}

const std::vector<PageOperation>& MouseOperations() {
  static const std::vector<PageOperation> operations = {
      ReadDevice("mouse: reading the device failed ("),
      ReadCurrentProfile("mouse: reading the current profile failed ("),
      WriteProfileRecord("mouse: profile record 0 not written ("),
      DownloadKeys(),
      ReadPowerState(),
      {"PushLightFrame", kNoPreparation, [](CZantroveUSBDevice& page) { page.PushLightFrame(); }, nullptr,
       CountGrew(CommandId::kStreamLedFrame), CommandId::kStreamLedFrame},
  };
  return operations;
}

const std::vector<PageOperation>& KeyboardOperations() {
  static const std::vector<PageOperation> operations = {
      // A failed read of the device is followed by the profile read, which
      // logs its own failure.
      ReadDevice("keyboard: reading the current profile failed ("),
      ReadCurrentProfile("keyboard: reading the current profile failed ("),
      WriteProfileRecord("keyboard: profile record 0 not written ("),
      DownloadKeys(),
      {"DownloadLedColours",
       [](devsim::SimulatedDevice&, CZantroveUSBDevice& page) {
         // The key colours go to the keyboard under its per-key colour effect.
         LightSetting main = page.MainLightSetting();
         if (main.selectItem == KeyboardLightAnimator::kCustomColoursEffect) return;
         main.selectItem = KeyboardLightAnimator::kCustomColoursEffect;
         page.CommitLightSetting(LightZone::kMain, main);
       },
       [](CZantroveUSBDevice& page) { page.DownloadLedColours(); },
       "lighting: the key colours were not written (", CountGrew(CommandId::kWriteLedColours),
       CommandId::kWriteLedColours},
      {"StartHostLighting", kNoPreparation, [](CZantroveUSBDevice& page) { page.SetHostLighting(true); },
       nullptr, CountGrew(CommandId::kStartHostLighting), CommandId::kStartHostLighting},
      ReadPowerState(),
  };
  return operations;
}

struct TableRow {
  const char* model;  // simulator model
  int deviceType;
  const FaultMode* fault;
};

void PrintTo(const TableRow& row, std::ostream* out) { *out << row.model << ", " << row.fault->name; }

std::string RowName(const ::testing::TestParamInfo<TableRow>& info) {
  return std::string(info.param.model) + "_" + info.param.fault->name;
}

class FaultTable : public ::testing::TestWithParam<TableRow> {
 protected:
  void SetUp() override {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    SetDebugToStderr(false);
    SetDebugSink([this](std::string_view line) {
      std::lock_guard<std::mutex> lock(logMutex_);
      log_.emplace_back(line);
    });
    ASSERT_TRUE(stage_.Begin(OSTREL_FAULTS_SKIN_DIR, false));
    ASSERT_TRUE(probe_.CreateHidden());
  }
  void TearDown() override {
    stage_.End(window_ ? window_->GetHWND() : nullptr);
    window_.reset();
    SetDebugSink({});
    SetDebugToStderr(true);
  }

  bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    return test::PumpMessagesUntil(done, limit, 1ms);
  }

  // Starts the main window with the keyboard and the mouse plugged in and
  // waits until both pages have read their device.
  void Start() {
    keyboard_ = simulator_.Plug("keyboard");
    mouse_ = simulator_.Plug("mouse");
    ASSERT_NE(keyboard_, nullptr);
    ASSERT_NE(mouse_, nullptr);
    window_ = std::make_unique<CMainWnd>();
    ASSERT_NE(window_->Create(nullptr, "Kestrane", 0x96CA0000, 0, 0, 0, 1000, 640), nullptr);
    for (const auto& entry : window_->Devices().Entries()) {
      if (entry.page->GetDeviceType() == kDeviceKeyboard) keyboardPage_ = entry.page;
      if (entry.page->GetDeviceType() == kDeviceMouse) mousePage_ = entry.page;
    }
    ASSERT_NE(keyboardPage_, nullptr);
    ASSERT_NE(mousePage_, nullptr);
    ASSERT_TRUE(WaitForRead(*keyboard_, *keyboardPage_, 0));
    ASSERT_TRUE(WaitForRead(*mouse_, *mousePage_, 0));
  }

  // The page read its device (the end of the configuration after `baseline`)
  // and applied what it read.
  bool WaitForRead(devsim::SimulatedDevice& device, CZantroveUSBDevice& page, unsigned baseline) {
    if (!Pump([&] {
          return page.CommandChannel().IsConnected() && Count(device, CommandId::kReadKeyMap) > 0 &&
                 Count(device, CommandId::kEndConfig) > baseline;
        }))
      return false;
    return Settle(page);
  }

  // Runs the window's loop until every device job given so far has run and
  // its result came back, posting a probe whenever the last one was handled.
  bool Settle(CZantroveUSBDevice& page, std::chrono::milliseconds limit = 20s) {
    bool done = false;
    page.DeviceWorker().PostJob({}, [&done] { done = true; });
    return Pump(
        [&] {
          if (!done && !probe_.Waiting()) probe_.Post();
          return done;
        },
        limit);
  }

  bool Logged(const char* text, std::size_t from) {
    std::lock_guard<std::mutex> lock(logMutex_);
    for (std::size_t i = from; i < log_.size(); ++i)
      if (log_[i].find(text) != std::string::npos) return true;
    return false;
  }
  std::size_t LogSize() {
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_.size();
  }

  devsim::SimulatedDevice& Device() { return GetParam().deviceType == kDeviceKeyboard ? *keyboard_ : *mouse_; }
  CZantroveUSBDevice& Page() { return GetParam().deviceType == kDeviceKeyboard ? *keyboardPage_ : *mousePage_; }
  const std::vector<PageOperation>& Operations() {
    return GetParam().deviceType == kDeviceKeyboard ? KeyboardOperations() : MouseOperations();
  }

  // Runs one operation and waits for its result, with the window's loop
  // handling probes meanwhile. The probes handled while the device work was
  // still going are counted in `probesWhileBusy`.
  void RunOperation(const PageOperation& operation, int* probesWhileBusy, Clock::duration* worstProbe) {
    // No probe of an earlier round is still on its way.
    ASSERT_TRUE(Pump([&] { return !probe_.Waiting(); }));
    probe_.ResetCounts();
    operation.run(Page());
    // Posted as soon as the operation returned: ahead of anything the
    // device work sends back, so the loop handles it first unless the
    // operation already waited for the device itself.
    probe_.Post();
    // Twice: a result may give the worker more (a read of the device is
    // followed by a read of its profile).
    ASSERT_TRUE(Settle(Page())) << operation.name << " never came back";
    ASSERT_TRUE(Settle(Page())) << operation.name << " never came back";
    *probesWhileBusy = probe_.Handled();
    *worstProbe = probe_.Worst();
  }

  test::WindowStage stage_;
  ProbeWindow probe_;
  devsim::Simulator simulator_;
  devsim::SimulatedDevice* keyboard_ = nullptr;
  devsim::SimulatedDevice* mouse_ = nullptr;
  std::unique_ptr<CMainWnd> window_;
  CZantroveUSBDevice* keyboardPage_ = nullptr;
  CZantroveUSBDevice* mousePage_ = nullptr;

  std::mutex logMutex_;
  std::vector<std::string> log_;
};

TEST_P(FaultTable, EveryOperationGivesItsResultKeepsTheWindowRunningAndRecovers) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const FaultMode& fault = *GetParam().fault;
  std::ostringstream figures;
  for (const PageOperation& operation : Operations()) {
    SCOPED_TRACE(operation.name);
    devsim::SimulatedDevice& device = Device();
    CZantroveUSBDevice& page = Page();

    // Under the fault.
    operation.prepare(device, page);
    ASSERT_TRUE(Settle(page));
    const unsigned before = Count(device, operation.counted);
    const std::size_t logFrom = LogSize();
    FaultSettings settings;
    fault.set(settings);
    device.SetFaults(settings);
    int probes = 0;
    Clock::duration worst{};
    ASSERT_NO_FATAL_FAILURE(RunOperation(operation, &probes, &worst));
    figures << operation.name << ": " << probes << " probes, worst "
            << std::chrono::duration_cast<std::chrono::microseconds>(worst).count() << " us; ";
    if (fault.holdsTheDevice) {
      // The device work waited on the device for a while; the window's loop
      // handled messages all along.
      EXPECT_GE(probes, 1) << "the window thread was held by the device";
    }
    if (fault.unplugs) {
      // The device is gone (the first frame of whatever went to it next):
      // the page leaves the device list.
      EXPECT_TRUE(Pump([&] { return !page.CommandChannel().IsConnected(); }));
    } else if (fault.operationsSucceed) {
      EXPECT_TRUE(operation.succeeded(device, page, before)) << "the operation did not reach the device";
      if (operation.failureText) {
        EXPECT_FALSE(Logged(operation.failureText, logFrom));
      }
    } else {
      if (operation.failureText) {
        EXPECT_TRUE(Logged(operation.failureText, logFrom)) << "no failure logged";
      }
      EXPECT_FALSE(operation.name == std::string("ReadPowerState") && operation.succeeded(device, page, before))
          << "a failed power read changed the indicator";
    }

    // Cleared: the same operation works.
    device.ClearFaults();
    if (fault.unplugs) {
      const unsigned reads = Count(device, CommandId::kEndConfig);
      if (!device.IsPlugged()) {
        ASSERT_TRUE(device.Plug().ok);
      }
      ASSERT_TRUE(WaitForRead(device, page, reads)) << "the page did not come back after the replug";
    }
    ASSERT_TRUE(Settle(page));
    // What is left of the episode (a copy of the last reply, a late one)
    // echoes a request of the same kind, so nothing tells it from the answer
    // of the next one but its being there first: once the device handed it
    // over, the next request drops it before it is sent.
    ASSERT_TRUE(Pump([&] { return device.UndeliveredReports() == 0; })) << "the device kept replies back";
    operation.prepare(device, page);
    ASSERT_TRUE(Settle(page));
    const unsigned again = Count(device, operation.counted);
    const std::size_t logAgain = LogSize();
    ASSERT_NO_FATAL_FAILURE(RunOperation(operation, &probes, &worst));
    EXPECT_TRUE(operation.succeeded(device, page, again)) << "no recovery after the fault";
    if (operation.failureText) {
      EXPECT_FALSE(Logged(operation.failureText, logAgain));
    }
  }
  RecordProperty("probes", figures.str());
}

std::vector<TableRow> AllRows() {
  std::vector<TableRow> rows;
  for (const auto& [model, type] : {std::pair{"keyboard", kDeviceKeyboard}, std::pair{"mouse", kDeviceMouse}})
    for (const FaultMode& fault : kFaultModes) rows.push_back({model, type, &fault});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Pages, FaultTable, ::testing::ValuesIn(AllRows()), RowName);

// Replies with another command id for several seconds, while the page
// streams its frames and runs its operations: afterwards every operation
// works again without a replug.
using OtherIdEpisode = FaultTable;

TEST_P(OtherIdEpisode, SeveralSecondsOfOtherIdsLeaveNoTrace) {
  ASSERT_NO_FATAL_FAILURE(Start());
  devsim::SimulatedDevice& device = Device();
  CZantroveUSBDevice& page = Page();
  FaultSettings settings;
  settings.otherIdFirst = true;
  settings.dropEvery = 3;  // some requests also lose their own reply
  device.SetFaults(settings);
  const auto end = Clock::now() + 4s;
  while (Clock::now() < end)
    for (const PageOperation& operation : Operations()) {
      operation.run(page);
      ASSERT_TRUE(Settle(page));
      ASSERT_TRUE(Settle(page));
    }
  device.ClearFaults();
  for (const PageOperation& operation : Operations()) {
    SCOPED_TRACE(operation.name);
    operation.prepare(device, page);
    ASSERT_TRUE(Settle(page));
    const unsigned before = Count(device, operation.counted);
    const std::size_t logFrom = LogSize();
    operation.run(page);
    ASSERT_TRUE(Settle(page));
    ASSERT_TRUE(Settle(page));
    EXPECT_TRUE(operation.succeeded(device, page, before));
    if (operation.failureText) {
      EXPECT_FALSE(Logged(operation.failureText, logFrom));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, OtherIdEpisode,
                         ::testing::Values(TableRow{"keyboard", kDeviceKeyboard, &kFaultModes[2]},
                                           TableRow{"mouse", kDeviceMouse, &kFaultModes[2]}),
                         [](const ::testing::TestParamInfo<TableRow>& info) { return std::string(info.param.model); });

}  // namespace
}  // namespace ostrel
