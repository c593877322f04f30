/*
 * Builds the udev rule text from vendor and product id pairs. CatalogueIds takes the pairs
 * straight from the interface table. IdsWith first applies the device-support entries to catalogue
 * rows built from that same table, so entries can change or add pairs. Both lists pass through
 * AddDistinct, and Text writes one rule line per pair after a fixed comment header.
 */
#include "devicelink/DeviceAccessRule.h"

#include <algorithm>
#include <cstdio>

#include "devicelink/DeviceCatalogue.h"

namespace ostrel {

namespace {

// Pairs with a zero vendor id are skipped, and the linear search keeps each remaining pair once,
// in the order first met.
void AddDistinct(std::vector<UsbIds>& ids, UsbIds pair) {
  if (pair.vendorId == 0) return;
  if (std::find(ids.begin(), ids.end(), pair) == ids.end()) ids.push_back(pair);
}

}  // namespace

std::vector<UsbIds> DeviceAccessRule::CatalogueIds() {
  std::vector<UsbIds> ids;
  for (const InterfaceTableRow& row : kInterfaceTable) AddDistinct(ids, {row.vendorId, row.productId});
  return ids;
}

std::vector<UsbIds> DeviceAccessRule::IdsWith(const std::vector<DeviceSupportEntry>& entries) {
  std::vector<DeviceCatalogueRow> rows;
  for (std::size_t i = 0; i < kInterfaceTable.size(); ++i) rows.push_back(DeviceCatalogue::Row(i));
  DeviceSupportFile::ApplyTo(rows, entries);
  std::vector<UsbIds> ids;
  for (const DeviceCatalogueRow& row : rows) AddDistinct(ids, {row.vendorId, row.productId});
  return ids;
}

std::string DeviceAccessRule::Text(const std::vector<UsbIds>& ids) {
  std::string text =
      "# Ostrel: lets the user at the local seat open the hidraw nodes of the\n"
      "# devices Ostrel supports, and no others. Written from the device catalogue\n"
      "# (ostrel --print-udev-rules prints it with the ids of devices.json).\n";
  for (const UsbIds& pair : ids) {
    char line[160];
    // %04x writes each id as four lowercase hex digits, so 0x1a2b becomes 1a2b; 160 bytes hold the
    // whole line.
    std::snprintf(line, sizeof line,
                  "KERNEL==\"hidraw*\", SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"%04x\", "
                  "ATTRS{idProduct}==\"%04x\", TAG+=\"uaccess\"\n",
                  pair.vendorId, pair.productId);
    text += line;
  }
  return text;
}

std::string DeviceAccessRule::InstallCommand(const std::string& program) {
  return program + " --print-udev-rules | sudo tee /etc/udev/rules.d/" + kFileName +
         " && sudo udevadm trigger -s hidraw -c change";
}

}  // namespace ostrel
