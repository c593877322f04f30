/*
 * Holds the fixed product table and derives update items from it. BuildUpdateItems copies every
 * row, fills the three device rows from the firmware versions and the last row from the build's
 * release version. ItemsToCheck then drops the rows whose version is still 0. ApplicationKey
 * builds the app_key that the query sends.
 */
#include "online/UpdateTable.h"

#include <cstdio>
#include <cstdlib>

namespace ostrel {
namespace {

#ifndef OSTREL_RELEASE_VERSION
#error "OSTREL_RELEASE_VERSION is set by the build"
#endif

// The identity texts are the service's names of the products; the
// application row carries "app" as its second identity text.
const std::array<UpdateItem, UpdateTable::kRows> kTable = {{
    {1, 1, 0, "Tavix", "qj3", "firmware", "QJ3", ""},
    {2, 1, 0, "Tavix", "kestrane", "firmware", "Kestrane", ""},
    {3, 1, 0, "Tavix", "r47", "firmware", "R47", ""},
    {0, 1, 0, "Tavix", "app", "linux", "AP", "V0104"},
}};

}  // namespace

std::string UpdateItem::ApplicationKey() const {
  char number[16];
  std::string key = identity1;
  // The application row gives "Tavix_0_app_linux_1", and the first device row gives
  // "Tavix_1_qj3_firmware_1".
  std::snprintf(number, sizeof number, "_%d", kind);
  key += number;
  key += "_" + identity2 + "_" + identity3;
  std::snprintf(number, sizeof number, "_%d", secondNumber);
  key += number;
  return key;
}

const std::array<UpdateItem, UpdateTable::kRows>& UpdateTable::Rows() { return kTable; }

// This depends on the application row staying last in kTable.
const std::string& UpdateTable::ApplicationVersionText() { return kTable[kTable.size() - 1].versionText; }

unsigned UpdateTable::VersionFromDisplayText(const std::string& displayVersion) {
  std::string digits;
  // "1.0.4" becomes "104", which gives 104; strtoul stops at the first non-digit, and text without
  // leading digits gives 0.
  for (char c : displayVersion)
    if (c != '.') digits.push_back(c);
  return static_cast<unsigned>(std::strtoul(digits.c_str(), nullptr, 10));
}

// The macro is the release text given by the build; the #error above stops a build without it.
unsigned UpdateTable::ApplicationVersion() { return VersionFromDisplayText(OSTREL_RELEASE_VERSION); }

std::vector<UpdateItem> UpdateTable::BuildUpdateItems(const std::vector<unsigned>& firmware) {
  std::vector<UpdateItem> items(kTable.begin(), kTable.end());
  for (int k = 0; k < kDeviceRows; ++k)
    items[k].version = k < static_cast<int>(firmware.size()) ? firmware[k] : 0;
  // The last row always takes the program's own version, whatever `firmware` holds.
  items[kTable.size() - 1].version = ApplicationVersion();
  return items;
}

std::vector<UpdateItem> UpdateTable::ItemsToCheck(const std::vector<UpdateItem>& items) {
  std::vector<UpdateItem> out;
  for (const UpdateItem& item : items)
    if (item.version != 0) out.push_back(item);
  return out;
}

}  // namespace ostrel
