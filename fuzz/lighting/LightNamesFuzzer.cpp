// "default_light.json" beside the program and "tavix_light.config" in the
// user's device folder, read for each model number the catalogue gives.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "lighting/LightNameList.h"
#include "platform/os/DebugLog.h"

namespace {

// Makes one scratch folder per fuzzing process, points XDG_STATE_HOME at it and turns off debug
// output to stderr before any loader runs.
std::string WorkFolder() {
  std::string pattern =
      std::filesystem::exists("/dev/shm") ? "/dev/shm/ostrel-fuzz-XXXXXX" : "/tmp/ostrel-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data())) std::abort();
  ::setenv("XDG_STATE_HOME", pattern.c_str(), 1);
  ostrel::SetDebugToStderr(false);
  return pattern + "/";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so the folder is made once and each input overwrites the same two files.
  static const std::string folder = WorkFolder();
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Both files get the same bytes, truncated each run so nothing from an earlier input remains.
  for (const char* name : {ostrel::LightNameList::kDefaultFileName, ostrel::LightNameList::kUserFileName})
    std::ofstream(folder + name, std::ios::binary | std::ios::trunc) << text;
  ostrel::LightNameList lists;
  // One LightNameList serves models -1 through 4, so each load follows the previous model's loads;
  // every zone's effect list must stay within 256.
  for (int model = -1; model < 5; ++model) {
    lists.LoadDefaults(folder, model);
    lists.LoadUserNames(folder, model);
    for (const auto zone : {ostrel::LightZone::kMain, ostrel::LightZone::kLogo, ostrel::LightZone::kSt})
      if (lists.Effects(zone).size() > 256) std::abort();
  }
  return 0;
}
