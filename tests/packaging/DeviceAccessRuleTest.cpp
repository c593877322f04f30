// The device rule: written at build time from the catalogue, printed by
// --print-udev-rules with the ids of the user's device-support file.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "devicelink/DeviceAccessRule.h"
#include "devicelink/DeviceCatalogue.h"
#include "support/TestEnvironment.h"

namespace ostrel {
namespace {

using IdSet = std::set<std::pair<unsigned, unsigned>>;

// The ids every rule line grants, checking that each line is a hidraw rule
// that only adds the seat tag.
IdSet GrantedIds(const std::string& text) {
  static const std::regex line(
      R"re(KERNEL=="hidraw\*", SUBSYSTEM=="hidraw", ATTRS\{idVendor\}=="([0-9a-f]{4})", ATTRS\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess")re");
  IdSet ids;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string row = text.substr(start, end - start);
    start = end + 1;
    if (row.empty() || row[0] == '#') continue;
    std::smatch match;
    EXPECT_TRUE(std::regex_match(row, match, line)) << row;
    if (match.size() == 3) ids.insert({std::stoul(match[1], nullptr, 16), std::stoul(match[2], nullptr, 16)});
  }
  return ids;
}

IdSet CatalogueIdSet() {
  IdSet ids;
  for (const InterfaceTableRow& row : kInterfaceTable)
    if (row.vendorId != 0) ids.insert({row.vendorId, row.productId});
  return ids;
}

TEST(DeviceAccessRule, BuiltRuleGrantsExactlyTheCatalogueIds) {
  const std::filesystem::path built = OSTREL_BUILT_UDEV_RULE;
  EXPECT_EQ(built.filename().string(), DeviceAccessRule::kFileName);
  const std::string text = test::ReadFileBytes(built);
  ASSERT_FALSE(text.empty()) << built;
  EXPECT_EQ(GrantedIds(text), CatalogueIdSet());
  EXPECT_EQ(GrantedIds(text), (IdSet{{0x320F, 0x511E}, {0x320F, 0x1000}}));
}

TEST(DeviceAccessRule, SortsBeforeTheSeatRules) {
  // 73-seat-late.rules turns the uaccess tag into the user's access.
  const int number = std::stoi(std::string(DeviceAccessRule::kFileName).substr(0, 2));
  EXPECT_LT(number, 73);
  EXPECT_GE(number, 60);
}

TEST(DeviceAccessRule, DeviceSupportIdsJoinOnlyTheZeroRows) {
  struct Case {
    const char* name;
    std::vector<DeviceSupportEntry> entries;
    IdSet added;
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"pad", {{3, 0x1234, 0x0001}}, {{0x1234, 0x0001}}},
      {"pad and headset", {{3, 0x1234, 0x0001}, {7, 0x0D8C, 0x0012}}, {{0x1234, 0x0001}, {0x0D8C, 0x0012}}},
      {"a keyboard id cannot be replaced", {{1, 0x1111, 0x2222}}, {}},
      {"same ids as the keyboard add nothing twice", {{3, 0x320F, 0x511E}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IdSet expected = CatalogueIdSet();
    expected.insert(c.added.begin(), c.added.end());
    const std::vector<UsbIds> ids = DeviceAccessRule::IdsWith(c.entries);
    EXPECT_EQ(GrantedIds(DeviceAccessRule::Text(ids)), expected);
    EXPECT_EQ(ids.size(), expected.size());  // no pair twice
  }
}

}  // namespace
}  // namespace ostrel
