// The pattern of a gun: the aim's path from its bullets' movements, and where
// the picture puts it.
#include <gtest/gtest.h>

#include <cmath>

#include "ShootTestSupport.h"
#include "macros/CShootPatternUI.h"
#include "macros/ShootPattern.h"

namespace ostrel {
namespace {

TEST(ShootPattern, PathSumsTheMovementsAsTheMouseMakesThem) {
  struct Case {
    const char* name;
    Json::Value document;
    ShootPoint end;
  };
  Json::Value wide = test::GunOf(0, 0, 10);
  ShootDataFile::WriteBullet(wide, 5, ShootBullet{false, 300, false, 0, 10});  // 300 reaches the mouse as 44
  Json::Value foreign = JsonFileUtil::ParseJson(
      R"({"Events":[{"Type":4,"Action":"DOWN","Button":7},{"Type":5,"Action":"down","Button":"9"},
                    {"Type":1,"Button":200},{"Type":5,"Button":3},"junk",{"Type":4,"Button":-1}]})");
  const Case cases[] = {
      {"steady factory gun", test::DefaultGun(0), {0, 180}},
      {"left and up", test::GunOf(-2, -3, 50), {-60, -90}},
      {"a distance beyond a byte", wide, {44, 0}},
      {"any event of a bullet counts, types 4 and 5 only", foreign, {-7 + 255, 3}},
      {"no document", Json::Value(), {0, 0}},
  };
  for (const Case& c : cases) {
    const ShootPattern::Path path = ShootPattern::FromDocument(c.document);
    EXPECT_EQ(path.front(), ShootPoint{}) << c.name;
    EXPECT_EQ(path.back(), c.end) << c.name << ": " << path.back().x << "," << path.back().y;
  }
  // Point b + 1 is the aim after bullet b.
  const ShootPattern::Path steady = ShootPattern::FromDocument(test::DefaultGun(0));
  for (int b = 0; b < 30; ++b) EXPECT_EQ(steady[b + 1], (ShootPoint{0, 6 * (b + 1)}));
}

TEST(ShootPattern, PictureKeepsThePathInsideToScale) {
  const RECT area{100, 50, 400, 250};  // 300 x 200
  const auto steady = CShootPatternUI::Place(ShootPattern::FromDocument(test::DefaultGun(0)), area);
  // Straight down from the top margin to the bottom margin, centred across.
  EXPECT_DOUBLE_EQ(steady.front().y, 50 + CShootPatternUI::kMargin);
  EXPECT_DOUBLE_EQ(steady.back().y, 250 - CShootPatternUI::kMargin);
  for (const auto& spot : steady) EXPECT_DOUBLE_EQ(spot.x, 250);

  // The same scale across and down: 60 left and 90 up keep their ratio.
  const auto diagonal = CShootPatternUI::Place(ShootPattern::FromDocument(test::GunOf(-2, -3, 50)), area);
  const double dx = diagonal.front().x - diagonal.back().x;
  const double dy = diagonal.front().y - diagonal.back().y;
  EXPECT_NEAR(dy / dx, 1.5, 1e-9);
  for (const auto& spot : diagonal) {
    EXPECT_GE(spot.x, area.left + CShootPatternUI::kMargin - 1e-9);
    EXPECT_LE(spot.y, area.bottom - CShootPatternUI::kMargin + 1e-9);
  }

  // A gun that does not move is a dot in the middle, not a division by zero.
  const auto still = CShootPatternUI::Place(ShootPattern::FromDocument(test::GunOf(0, 0, 10)), area);
  EXPECT_DOUBLE_EQ(still.back().x, 250);
  EXPECT_DOUBLE_EQ(still.back().y, 150);
  // Nor does a control with no room.
  const auto none = CShootPatternUI::Place(ShootPattern::FromDocument(test::DefaultGun(3)), RECT{0, 0, 0, 0});
  for (const auto& spot : none) EXPECT_TRUE(std::isfinite(spot.x) && std::isfinite(spot.y));
}

}  // namespace
}  // namespace ostrel
