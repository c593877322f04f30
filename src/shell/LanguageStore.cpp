#include "shell/LanguageStore.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/os/DebugLog.h"
#include "profiles/DataFolders.h"
#include "shell/IniFile.h"
#include "shell/LanguageConfig.h"

namespace ostrel {

std::string LanguageStore::RegistryPath() { return DataFolders::AppDataFolder() + "registry.ini"; }

std::string LanguageStore::RegistryKey() {
  char key[64];
  std::snprintf(key, sizeof key, "SOFTWARE\\%s", DataFolders::kProductName);
  return key;
}

bool LanguageStore::ReadLanguageId(int* id) {
  auto text = IniFile::ReadString(RegistryPath(), RegistryKey(), kValueName);
  if (!text || text->empty()) return false;
  // A DWORD, written in decimal; hexadecimal ("0x804") is accepted too.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text->c_str(), &end, 0);
  if (errno != 0 || end == text->c_str() || *end != '\0' || v < 0 || v > UINT32_MAX) return false;
  *id = static_cast<int>(static_cast<unsigned>(v));
  return true;
}

int LanguageStore::LanguageIdForLocale(const std::string& locale) {
  // "zh_CN.UTF-8", "th_TH", "zh": the language is what comes before '_',
  // '.' or '@'.
  std::string language = locale.substr(0, locale.find_first_of("_.@"));
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (language == "zh") return kChineseId;
  if (language == "th") return kThaiId;
  return kEnglishId;
}

int LanguageStore::DesktopLanguageId() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LanguageIdForLocale(value);
  }
  return kEnglishId;
}

int LanguageStore::LoadLanguageIndex() {
  int id = kUnsetLanguageId;
  if (!ReadLanguageId(&id)) {
    // A stored choice always wins; until the user made one (or the program
    // stored the first), the program speaks the desktop's language.
    auto stored = IniFile::ReadString(RegistryPath(), RegistryKey(), kValueName);
    if (!stored || stored->empty()) {
      id = DesktopLanguageId();
      DebugPrintf("language: none stored; the desktop's is %d", id);
    }
  }
  return LanguageConfig::IndexOfId(LanguageConfig::Read(), id).value_or(0);
}

bool LanguageStore::StoreLanguageId(int id) {
  // The Windows program only opened a key its installer had made; here no
  // installer exists, so the section is created on first use, or a chosen
  // language would never be remembered.
  bool ok = IniFile::WriteString(RegistryPath(), RegistryKey(), kValueName,
                                 std::to_string(static_cast<unsigned>(id)));
  if (ok) OutputDebugString("写成功！");
  return ok;
}

}  // namespace ostrel
