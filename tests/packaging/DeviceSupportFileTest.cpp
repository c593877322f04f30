// The user's device-support file: usable entries are read, everything else
// is ignored with a debug line and never stops the reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devicelink/DeviceCatalogue.h"
#include "devicelink/DeviceSupportFile.h"
#include "platform/os/DebugLog.h"
#include "support/TestEnvironment.h"

namespace ostrel {
namespace {

using Entries = std::vector<DeviceSupportEntry>;

// Each case pairs a whole file text with the entries Parse must return, in file order, as {type,
// vendor id, product id}. In the expected values "mousepad" comes out as type 3 and "headset" as
// 7. Texts that are empty, not JSON, not an object, or have "devices" missing, not an array or cut
// off all give an empty list.
TEST(DeviceSupportFile, ReadsUsableEntriesAndIgnoresTheRest) {
  struct Case {
    const char* text;
    Entries expected;
  };
  // In the mixed case every entry before the last is refused: model "keyboard", vendor 70000 (over
  // 16 bits), -1, a string id, 0, a missing product id, "MousePad" in the wrong case, and items
  // that are not objects. Only the final mousepad entry survives.
  const Case cases[] = {
      {R"({"devices": [{"model": "mousepad", "vendor_id": 4660, "product_id": 1}]})", {{3, 0x1234, 1}}},
      {R"({"devices": [{"model": "headset", "vendor_id": 3468, "product_id": 18},
                       {"model": "mousepad", "vendor_id": 4660, "product_id": 2}]})",
       {{7, 0x0D8C, 18}, {3, 0x1234, 2}}},
      // The first entry of a model holds; a later one is ignored.
      {R"({"devices": [{"model": "headset", "vendor_id": 1, "product_id": 2},
                       {"model": "headset", "vendor_id": 3, "product_id": 4}]})",
       {{7, 1, 2}}},
      // Entries of the wrong shape are skipped, the good ones kept.
      {R"({"devices": [{"model": "keyboard", "vendor_id": 1, "product_id": 2},
                       {"model": "mousepad", "vendor_id": 70000, "product_id": 2},
                       {"model": "mousepad", "vendor_id": -1, "product_id": 2},
                       {"model": "mousepad", "vendor_id": "4660", "product_id": 2},
                       {"model": "mousepad", "vendor_id": 0, "product_id": 2},
                       {"model": "mousepad", "vendor_id": 5},
                       {"model": "MousePad", "vendor_id": 5, "product_id": 6},
                       [1, 2, 3], "mousepad", null,
                       {"model": "mousepad", "vendor_id": 5, "product_id": 6}]})",
       {{3, 5, 6}}},
      {"", {}},
      {"not json", {}},
      {"[1, 2]", {}},
      {R"({"devices": {"model": "mousepad", "vendor_id": 1, "product_id": 2}})", {}},
      {R"({"devices": "mousepad"})", {}},
      {R"({"device": [{"model": "mousepad", "vendor_id": 1, "product_id": 2}]})", {}},
      {R"({"devices": [)", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DeviceSupportFile::Parse(c.text), c.expected);
  }
}

// "[]" is valid JSON without a devices array and leaves exactly one line. The second text has two
// bad entries, the model-only object and the bare 7, beside one good headset entry, so it leaves
// two lines. The sink is reset before the loop so later parses stop appending.
TEST(DeviceSupportFile, MalformedFileOrEntryLeavesOneDebugLineEach) {
  std::vector<std::string> lines;
  SetDebugSink([&](std::string_view line) { lines.emplace_back(line); });
  DeviceSupportFile::Parse("[]");
  EXPECT_EQ(lines.size(), 1u);
  lines.clear();
  DeviceSupportFile::Parse(
      R"({"devices": [{"model": "x"}, {"model": "headset", "vendor_id": 1, "product_id": 2}, 7]})");
  EXPECT_EQ(lines.size(), 2u);
  SetDebugSink({});
  for (const std::string& line : lines) EXPECT_NE(line.find("devices.json"), std::string::npos) << line;
}

// The first Read runs before the file exists, so a missing file must give an empty list rather
// than fail. The file is then written at Path() under the test root's config/Kestrane folder, and
// its single headset entry is read back as type 7.
TEST(DeviceSupportFile, ReadsTheUsersFileAndToleratesItsAbsence) {
  EXPECT_TRUE(DeviceSupportFile::Read(DeviceSupportFile::Path()).empty());
  EXPECT_EQ(DeviceSupportFile::Path(), (test::TestRoot() / "config" / "Kestrane" / "devices.json").string());
  std::filesystem::create_directories(std::filesystem::path(DeviceSupportFile::Path()).parent_path());
  std::ofstream(DeviceSupportFile::Path())
      << R"({"devices": [{"model": "headset", "vendor_id": 9, "product_id": 8}]})";
  EXPECT_EQ(DeviceSupportFile::Read(DeviceSupportFile::Path()), (Entries{{7, 9, 8}}));
  // Many entries: only the first few are looked at.
  std::string big = R"({"devices": [)";
  // Ten thousand model-only entries come before the one usable headset entry, so an empty result
  // shows the reader stopped before reaching it.
  for (int i = 0; i < 10000; ++i) big += R"({"model": "x"},)";
  big += R"({"model": "headset", "vendor_id": 9, "product_id": 8}]})";
  // Debug output to stderr is off only around this parse, so the bad entries' lines stay out of
  // the test log.
  SetDebugToStderr(false);
  EXPECT_TRUE(DeviceSupportFile::Parse(big).empty());
  SetDebugToStderr(true);
}

// ApplyTo gets a mousepad, a headset and a type 1 entry. Rows of table type 3 and 7 must take the
// given ids, and every other row, type 1 included, keeps the catalogue's ids. The remaining fields
// are then checked unchanged for all rows.
TEST(DeviceSupportFile, OnlyZeroRowsTakeIds) {
  std::vector<DeviceCatalogueRow> rows;
  for (std::size_t i = 0; i < kInterfaceTable.size(); ++i) rows.push_back(DeviceCatalogue::Row(i));
  DeviceSupportFile::ApplyTo(rows, {{3, 0x1234, 0x0001}, {7, 0x0D8C, 0x0012}, {1, 0x1111, 0x2222}});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const InterfaceTableRow& table = kInterfaceTable[i];
    if (table.deviceType == 3) {
      EXPECT_EQ(rows[i].vendorId, 0x1234);
      EXPECT_EQ(rows[i].productId, 0x0001);
    } else if (table.deviceType == 7) {
      EXPECT_EQ(rows[i].vendorId, 0x0D8C);
      EXPECT_EQ(rows[i].productId, 0x0012);
    } else {
      EXPECT_EQ(rows[i].vendorId, table.vendorId);
      EXPECT_EQ(rows[i].productId, table.productId);
    }
    // The rest of the row stays the catalogue's.
    EXPECT_EQ(rows[i].interfaceNumber, table.interfaceNumber);
    EXPECT_EQ(rows[i].collectionNumber, table.collectionNumber);
    EXPECT_EQ(rows[i].usagePage, table.usagePage);
    EXPECT_EQ(rows[i].role, table.role);
  }
}

}  // namespace
}  // namespace ostrel
