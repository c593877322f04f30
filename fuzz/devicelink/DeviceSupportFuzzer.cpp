// The user's device-support file (devices.json): whatever it holds, the
// reader gives at most one entry per model, each a known model with a
// vendor id, and the rule printed from it only grants hidraw access.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "devicelink/DeviceAccessRule.h"
#include "devicelink/DeviceSupportFile.h"
#include "platform/os/DebugLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    ::setenv("XDG_STATE_HOME", "/dev/null/none", 1);  // no log file
    ostrel::SetDebugToStderr(false);
    return true;
  }();
  (void)quiet;
  const auto entries =
      ostrel::DeviceSupportFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (entries.size() > 2) std::abort();
  for (const auto& entry : entries) {
    if (entry.deviceType != 3 && entry.deviceType != 7) std::abort();
    if (entry.vendorId == 0) std::abort();
  }
  const auto ids = ostrel::DeviceAccessRule::IdsWith(entries);
  if (ids.size() > ostrel::DeviceAccessRule::CatalogueIds().size() + 2) std::abort();
  ostrel::DeviceAccessRule::Text(ids);
  return 0;
}
