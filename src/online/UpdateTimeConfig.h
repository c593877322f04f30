#pragma once
// "updatetime.config" in the application-data folder: the date of the last
// update check, {"updatelasttime": {"value": "<year>-<month>-<day>"}}.

#include <string>

namespace ostrel {

class UpdateTimeConfig {
 public:
  static std::string Path();
  // Today's local date as the file keeps it ("2026-3-7": no leading zeros).
  static std::string Today();
  // The stored date; when the file or the value is missing, today's date is
  // written and returned.
  static std::string ReadOrCreate(const std::string& path = Path());
  static bool Write(const std::string& date, const std::string& path = Path());
};

}  // namespace ostrel
