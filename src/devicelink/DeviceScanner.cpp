#include "devicelink/DeviceScanner.h"

#include <iterator>

#include "devicelink/HidLink.h"
#include "platform/hid/HidPlatform.h"
#include "platform/os/DebugLog.h"

namespace ostrel {

namespace {

// The listing alone: a HidLink would make (and close) its abort event at
// every cycle for nothing.
bool EnumerateHidInterfaces(std::vector<std::string>& paths) {
  std::vector<std::string> listed = HidPlatform().Enumerate();
  paths.insert(paths.end(), std::make_move_iterator(listed.begin()), std::make_move_iterator(listed.end()));
  return true;
}

}  // namespace

DeviceScanner::DeviceScanner(DeviceSlotList& slots) : slots_(slots), enumerate_(EnumerateHidInterfaces) {}

DeviceScanner::~DeviceScanner() { Stop(); }

void DeviceScanner::SetCallbacks(SlotCallback arrived, SlotCallback removed,
                                 FirstScanCallback firstScanDone) {
  arrived_ = std::move(arrived);
  removed_ = std::move(removed);
  firstScanDone_ = std::move(firstScanDone);
}

void DeviceScanner::SetEnumerateFunction(EnumerateFunction enumerate) {
  enumerate_ = enumerate ? std::move(enumerate) : EnumerateFunction(EnumerateHidInterfaces);
}

void DeviceScanner::Start() {
  worker_.Start([this](const StopEvent& stop) { Run(stop); });
}

WorkerThread::StopResult DeviceScanner::Stop(std::chrono::milliseconds bound) { return worker_.Stop(bound); }

void DeviceScanner::Run(const StopEvent& stop) {
  // One wake-up a cycle: the pause waits on the stop event, so a stop ends
  // it at once.
  while (!stop.IsSet()) {
    ScanOnce();
    if (stop.Wait(kCyclePause)) break;
  }
  OutputDebugString("抓取设备线程设定退出");
}

void DeviceScanner::ScanOnce() {
  ++cycles_;
  // Zero-id rows stay free for ever; they alone do not make the scanner list
  // the interfaces every cycle.
  if (slots_.HasClaimableFreeSlot()) {
    std::vector<std::string> paths;
    if (enumerate_(paths)) {
      ClaimPresentInterfaces(paths);
      if (!firstPassDone_) {
        firstPassDone_ = true;
        if (firstScanDone_) firstScanDone_();
      }
    } else {
      // A failed listing is tried again next cycle; ending the thread here
      // would stop all discovery and removal until the program restarts.
      OutputDebugString("枚举设备失败，下个周期重试");
    }
  }
  TestClaimedSlots();
}

void DeviceScanner::ClaimPresentInterfaces(const std::vector<std::string>& paths) {
  std::set<std::string> denied;
  for (const std::string& path : paths) {
    const DevicePathIds ids = DeviceCatalogue::ParsePath(path);
    // The slots, not the catalogue: they carry the ids of the user's
    // device-support file too.
    if (!slots_.HasFreeSlotFor(ids)) continue;
    HidLink link;
    // Attributes or capabilities that cannot be read: skipped, tried again
    // next cycle. A node this user may not open is a supported device
    // without its device rule: the window says so.
    if (!link.Open(path, true, false, true, false)) {
      if (link.OpenWasDenied()) denied.insert(path);
      continue;
    }
    const HIDD_ATTRIBUTES& attributes = link.Attributes();
    const HIDP_CAPS& caps = link.Caps();
    const auto slot = slots_.Claim(attributes.VendorID, attributes.ProductID, ids.interfaceNumber,
                                   ids.collectionNumber, caps.UsagePage, caps.Usage, path);
    if (slot && arrived_) arrived_(*slot);
    link.Close();
  }
  if (denied != denied_) {
    denied_ = std::move(denied);
    DebugPrintf("devices: %zu supported interfaces may not be opened (no device rule)", denied_.size());
    if (accessDenied_) accessDenied_(denied_.size());
  }
}

void DeviceScanner::TestClaimedSlots() {
  for (const auto& [index, path] : slots_.Claimed()) {
    if (HidLink::PathExists(path)) continue;
    slots_.Free(index);
    if (removed_) removed_(index);
  }
}

}  // namespace ostrel
