/*
 * Reads the update service's base address and CA file from an ini file; a key that is missing
 * gives an empty string.
 */
#include "shell/UpdateServiceConfig.h"

#include "profiles/DataFolders.h"
#include "shell/IniFile.h"

namespace ostrel {

UpdateService UpdateServiceConfig::Read() { return Read(DataFolders::AppDataFolder() + "main.ini"); }

UpdateService UpdateServiceConfig::Read(const std::string& iniPath) {
  UpdateService service;
  service.baseUrl = IniFile::ReadString(iniPath, kSection, "ServiceUrl").value_or("");
  service.caFile = IniFile::ReadString(iniPath, kSection, "CaFile").value_or("");
  // The "updates" path is appended to the base address.
  if (!service.baseUrl.empty() && service.baseUrl.back() != '/') service.baseUrl.push_back('/');
  return service;
}

}  // namespace ostrel
