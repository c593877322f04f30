// The language settings read at every start: "Language.config" beside the
// program and the language value of "registry.ini" in the user's folder,
// here both holding the same bytes.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/DebugLog.h"
#include "profiles/DataFolders.h"
#include "shell/LanguageConfig.h"
#include "shell/LanguageStore.h"

namespace {

// Sets both XDG variables to a new scratch folder and turns off debug output to stderr; called
// once, as the caller keeps the folder static.
std::string WorkFolder() {
  std::string pattern =
      std::filesystem::exists("/dev/shm") ? "/dev/shm/ostrel-fuzz-XXXXXX" : "/tmp/ostrel-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data())) std::abort();
  ::setenv("XDG_STATE_HOME", pattern.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
  ostrel::SetDebugToStderr(false);
  return pattern + "/";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = WorkFolder();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(folder + "Language.config", std::ios::binary | std::ios::trunc) << text;
  const auto entries = ostrel::LanguageConfig::Read(folder + "Language.config");
  if (entries.size() > ostrel::LanguageConfig::kMaxEntries) std::abort();
  // Looking up id 1033 runs the search on whatever entries came back, including none.
  ostrel::LanguageConfig::IndexOfId(entries, 1033);

  // The registry file's folder may not yet exist inside the scratch folder.
  std::filesystem::create_directories(ostrel::DataFolders::AppDataFolder());
  // First case: the input as the LANGUAGE value under the expected section key.
  std::ofstream(ostrel::LanguageStore::RegistryPath(), std::ios::binary | std::ios::trunc)
      << "[" << ostrel::LanguageStore::RegistryKey() << "]\nLANGUAGE=" << text;
  int id = 0;
  ostrel::LanguageStore::ReadLanguageId(&id);
  // Second case: the raw input as the whole registry file, with no section line written.
  std::ofstream(ostrel::LanguageStore::RegistryPath(), std::ios::binary | std::ios::trunc) << text;
  ostrel::LanguageStore::ReadLanguageId(&id);
  return 0;
}
