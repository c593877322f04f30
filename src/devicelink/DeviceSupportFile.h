#pragma once
// The user's device-support file, $XDG_CONFIG_HOME/Kestrane/devices.json:
// ids for the catalogue's mouse pad and headset rows, which the catalogue
// leaves at zero. It holds one object whose "devices" array lists entries
//   {"model": "mousepad" or "headset", "vendor_id": int, "product_id": int}
// Only rows whose ids are zero take ids from it; the rest of a row
// (interface, collection, usages, role) stays the catalogue's. A malformed
// file or entry is ignored with one debug line; a missing file is no error.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devicelink/DeviceCatalogue.h"

namespace ostrel {

struct DeviceSupportEntry {
  std::uint16_t deviceType = 0;  // 3 mouse pad, 7 headset
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  bool operator==(const DeviceSupportEntry&) const = default;
};

class DeviceSupportFile {
 public:
  // More entries than this are not read (two models can use only two).
  static constexpr unsigned kMaxEntries = 16;

  // $XDG_CONFIG_HOME/Kestrane/devices.json
  static std::string Path();
  // The usable entries of the file at `path`, at most one per model (the
  // first one given); empty when the file is missing or malformed.
  static std::vector<DeviceSupportEntry> Read(const std::string& path);
  // The same for the file's text.
  static std::vector<DeviceSupportEntry> Parse(std::string_view text);
  // "mousepad" → 3, "headset" → 7; 0 for any other name.
  static std::uint16_t DeviceTypeOfModel(std::string_view model);
  // Gives every zero-id row of a model the file names that model's ids.
  static void ApplyTo(std::vector<DeviceCatalogueRow>& rows, const std::vector<DeviceSupportEntry>& entries);
};

}  // namespace ostrel
