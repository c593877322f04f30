// The four factory guns in DefaultData: complete documents in the layout the
// panel edits, with values the mouse can take, in the program's own JSON.
#include <gtest/gtest.h>

#include <set>

#include "ShootTestSupport.h"
#include "macros/ShootDataFile.h"
#include "macros/ShootPattern.h"
#include "profiles/JsonFileUtil.h"
#include "support/TestEnvironment.h"

namespace ostrel {
namespace {

TEST(DefaultShootData, EveryGunIsThirtyBulletsInTheLayout) {
  for (int gun = 0; gun < ShootDataFile::kGunCount; ++gun) {
    SCOPED_TRACE("gun " + std::to_string(gun));
    const Json::Value document = test::DefaultGun(gun);
    ASSERT_TRUE(document.isObject());
    const Json::Value& events = document["Events"];
    ASSERT_TRUE(events.isArray());
    ASSERT_EQ(events.size(), 180u);
    for (int b = 0; b < ShootDataFile::kBulletCount; ++b) {
      const auto at = static_cast<Json::ArrayIndex>(6 * b);
      for (Json::ArrayIndex i = at; i < at + 6; ++i) {
        ASSERT_EQ(events[i].getMemberNames(), (std::vector<std::string>{"Action", "Button", "Delay", "Type"}));
        EXPECT_TRUE(events[i]["Action"] == "down" || events[i]["Action"] == "up") << i;
        EXPECT_TRUE(events[i]["Button"].isInt() && events[i]["Delay"].isInt()) << i;
      }
      // The click: left press for 10 ms, release.
      EXPECT_EQ(events[at], JsonFileUtil::ParseJson(R"({"Action":"down","Button":1,"Delay":10,"Type":1})"));
      EXPECT_EQ(events[at + 1], JsonFileUtil::ParseJson(R"({"Action":"up","Button":1,"Delay":0,"Type":1})"));
      // The movement, then the zero movement in the same directions.
      EXPECT_EQ(events[at + 2]["Type"], 4);
      EXPECT_EQ(events[at + 2]["Delay"], 5);
      EXPECT_EQ(events[at + 3]["Type"], 5);
      EXPECT_EQ(events[at + 4], JsonFileUtil::ParseJson(
                                    "{\"Action\":\"" + events[at + 2]["Action"].asString() +
                                    "\",\"Button\":0,\"Delay\":0,\"Type\":4}"));
      EXPECT_EQ(events[at + 5], JsonFileUtil::ParseJson(
                                    "{\"Action\":\"" + events[at + 3]["Action"].asString() +
                                    "\",\"Button\":0,\"Delay\":0,\"Type\":5}"));
      const ShootBullet bullet = ShootDataFile::ReadBullet(document, b);
      EXPECT_TRUE(bullet.xDistance >= 0 && bullet.xDistance <= 255) << b;
      EXPECT_TRUE(bullet.yDistance >= 0 && bullet.yDistance <= 255) << b;
      EXPECT_TRUE(bullet.delay > 0 && bullet.delay <= 65535) << b;
    }
  }
}

TEST(DefaultShootData, FilesAreWhatTheProgramWouldWrite) {
  // Saving a bullet rewrites the file: a factory file in another layout
  // would change everywhere at the first edit.
  for (int gun = 0; gun < ShootDataFile::kGunCount; ++gun) {
    const auto path = test::SourceShootDefaults() / ShootDataFile::FileName(gun);
    EXPECT_TRUE(JsonFileUtil::RenderJson(JsonFileUtil::ReadJson(path.string())) == test::ReadFileBytes(path))
        << path;
  }
}

TEST(DefaultShootData, TheGunsAreRecoilPatternsOfTheirOwn) {
  std::set<std::pair<std::int64_t, std::int64_t>> ends;
  for (int gun = 0; gun < ShootDataFile::kGunCount; ++gun) {
    const ShootPattern::Path path = ShootPattern::FromDocument(test::DefaultGun(gun));
    // Every gun pulls down, never up, and ends below where it started.
    for (int b = 0; b < ShootDataFile::kBulletCount; ++b)
      EXPECT_GE(path[b + 1].y, path[b].y) << "gun " << gun << " bullet " << b;
    EXPECT_GT(path.back().y, 100) << gun;
    ends.insert({path.back().x, path.back().y});
  }
  EXPECT_EQ(ends.size(), 4u);
  // The drifting gun goes left after its first bullets; the steady one does not.
  EXPECT_EQ(ShootPattern::FromDocument(test::DefaultGun(0)).back().x, 0);
  EXPECT_LT(ShootPattern::FromDocument(test::DefaultGun(1)).back().x, -20);
}

}  // namespace
}  // namespace ostrel
