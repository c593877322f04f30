// A first start speaks the desktop's language (LC_ALL, then LC_MESSAGES,
// then LANG: Chinese, Thai, otherwise English); the language it settles on
// is stored, and a stored choice holds at the next start whatever the
// desktop says.

#include <fstream>
#include <sstream>

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using FirstStart = Journey;

std::string StoredLanguage(const std::filesystem::path& appData) {
  std::ifstream in(appData / "registry.ini");
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.rfind("LANGUAGE=", 0) == 0) return line.substr(9);
  }
  return "";
}

struct LocaleCase {
  const char* what;
  ChildProcess::Environment environment;
  const char* okText;  // "nodevice_ok_btn" in that language
  const char* stored;
};

TEST_F(FirstStart, FollowsTheDesktopsLocaleAndKeepsTheStoredChoice) {
  const LocaleCase cases[] = {
      {"English desktop", {{"LANG", "en_US.UTF-8"}}, "OK", "1033"},
      {"Chinese desktop", {{"LANG", "zh_CN.UTF-8"}}, "确定", "2052"},
      {"Thai messages on an English desktop", {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "th_TH.UTF-8"}}, "ตกลง",
       "1054"},
      {"LC_ALL German over a Chinese LANG", {{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}}, "OK", "1033"},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(AppDataFolder() / "registry.ini");
    Start({.environment = c.environment});
    WaitForText("nodevice_ok_btn", c.okText);
    EXPECT_TRUE(Eventually([&] { return Pixels("nodevice_ok_btn").HasDetailBeyond({0x262A31}); }));
    EXPECT_TRUE(Eventually([&] { return StoredLanguage(AppDataFolder()) == c.stored; }))
        << "stored: " << StoredLanguage(AppDataFolder());
    TearDown();
  }

  // The choice made holds: the Chinese stored above stays on an English
  // desktop.
  std::filesystem::remove(AppDataFolder() / "registry.ini");
  Start({.environment = {{"LANG", "zh_CN.UTF-8"}}});
  WaitForText("nodevice_ok_btn", "确定");
  ASSERT_EQ(Program().Stop(), 0);
  TearDown();
  Start({.environment = {{"LANG", "en_US.UTF-8"}}});
  WaitForText("nodevice_ok_btn", "确定");
  EXPECT_EQ(StoredLanguage(AppDataFolder()), "2052");
}

}  // namespace
}  // namespace ostrel::acceptance
