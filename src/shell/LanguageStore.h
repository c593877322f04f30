#pragma once
// Where the chosen language is kept between runs: the value "LANGUAGE" of
// the section [SOFTWARE\Kestrane] in "registry.ini" of the application-data
// folder (the registry of the Windows program).

#include <string>

namespace ostrel {

class LanguageStore {
 public:
  // The language index to start with: the position in "Language.config" of
  // the stored identifier; with nothing stored yet (a first start), of the
  // desktop's language (DesktopLanguageId); 0 when nothing matches.
  static int LoadLanguageIndex();
  // The identifier of the desktop's language: the first of LC_ALL,
  // LC_MESSAGES and LANG that is set and not empty names it; Chinese (2052)
  // and Thai (1054) are offered, everything else is English (1033).
  static int DesktopLanguageId();
  static int LanguageIdForLocale(const std::string& locale);
  // Stores the identifier; true when written. Writes "写成功！" on success.
  static bool StoreLanguageId(int id);
  // The stored identifier, when there is a readable one.
  static bool ReadLanguageId(int* id);

  static std::string RegistryPath();
  static std::string RegistryKey();  // "SOFTWARE\Kestrane"
  static constexpr const char* kValueName = "LANGUAGE";
  // The identifier assumed when the key holds no value.
  static constexpr int kUnsetLanguageId = 0x208;
  static constexpr int kChineseId = 2052;
  static constexpr int kEnglishId = 1033;
  static constexpr int kThaiId = 1054;
};

}  // namespace ostrel
