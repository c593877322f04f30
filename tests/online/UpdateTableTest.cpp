/*
 * Checks the built-in table of update rows, how a dotted version text becomes a number, which
 * items are queried, and the file that stores the last update date. Devices report their installed
 * versions to BuildUpdateItems, which builds one item per row; ItemsToCheck keeps the ones to
 * query. The date file is read, created when missing and rewritten through Write.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "online/UpdateTable.h"
#include "online/UpdateTimeConfig.h"
#include "support/TestEnvironment.h"

namespace ostrel {
namespace {

TEST(UpdateTable, KeysAndTheApplicationsVersion) {
  const auto& rows = UpdateTable::Rows();
  EXPECT_EQ(rows[0].ApplicationKey(), "Tavix_1_qj3_firmware_1");
  EXPECT_EQ(rows[3].ApplicationKey(), "Tavix_0_app_linux_1");
  EXPECT_EQ(rows[3].displayName, "AP");
  EXPECT_TRUE(rows[3].IsApplication());
  EXPECT_FALSE(rows[1].IsApplication());
  struct Case {
    const char* text;
    unsigned version;
  } cases[] = {{"1.0.4", 104}, {"2.10.1", 2101}, {"", 0}, {"1.0", 10}};
  for (const Case& c : cases) EXPECT_EQ(UpdateTable::VersionFromDisplayText(c.text), c.version) << c.text;
  // The version text the about window shows is the release version's.
  char text[16];
  // The expected text is "V" plus the version padded to four decimal digits; version 104 gives
  // "V0104".
  std::snprintf(text, sizeof text, "V%04u", UpdateTable::ApplicationVersion());
  EXPECT_EQ(UpdateTable::ApplicationVersionText(), text);
}

// Installed versions of zero mean no device is attached. Four items are still built, but only the
// application, version 104, is checked. A single 0x103 for the first row adds QJ3, listed first.
TEST(UpdateTable, WithNoDeviceOnlyTheApplicationTakesPart) {
  std::vector<UpdateItem> items = UpdateTable::BuildUpdateItems({0, 0, 0});
  ASSERT_EQ(items.size(), 4u);
  std::vector<UpdateItem> checked = UpdateTable::ItemsToCheck(items);
  ASSERT_EQ(checked.size(), 1u);
  EXPECT_EQ(checked[0].displayName, "AP");
  EXPECT_EQ(checked[0].version, 104u);

  checked = UpdateTable::ItemsToCheck(UpdateTable::BuildUpdateItems({0x103}));
  ASSERT_EQ(checked.size(), 2u);
  EXPECT_EQ(checked[0].displayName, "QJ3");
  EXPECT_EQ(checked[0].version, 0x103u);
}

TEST(UpdateTimeConfig, AMissingDateIsWrittenAsTodayAndAStoredOneIsKept) {
  test::TempDir dir;
  std::string path = (dir.path() / "updatetime.config").string();
  std::string today = UpdateTimeConfig::Today();
  // Dates have no zero padding, so no "-0" may appear, as in "2020-1-2".
  EXPECT_EQ(today.find("-0"), std::string::npos) << "no leading zeros";
  EXPECT_EQ(UpdateTimeConfig::ReadOrCreate(path), today);
  EXPECT_NE(test::ReadFileBytes(path).find(today), std::string::npos);
  ASSERT_TRUE(UpdateTimeConfig::Write("2020-1-2", path));
  EXPECT_EQ(UpdateTimeConfig::ReadOrCreate(path), "2020-1-2");
  test::TempDir other;
  std::string broken = (other.path() / "updatetime.config").string();
  // A file whose updatelasttime is a number, not a date string, is treated like a missing date, so
  // ReadOrCreate gives today.
  FILE* f = std::fopen(broken.c_str(), "w");
  std::fputs("{\"updatelasttime\": 5}", f);
  std::fclose(f);
  EXPECT_EQ(UpdateTimeConfig::ReadOrCreate(broken), today);
}

}  // namespace
}  // namespace ostrel
