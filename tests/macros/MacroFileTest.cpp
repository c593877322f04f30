// Macro files as the program writes them and as it finds them on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "macros/MacroEvent.h"
#include "macros/MacroFile.h"
#include "profiles/JsonFileUtil.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// PathFor joins the folder and the id with a ".mac" ending, and a trailing slash on the folder
// gives no doubled separator; any id it refuses gives an empty path instead.
TEST(MacroFile, OnlyValidIdsNameFiles) {
  const std::string folder = (test::TestRoot() / "dev").string();
  EXPECT_EQ(MacroFile::PathFor(folder, "2026_01_02_03_04_05_006"), folder + "/2026_01_02_03_04_05_006.mac");
  EXPECT_EQ(MacroFile::PathFor(folder + "/", "7"), folder + "/7.mac");
  // Empty, parent-relative, absolute, space-holding and newline-ending ids all give "".
  for (const char* guid : {"", "../x", "/etc/passwd", "a b", "2026_01_02\n"}) {
    SCOPED_TRACE(guid);
    EXPECT_EQ(MacroFile::PathFor(folder, guid), "");
  }
  // An empty path, which is what a refused id turns into, reads as no events rather than as an
  // error.
  EXPECT_TRUE(MacroFile::ReadEvents("").empty());
}

TEST(MacroFile, WritesAndReadsBack) {
  const fs::path path = test::TestRoot() / "1.mac";
  Json::Value events(Json::arrayValue);
  events.append(MacroEvent::Make(macro_type::kMouseButton, 1, true, 20));
  events.append(MacroEvent::Make(macro_type::kMouseButton, 1, false, 0));
  // Write stores the name and Guid beside the events and stamps a Version of 64; reading back
  // returns the same events array.
  ASSERT_TRUE(MacroFile::Write(path.string(), "Burst", "1", events));
  const Json::Value document = JsonFileUtil::ReadJson(path.string());
  EXPECT_EQ(document["MacroName"].asString(), "Burst");
  EXPECT_EQ(document["Guid"].asString(), "1");
  EXPECT_EQ(document["Version"].asInt(), 64);
  EXPECT_EQ(MacroFile::ReadEvents(path.string()), events);
  // Writing to an empty path fails, so a refused id never creates a file.
  EXPECT_FALSE(MacroFile::Write("", "x", "1", events));
}

TEST(MacroFile, BadFilesAreMacrosWithoutEvents) {
  std::string tooMany = R"({"Events":[)";
  // One more empty event object than kMaxEvents allows, to hit the limit by exactly one.
  for (unsigned i = 0; i <= MacroFile::kMaxEvents; ++i) tooMany += (i ? "," : "") + std::string("{}");
  tooMany += "]}";
  struct Case {
    const char* name;
    std::string text;
    Json::ArrayIndex events;
  };
  // Any fault in the structure gives zero events, not the valid part: "event no object" still has
  // one good event first and reads as 0.
  const Case cases[] = {
      {"fine", R"({"Events":[{"Type":1},{"Type":10,"Delay":5}]})", 2},
      {"not json", "{\"Events\":[{\"Type\":1}", 0},
      {"binary", std::string("\x00\xff\x10", 3), 0},
      {"events no array", R"({"Events":{"Type":1}})", 0},
      {"event no object", R"({"Events":[{"Type":1},7]})", 0},
      {"document no object", R"([{"Events":[{"Type":1}]}])", 0},
      {"deep nesting", std::string(100000, '['), 0},
      {"more events than a record holds", tooMany, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = test::TestRoot() / "bad.mac";
    // Binary mode keeps the NUL byte of the "binary" case; trunc makes each case start from an
    // empty file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    const Json::Value events = MacroFile::ReadEvents(path.string());
    // The result is an array even when empty, so callers can iterate it without checking.
    EXPECT_TRUE(events.isArray());
    EXPECT_EQ(events.size(), c.events);
  }
  EXPECT_EQ(MacroFile::ReadEvents((test::TestRoot() / "missing.mac").string()).size(), 0u);
  // A folder where the file should be.
  fs::create_directories(test::TestRoot() / "dir.mac");
  // A directory at the file's path reads as no events, like a missing file.
  EXPECT_EQ(MacroFile::ReadEvents((test::TestRoot() / "dir.mac").string()).size(), 0u);
}

}  // namespace
}  // namespace ostrel
