#pragma once
// The scanning thread: every cycle it compares the HID interfaces present
// with the interface table, claims the slot of each supported interface
// that arrived and frees the slot of each claimed interface that went away.
// Enumeration runs only while a slot that a device could claim is free; a
// cycle with every such slot claimed costs one existence test per claimed
// slot.
//
// It reports through three callbacks run on its own thread: the host sends
// the window messages (3090 arrived, 3091 removed, both sent so the thread
// waits for their handling) and posts the first-scan message. A fourth
// callback hears how many supported interfaces are present but may not be
// opened by this user (no device rule), each time that number changes.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "devicelink/DeviceSlotList.h"
#include "devicelink/WorkerThread.h"

namespace ostrel {

class DeviceScanner {
 public:
  using SlotCallback = std::function<void(std::size_t slot)>;
  using FirstScanCallback = std::function<void()>;
  // Fills `paths` with the present interfaces; false when the list cannot
  // be made.
  using EnumerateFunction = std::function<bool(std::vector<std::string>& paths)>;

  static constexpr std::chrono::milliseconds kCyclePause{100};

  explicit DeviceScanner(DeviceSlotList& slots);
  ~DeviceScanner();
  DeviceScanner(const DeviceScanner&) = delete;
  DeviceScanner& operator=(const DeviceScanner&) = delete;

  void SetCallbacks(SlotCallback arrived, SlotCallback removed, FirstScanCallback firstScanDone);
  using AccessDeniedCallback = std::function<void(std::size_t deniedInterfaces)>;
  void SetAccessDeniedCallback(AccessDeniedCallback accessDenied) { accessDenied_ = std::move(accessDenied); }
  // Tests put failures in; the default lists the HID interfaces (HidLink).
  void SetEnumerateFunction(EnumerateFunction enumerate);

  void Start();
  WorkerThread::StopResult Stop(std::chrono::milliseconds bound = std::chrono::milliseconds(1000));
  void Signal() { worker_.Signal(); }
  bool IsRunning() const { return worker_.IsRunning(); }

  // One pass of steps 2 and 3 (enumerate while a slot is free, then test
  // the claimed slots), on the calling thread.
  void ScanOnce();
  std::size_t Cycles() const { return cycles_; }

 private:
  void Run(const StopEvent& stop);
  void ClaimPresentInterfaces(const std::vector<std::string>& paths);
  void TestClaimedSlots();

  DeviceSlotList& slots_;
  SlotCallback arrived_;
  SlotCallback removed_;
  FirstScanCallback firstScanDone_;
  AccessDeniedCallback accessDenied_;
  // Supported interfaces whose node refused to open for want of permission
  // in the last complete pass.
  std::set<std::string> denied_;
  EnumerateFunction enumerate_;
  bool firstPassDone_ = false;
  std::atomic<std::size_t> cycles_{0};
  WorkerThread worker_;
};

}  // namespace ostrel
