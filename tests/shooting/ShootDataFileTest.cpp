// The gun files: what a bullet reads as, what saving one rewrites, files
// outside the format, and the copy behind reset, import and export.
#include <gtest/gtest.h>

#include <filesystem>

#include "ShootTestSupport.h"
#include "macros/ShootDataFile.h"
#include "profiles/JsonFileUtil.h"
#include "support/TestEnvironment.h"

namespace ostrel {
namespace {

// Shorthand so the case tables below stay on one line each.
Json::Value Parse(const char* text) { return JsonFileUtil::ParseJson(text); }

TEST(ShootDataFile, SavingABulletRewritesItsSixEventsOnly) {
  Json::Value document = test::DefaultGun(1);
  ASSERT_EQ(ShootDataFile::EventCount(document), 180);
  document["Name"] = "kept";
  document["Events"][13]["Note"] = "kept too";
  const Json::Value before = document;

  // Bullet b occupies events 6b to 6b+5, so bullet 2 rewrites events 12 through 17. A distance of
  // 300 and a delay of 70000 are more than the mouse takes, but they are stored unchanged.
  ShootDataFile::WriteBullet(document, 2, ShootBullet{true, 300, false, 7, 70000});

  const Json::Value& events = document["Events"];
  ASSERT_EQ(events.size(), 180u);
  for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
    // Only events 12 to 17 may differ; every other event must match the copy taken before the
    // write.
    if (i < 12 || i > 17) {
      EXPECT_EQ(events[i], before["Events"][i]) << "event " << i;
    }
  }
  EXPECT_EQ(document["Name"], "kept");
  // Event 13 lies inside bullet 2, so WriteBullet sets the four fields of each rewritten event
  // without dropping the event's other members.
  EXPECT_EQ(events[13]["Note"], "kept too");

  struct Expected {
    const char* action;
    int button, delay, type;
  };
  // Each bullet is a left click (press for 10 ms, then release), then the x movement as type 4
  // with Delay 5, then the y movement as type 5 carrying the bullet's delay, then zero movements
  // of both types. A true direction writes "down".
  const Expected written[] = {{"down", 1, 10, 1}, {"up", 1, 0, 1},    {"down", 300, 5, 4},
                              {"up", 7, 70000, 5}, {"down", 0, 0, 4}, {"up", 0, 0, 5}};
  for (int i = 0; i < 6; ++i) {
    const Json::Value& event = events[12 + i];
    EXPECT_EQ(event["Action"], written[i].action) << i;
    EXPECT_TRUE(event["Button"].isInt() && event["Button"] == written[i].button) << i;
    EXPECT_TRUE(event["Delay"].isInt() && event["Delay"] == written[i].delay) << i;  // an integer, not text
    EXPECT_EQ(event["Type"], written[i].type) << i;
  }
  // Stored as typed, read back as typed (the mouse gets the low byte later).
  const Json::Value reread = JsonFileUtil::ParseJson(JsonFileUtil::RenderJson(document));
  // The bullet survives render and parse with its oversized numbers intact.
  EXPECT_EQ(ShootDataFile::ReadBullet(reread, 2), (ShootBullet{true, 300, false, 7, 70000}));
}

// Bullet 4 ends at event 29, so WriteBullet grows or replaces Events to exactly 30 object events,
// whatever the document held before.
TEST(ShootDataFile, WritingIntoAnEmptyOrForeignDocumentKeepsTheLayout) {
  struct Case {
    const char* name;
    Json::Value document;
  };
  const Case cases[] = {
      {"null (a file that is no JSON)", Json::Value()},
      {"Events is a string", Parse(R"({"Events": "none", "Other": 1})")},
      {"an array document", Parse("[1, 2]")},
      {"one bullet only", test::GunOf(3, 4, 50)},
  };
  // Each case is taken by value, so each iteration edits its own copy of the document.
  for (Case c : cases) {
    // The complete gun is cut to its first bullet, so bullets 1 to 3 must be filled in as padding.
    if (c.document.isObject() && c.document["Events"].isArray()) c.document["Events"].resize(6);
    ShootDataFile::WriteBullet(c.document, 4, ShootBullet{false, 9, true, 2, 80});
    const Json::Value& events = c.document["Events"];
    ASSERT_EQ(events.size(), 30u) << c.name;
    for (const Json::Value& event : events) EXPECT_TRUE(event.isObject()) << c.name;
    EXPECT_EQ(ShootDataFile::ReadBullet(c.document, 4), (ShootBullet{false, 9, true, 2, 80})) << c.name;
    // The bullets put in before it stand still.
    EXPECT_EQ(ShootDataFile::ReadBullet(c.document, 3), ShootBullet{}) << c.name;
  }
}

TEST(ShootDataFile, BulletsOfFilesOutsideTheFormatReadAsZeros) {
  struct Case {
    const char* name;
    const char* text;
    ShootBullet bullet0;
  };
  // ReadBullet looks only at events 6b+2 (x: Action and Button) and 6b+3 (y: Action, Button and
  // Delay). Action counts as down in any letter case, and anything else is up. Button must be an
  // in-range integer or it reads as 0. Delay also accepts numeric text, so "300" reads as 300,
  // while 4294967296 reads as 0.
  const Case cases[] = {
      {"directions in any case", R"({"Events":[{},{},{"Action":"DOWN","Button":3},{"Action":"Down","Button":4,"Delay":60}]})",
       {true, 3, true, 4, 60}},
      {"other directions are up", R"({"Events":[{},{},{"Action":"left","Button":3},{"Action":7,"Button":4}]})",
       {false, 3, false, 4, 0}},
      {"numbers as text: only a delay counts", R"({"Events":[{},{},{"Action":"down","Button":"3"},{"Action":"up","Button":"4","Delay":"300"}]})",
       {true, 0, false, 0, 300}},
      {"numbers out of range", R"({"Events":[{},{},{"Button":1e30},{"Button":-5,"Delay":4294967296}]})",
       {false, 0, false, -5, 0}},
      {"events are objects of nothing", R"({"Events":[1,2,"x",null]})", {}},
      {"Events is no array", R"({"Events":{"2":{"Button":3}}})", {}},
      {"no Events", R"({"Other":[]})", {}},
      {"too short", R"({"Events":[{},{}]})", {}},
  };
  for (const Case& c : cases) {
    const Json::Value document = Parse(c.text);
    ASSERT_FALSE(document.isNull()) << c.name;
    EXPECT_EQ(ShootDataFile::ReadBullet(document, 0), c.bullet0) << c.name;
    // Bullet 29 lies beyond every array in this table, so it always reads as zero.
    EXPECT_EQ(ShootDataFile::ReadBullet(document, 29), ShootBullet{}) << c.name;
  }
  EXPECT_EQ(ShootDataFile::ReadBullet(Json::Value(), 0), ShootBullet{});
  // Indices outside 0 to 29 read as a zero bullet rather than failing.
  EXPECT_EQ(ShootDataFile::ReadBullet(test::DefaultGun(0), 30), ShootBullet{});
  EXPECT_EQ(ShootDataFile::ReadBullet(test::DefaultGun(0), -1), ShootBullet{});
}

// EventCount is the length of the Events array capped at one gun (30 bullets × 6 = 180 events),
// and 0 when Events is not an array.
TEST(ShootDataFile, EventCountIsTheArraysUpToOneGun) {
  Json::Value big;
  big["Events"].resize(100000);
  struct Case {
    const char* name;
    Json::Value document;
    int count;
  };
  const Case cases[] = {
      {"complete", test::DefaultGun(2), 180},
      {"empty array", Parse(R"({"Events":[]})"), 0},
      {"no array", Parse(R"({"Events":5})"), 0},
      {"no document", Json::Value(), 0},
      {"short", Parse(R"({"Events":[{},{},{}]})"), 3},
      {"more than a gun", big, 180},
  };
  for (const Case& c : cases) EXPECT_EQ(ShootDataFile::EventCount(c.document), c.count) << c.name;
}

// EditNumber accepts optionally signed decimal text with surrounding spaces, for example " 12 "
// reads as 12 and "007" as 7. Hex, trailing junk, empty text and values outside the int range all
// give 0.
TEST(ShootDataFile, EditTextGivesANumberOrZero) {
  struct Case {
    const char* text;
    int value;
  };
  const Case cases[] = {{"300", 300}, {" 12 ", 12}, {"", 0},     {"abc", 0},          {"12x", 0},
                        {"-4", -4},   {"+7", 7},     {"0x10", 0}, {"99999999999", 0}, {"007", 7}};
  for (const Case& c : cases) EXPECT_EQ(ShootDataFile::EditNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(ShootDataFile, PathsAreNumberedByGun) {
  EXPECT_EQ(ShootDataFile::FileName(0), "ShootData_0.Shoot");
  // PathFor joins the folder text as given, trailing slash included, with FileName(gun).
  EXPECT_EQ(ShootDataFile::PathFor("/a/mouse/", 3), "/a/mouse/ShootData_3.Shoot");
}

// CopyFile copies raw bytes without parsing them. If the source is missing or over kMaxFileSize,
// or the target cannot be written, it returns false.
TEST(ShootDataFile, CopyReplacesTheTargetOnlyWithACompleteCopy) {
  test::TempDir dir;
  const auto path = [&](const char* name) { return (dir.path() / name).string(); };
  // The explicit length keeps the embedded NUL byte and the bytes after it in the string.
  const std::string odd = std::string("not json\r\n\0\xff bytes", 18);
  test::WriteBytes(path("source.shoot"), odd);
  test::WriteBytes(path("target"), "old");

  EXPECT_TRUE(ShootDataFile::CopyFile(path("source.shoot"), path("target")));
  EXPECT_EQ(test::ReadFileBytes(path("target")), odd);  // not looked at, byte for byte
  EXPECT_TRUE(ShootDataFile::CopyFile(path("source.shoot"), path("new")));
  EXPECT_EQ(test::ReadFileBytes(path("new")), odd);

  // A missing source (a missing default at reset) leaves the gun as it was.
  test::WriteBytes(path("target"), "the user's gun");
  EXPECT_FALSE(ShootDataFile::CopyFile(path("missing"), path("target")));
  EXPECT_EQ(test::ReadFileBytes(path("target")), "the user's gun");
  EXPECT_FALSE(ShootDataFile::CopyFile(path("missing"), path("never")));
  // A failed copy creates no partial target file.
  EXPECT_FALSE(std::filesystem::exists(path("never")));

  // So does a source larger than any shooting file can be read.
  std::filesystem::resize_file(path("source.shoot"), JsonFileUtil::kMaxFileSize + 1);
  EXPECT_FALSE(ShootDataFile::CopyFile(path("source.shoot"), path("target")));
  EXPECT_EQ(test::ReadFileBytes(path("target")), "the user's gun");

  // A target that cannot be written.
  EXPECT_FALSE(ShootDataFile::CopyFile(path("new"), path("no/such/folder/x")));
}

}  // namespace
}  // namespace ostrel
