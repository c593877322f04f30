// Starting with the session: the XDG autostart entry the tray menu writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/AutostartEntry.h"
#include "support/TestEnvironment.h"

namespace ostrel {
namespace {

// Enable writes the entry under the test root's config/autostart. The entry must start with
// "[Desktop Entry]" and hold an Exec line with --background and Type=Application. No file named
// Path() plus ".tmp" may remain. Disable removes the entry.
TEST(AutostartEntry, WrittenAndRemoved) {
  EXPECT_EQ(AutostartEntry::Path(),
            (test::TestRoot() / "config" / "autostart" / "com.tavix.Ostrel.desktop").string());
  EXPECT_FALSE(AutostartEntry::IsEnabled());
  std::string error;
  ASSERT_TRUE(AutostartEntry::Enable("/usr/lib/ostrel/ostrel", &error)) << error;
  EXPECT_TRUE(AutostartEntry::IsEnabled());
  const std::string text = test::ReadFileBytes(AutostartEntry::Path());
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(text.find("\nExec=/usr/lib/ostrel/ostrel --background\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(AutostartEntry::Path() + ".tmp"));

  ASSERT_TRUE(AutostartEntry::Disable(&error)) << error;
  EXPECT_FALSE(AutostartEntry::IsEnabled());
  EXPECT_FALSE(std::filesystem::exists(AutostartEntry::Path()));
  // Removing what is not there is no failure.
  EXPECT_TRUE(AutostartEntry::Disable(&error));
}

// The entry file exists, but Hidden=true appended after Text's lines makes IsEnabled report false.
TEST(AutostartEntry, HiddenByTheUserIsOff) {
  std::filesystem::create_directories(std::filesystem::path(AutostartEntry::Path()).parent_path());
  std::ofstream(AutostartEntry::Path()) << AutostartEntry::Text("/x/ostrel") << "Hidden=true\n";
  EXPECT_FALSE(AutostartEntry::IsEnabled());
}

// With a plain file where the autostart folder should be, Enable returns false and fills the error
// text. No entry becomes enabled.
TEST(AutostartEntry, FailureIsReported) {
  // The autostart folder's place is taken by a file.
  std::filesystem::create_directories(test::TestRoot() / "config");
  std::ofstream(test::TestRoot() / "config" / "autostart") << "not a folder";
  std::string error;
  EXPECT_FALSE(AutostartEntry::Enable("/usr/lib/ostrel/ostrel", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(AutostartEntry::IsEnabled());
}

// A plain path stays unquoted. A space needs double quotes, and '%' is doubled without quotes.
// '$', '"' and '\' get quotes and a backslash escape, after which every backslash is doubled
// again. For example, a single '\' becomes four backslashes, and "$x" becomes \\$x.
TEST(AutostartEntry, ExecQuoting) {
  struct Case {
    const char* path;
    const char* exec;
  };
  // Desktop entry quoting, then the string value's own escape of '\'.
  const Case cases[] = {
      {"/usr/lib/ostrel/ostrel", "/usr/lib/ostrel/ostrel"},
      {"/home/a b/ostrel", R"("/home/a b/ostrel")"},
      {"/opt/100%/ostrel", "/opt/100%%/ostrel"},
      {"/opt/$x/ostrel", R"("/opt/\\$x/ostrel")"},
      {"/opt/a\"b/ostrel", R"("/opt/a\\"b/ostrel")"},
      {"/opt/a\\b/ostrel", R"("/opt/a\\\\b/ostrel")"},
  };
  for (const Case& c : cases) EXPECT_EQ(AutostartEntry::QuoteExec(c.path), c.exec) << c.path;
}

}  // namespace
}  // namespace ostrel
