#pragma once
// The products the program can update: three device firmwares and the
// program itself. The table is data; the update items are copies of its
// rows with the installed version filled in.

#include <array>
#include <string>
#include <vector>

namespace ostrel {

struct UpdateItem {
  int kind = 0;          // 0 the application (decimal versions); else a device (hexadecimal)
  int secondNumber = 0;  // part of the application key
  unsigned version = 0;  // the installed version; 0: not taking part
  std::string identity1;
  std::string identity2;
  std::string identity3;
  std::string displayName;  // shown in the list; the downloaded file's name
  std::string versionText;  // the application row's installed-version text

  bool IsApplication() const { return kind == 0; }
  bool IsHexadecimal() const { return kind != 0; }
  // "<identity1>_<kind>_<identity2>_<identity3>_<second number>".
  std::string ApplicationKey() const;
};

class UpdateTable {
 public:
  static constexpr int kRows = 4;
  static constexpr int kDeviceRows = 3;
  static const std::array<UpdateItem, kRows>& Rows();
  // The version text of the last row ("V0104"): the about window shows it.
  static const std::string& ApplicationVersionText();

  // The program's release version ("1.0.4") read as the installed version:
  // every "." removed, the rest a decimal number (104).
  static unsigned ApplicationVersion();
  static unsigned VersionFromDisplayText(const std::string& displayVersion);

  // Copies of every row: row k < 3 takes `firmware[k]` (0 when absent or no
  // device is open there), the last row the application's version.
  static std::vector<UpdateItem> BuildUpdateItems(const std::vector<unsigned>& firmware);
  // The items that take part in a check (installed version not 0).
  static std::vector<UpdateItem> ItemsToCheck(const std::vector<UpdateItem>& items);
};

}  // namespace ostrel
