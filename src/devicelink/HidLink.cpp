/*
 * Wraps one hidraw node behind the HIDP and HIDD structures. Open gets the device through
 * HidPlatform, and Describe builds the capability lists, report buffers and data items for each
 * report kind from its preparsed data; only after that is the device published under the mutex.
 * Read, Write, SetOutputReport and UnpackInputReport each bracket their work with BeginTransfer
 * and EndTransfer, which count the active users. Close sets closing_ so no new transfer starts,
 * signals the eventfd to release a blocked one, and waits on the condition variable until the
 * count reaches zero before it frees the device and buffers. Enumerate and NextPath give a
 * separate cursor over the listed paths.
 */
#include "devicelink/HidLink.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <set>

#include "platform/hid/HidDevice.h"
#include "platform/hid/HidDevicePath.h"
#include "platform/hid/HidPlatform.h"
#include "platform/os/DebugLog.h"

namespace ostrel {

namespace {

// Discovery tries a matching interface again every cycle; an interface that
// cannot be opened (typically for want of permission) is logged once per
// reason, not ten times a second.
bool FirstFailure(const std::string& path, const std::string& error) {
  static std::mutex mutex;
  static std::set<std::string> seen;
  std::lock_guard<std::mutex> lock(mutex);
  // The set is emptied once it passes 1024 keys, so its memory stays bounded, at the cost of
  // logging some failures a second time.
  if (seen.size() > 1024) seen.clear();
  // The key joins the path and the reason, so the same node failing for a new reason is logged
  // once more.
  return seen.insert(path + '\n' + error).second;
}

}  // namespace

HidLink::HidLink() {
  // The descriptor is non-blocking and close-on-exec, and it is handed to every Read and Write so
  // that Close can wake them.
  abortEvent_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (abortEvent_ < 0) OutputDebugString("HID: no abort event, blocked reads end only by their time-out");
}

HidLink::~HidLink() {
  Close();
  FreePaths();
  if (abortEvent_ >= 0) close(abortEvent_);
}

bool HidLink::Enumerate() {
  // The previous listing and its cursor are dropped before the new one is taken, so NextPath
  // restarts at the first path.
  FreePaths();
  paths_ = HidPlatform().Enumerate();
  cursor_ = 0;
  return true;
}

const char* HidLink::NextPath() {
  // Returns null once every listed path has been given; the pointer stays valid only until the
  // next Enumerate or FreePaths.
  if (cursor_ >= paths_.size()) return nullptr;
  return paths_[cursor_++].c_str();
}

void HidLink::FreePaths() {
  paths_.clear();
  paths_.shrink_to_fit();
  cursor_ = 0;
}

bool HidLink::Open(const std::string& path, bool read, bool write, bool overlapped, bool exclusive) {
  read_ = read;
  write_ = write;
  overlapped_ = overlapped;
  // Sharing has no counterpart on hidraw: every open of a node gets its own
  // copy of each input report, as every handle does on the original platform.
  exclusive_ = exclusive;
  // Any previous device is closed first, after the requested modes are recorded, so one HidLink
  // can be reopened on another path.
  Close();
  path_ = path;
  std::string error;
  // openError_ keeps the platform's open error for the caller to inspect.
  std::unique_ptr<HidDevice> device = HidPlatform().Open(path, read, write, &error, &openError_);
  if (!device) {
    if (FirstFailure(path, error)) DebugPrintf("HID: cannot open %s: %s", path.c_str(), error.c_str());
    return false;
  }
  // Described before it is published, so no other thread ever sees a
  // half-described link.
  if (!Describe(*device)) {
    DebugPrintf("HID: cannot describe %s", path.c_str());
    // The local device is released when this returns, and the half-filled tables are cleared.
    FreeOpenData();
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  device_ = std::move(device);
  return true;
}

bool HidLink::Describe(const HidDevice& device) {
  const HidPreparsedData& preparsed = device.Preparsed();
  attributes_ = device.Attributes();
  preparsed.GetCaps(caps_);
  // Index k of these arrays is report kind k cast to HIDP_REPORT_TYPE, in the order input, output,
  // feature.
  const std::array<std::uint16_t, kHidReportKinds> lengths = {
      caps_.InputReportByteLength, caps_.OutputReportByteLength, caps_.FeatureReportByteLength};
  const std::array<std::uint16_t, kHidReportKinds> buttonCounts = {
      caps_.NumberInputButtonCaps, caps_.NumberOutputButtonCaps, caps_.NumberFeatureButtonCaps};
  const std::array<std::uint16_t, kHidReportKinds> valueCounts = {
      caps_.NumberInputValueCaps, caps_.NumberOutputValueCaps, caps_.NumberFeatureValueCaps};
  std::size_t usageEntries = 0;
  for (int k = 0; k < kHidReportKinds; ++k) {
    const auto kind = static_cast<HIDP_REPORT_TYPE>(k);
    PerKind& data = perKind_[k];
    data.report.assign(lengths[k], 0);
    if (buttonCounts[k] > 0 &&
        preparsed.GetSpecificButtonCaps(kind, 0, 0, 0, data.buttonCaps) != HIDP_STATUS_SUCCESS)
      return false;
    if (valueCounts[k] > 0 &&
        preparsed.GetSpecificValueCaps(kind, 0, 0, 0, data.valueCaps) != HIDP_STATUS_SUCCESS)
      return false;

    // Each value cap gives one item per usage: a range cap from 0x30 to 0x32 counts 3, and a
    // single-usage cap counts 1. Each button cap gives one item.
    std::size_t values = 0;
    for (const auto& cap : data.valueCaps)
      values += cap.IsRange ? std::size_t(cap.Range.UsageMax - cap.Range.UsageMin) + 1 : 1;
    const std::size_t itemCount = data.buttonCaps.size() + values;
    data.items.assign(itemCount, HidDataItem());
    std::size_t next = 0;
    for (const auto& cap : data.buttonCaps) {
      if (next >= itemCount) break;
      HidDataItem& item = data.items[next++];
      item.IsButtonData = true;
      item.UsagePage = cap.UsagePage;
      item.ReportID = cap.ReportID;
      item.ButtonData.UsageMin = cap.IsRange ? cap.Range.UsageMin : cap.NotRange.Usage;
      item.ButtonData.UsageMax = cap.IsRange ? cap.Range.UsageMax : cap.NotRange.Usage;
      // Each button item keeps room for the most usages its page can report at once. The running
      // total over all kinds is capped at kMaxUsageListEntries, so a device that describes huge
      // lists makes Describe fail.
      item.ButtonData.MaxUsageLength = preparsed.MaxUsageListLength(kind, cap.UsagePage);
      usageEntries += item.ButtonData.MaxUsageLength;
      if (usageEntries > kMaxUsageListEntries) {
        DebugPrintf("HID: %s asks for too many usages", path_.c_str());
        return false;
      }
      item.ButtonData.Usages.assign(item.ButtonData.MaxUsageLength, 0);
    }
    for (const auto& cap : data.valueCaps) {
      const std::uint32_t first = cap.IsRange ? cap.Range.UsageMin : cap.NotRange.Usage;
      const std::uint32_t last = cap.IsRange ? cap.Range.UsageMax : cap.NotRange.Usage;
      for (std::uint32_t usage = first; usage <= last && next < itemCount; ++usage) {
        HidDataItem& item = data.items[next++];
        item.IsButtonData = false;
        item.UsagePage = cap.UsagePage;
        item.ReportID = cap.ReportID;
        item.ValueData.Usage = static_cast<std::uint16_t>(usage);
      }
    }
  }
  // The interface and collection numbers come from the path text, read as hex after the &mi_ and
  // &col markers.
  interfaceNumber_ = HidDevicePath::HexAfter(path_, "&mi_");
  collectionNumber_ = HidDevicePath::HexAfter(path_, "&col");
  return true;
}

void HidLink::FreeOpenData() {
  for (PerKind& data : perKind_) data = PerKind();
  caps_ = HIDP_CAPS();
  attributes_ = HIDD_ATTRIBUTES();
}

void HidLink::Close() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!device_) {
    FreeOpenData();
    return;
  }
  // Set under the lock so that BeginTransfer refuses new transfers while Close waits for the
  // running ones.
  closing_ = true;
  if (active_ > 0) {
    // Release the blocked transfer, then wait until it has left the device:
    // only then may the handle and the buffers go.
    if (abortEvent_ >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] ssize_t n = write(abortEvent_, &one, sizeof one);
    }
    // The wait releases the mutex, which lets EndTransfer take it, lower active_ and notify.
    idle_.wait(lock, [this] { return active_ == 0; });
    // The counter is read back so that a later transfer does not find this abort still pending.
    if (abortEvent_ >= 0) {
      std::uint64_t drained = 0;
      [[maybe_unused]] ssize_t n = read(abortEvent_, &drained, sizeof drained);
    }
  }
  // The device and buffers go only once active_ is zero, so no transfer is still using them.
  device_.reset();
  FreeOpenData();
  closing_ = false;
}

bool HidLink::IsOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return device_ != nullptr;
}

HidDevice* HidLink::BeginTransfer(Transfer transfer) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns null when no device is open or a Close is under way. Each non-null return must be
  // matched by exactly one EndTransfer of the same kind, or Close would wait for ever.
  if (!device_ || closing_) return nullptr;
  ++active_;
  if (transfer == Transfer::kRead) readInProgress_ = true;
  if (transfer == Transfer::kWrite) writeInProgress_ = true;
  return device_.get();
}

void HidLink::EndTransfer(Transfer transfer) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (transfer == Transfer::kRead) readInProgress_ = false;
  if (transfer == Transfer::kWrite) writeInProgress_ = false;
  --active_;
  idle_.notify_all();
}

bool HidLink::Read(std::uint32_t count, std::uint8_t* buffer, std::uint32_t timeoutMs,
                   std::uint32_t* outCount) {
  // outCount is zeroed first so that a failed call never leaves a stale count.
  if (outCount) *outCount = 0;
  HidDevice* device = BeginTransfer(Transfer::kRead);
  if (!device) return false;
  std::uint32_t transferred = 0;
  const HidDevice::Result result = device->Read(buffer, count, timeoutMs, abortEvent_, transferred);
  EndTransfer(Transfer::kRead);
  if (result != HidDevice::Result::kOk) return false;
  if (outCount) *outCount = transferred;
  return true;
}

bool HidLink::Write(std::uint32_t count, const std::uint8_t* buffer, std::uint32_t timeoutMs,
                    std::uint32_t* outCount) {
  if (outCount) *outCount = 0;
  HidDevice* device = BeginTransfer(Transfer::kWrite);
  if (!device) return false;
  std::uint32_t transferred = 0;
  const HidDevice::Result result = device->Write(buffer, count, timeoutMs, abortEvent_, transferred);
  EndTransfer(Transfer::kWrite);
  if (result != HidDevice::Result::kOk) return false;
  if (outCount) *outCount = transferred;
  return true;
}

bool HidLink::SetOutputReport(const std::uint8_t* report, std::uint32_t length) {
  HidDevice* device = BeginTransfer(Transfer::kWrite);
  if (!device) return false;
  const bool ok = device->SetOutputReport(report, length) == HidDevice::Result::kOk;
  EndTransfer(Transfer::kWrite);
  return ok;
}

bool HidLink::UnpackInputReport(const std::uint8_t* report, std::uint32_t length, HIDP_REPORT_TYPE kind,
                                std::vector<HidDataItem>& items) {
  if (report == nullptr || length == 0) return false;
  // Counted as a transfer so that a Close on another thread waits for it.
  HidDevice* device = BeginTransfer(Transfer::kDecode);
  if (!device) return false;
  const HidPreparsedData& preparsed = device->Preparsed();
  // The first byte is taken as the report id. Only items with that id are filled; the others keep
  // their previous values and IsDataSet.
  const std::uint8_t reportId = report[0];
  bool ok = true;
  for (HidDataItem& item : items) {
    if (item.ReportID != reportId) continue;
    if (item.IsButtonData) {
      auto& usages = item.ButtonData.Usages;
      const std::uint32_t room =
          static_cast<std::uint32_t>(std::min<std::size_t>(usages.size(), item.ButtonData.MaxUsageLength));
      // found goes in as the room in usages and comes back as the number of usages reported.
      std::uint32_t found = room;
      item.Status = preparsed.GetUsages(kind, item.UsagePage, 0, usages.data(), found, report, length);
      // Keep the usages of this item's own range, packed to the front.
      std::uint32_t kept = 0;
      // Usages outside this item's own range are dropped: with a range of 1 to 8 and reported
      // usages 3, 12 and 5, the list becomes 3, 5 followed by a 0.
      for (std::uint32_t i = 0; i < found; ++i)
        if (usages[i] >= item.ButtonData.UsageMin && usages[i] <= item.ButtonData.UsageMax)
          usages[kept++] = usages[i];
      // A trailing 0 marks the end of the kept usages when they do not fill the list.
      if (kept < room) usages[kept] = 0;
    } else {
      item.Status = preparsed.GetUsageValue(kind, item.UsagePage, 0, item.ValueData.Usage,
                                            item.ValueData.Value, report, length);
      // A failed value read stops the whole pass and the call returns false; the items after it
      // keep their old contents.
      if (item.Status != HIDP_STATUS_SUCCESS) {
        ok = false;
        break;
      }
      // The scaled read's status replaces the raw one but does not end the pass.
      item.Status = preparsed.GetScaledUsageValue(kind, item.UsagePage, 0, item.ValueData.Usage,
                                                  item.ValueData.ScaledValue, report, length);
    }
    item.IsDataSet = true;
  }
  EndTransfer(Transfer::kDecode);
  return ok;
}

const HIDD_ATTRIBUTES& HidLink::Attributes() const { return attributes_; }
const HIDP_CAPS& HidLink::Caps() const { return caps_; }
std::uint32_t HidLink::InterfaceNumber() const { return interfaceNumber_; }
std::uint32_t HidLink::CollectionNumber() const { return collectionNumber_; }
const std::string& HidLink::Path() const { return path_; }
std::vector<std::uint8_t>& HidLink::InputReportBuffer() { return perKind_[HidP_Input].report; }
std::vector<HidDataItem>& HidLink::InputItems() { return perKind_[HidP_Input].items; }

// kind indexes perKind_ directly, so it must be one of the three report kinds.
const std::vector<HIDP_BUTTON_CAPS>& HidLink::ButtonCaps(HIDP_REPORT_TYPE kind) const {
  return perKind_[kind].buttonCaps;
}
const std::vector<HIDP_VALUE_CAPS>& HidLink::ValueCaps(HIDP_REPORT_TYPE kind) const {
  return perKind_[kind].valueCaps;
}
std::vector<HidDataItem>& HidLink::Items(HIDP_REPORT_TYPE kind) { return perKind_[kind].items; }

// Static: asks the platform directly, without an open device, whether the node is still there.
bool HidLink::PathExists(const std::string& path) { return HidPlatform().Exists(path); }

}  // namespace ostrel
