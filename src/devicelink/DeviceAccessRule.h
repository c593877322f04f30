#pragma once
// The udev rule that lets the user at the local seat open the hidraw nodes
// of the supported devices, and no others: TAG+="uaccess" on the hidraw
// nodes of each vendor and product id. Its file name sorts before the seat
// rules (73-seat-late.rules), which turn the tag into the user's access.
// The build writes the rule from the catalogue; `ostrel --print-udev-rules`
// prints the same rule with the ids of the user's device-support file.

#include <cstdint>
#include <string>
#include <vector>

#include "devicelink/DeviceSupportFile.h"

namespace ostrel {

struct UsbIds {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  bool operator==(const UsbIds&) const = default;
};

class DeviceAccessRule {
 public:
  static constexpr const char* kFileName = "70-ostrel.rules";

  // The distinct non-zero ids of the interface table, in table order.
  static std::vector<UsbIds> CatalogueIds();
  // The catalogue's ids followed by those the device-support entries add.
  static std::vector<UsbIds> IdsWith(const std::vector<DeviceSupportEntry>& entries);
  // The rule file: a comment, then one line per id pair.
  static std::string Text(const std::vector<UsbIds>& ids);
  // The one shell command that installs the rule printed by `program` and
  // applies it to the devices already plugged in.
  static std::string InstallCommand(const std::string& program);
};

}  // namespace ostrel
