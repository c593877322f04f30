// The user opens the mouse's guns, changes one bullet of the first gun, sees
// its pattern bend, and sends the four guns to the mouse.

#include <json/json.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using Shooting = Journey;

constexpr Rgb kPath = 0x0099FF;  // the pattern's line and dots

Json::Value ReadGun(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  Json::Value document;
  Json::Reader().parse(text.str(), document);
  return document;
}

// How many columns of the picture the path takes: the factory gun 0 pulls
// straight down, a line as wide as its dots; a bullet moving across widens it.
int PathWidth(const Image& image) {
  int left = image.Width(), right = -1;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (Image::Near(image.At(x, y), kPath, 40)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return right < left ? 0 : right - left + 1;
}

TEST_F(Shooting, EditingABulletBendsThePatternAndTheGunsReachTheMouse) {
  Start({.devices = {"mouse"}});
  Click("shoot_Op_tab");
  WaitForControl("bullet_op_0");
  WaitForText("bullet_select_index", "1");
  devsim::SimulatedDevice& mouse = Device("mouse");
  const auto gunFile = AppDataFolder() / "mouse" / "ShootData_0.Shoot";
  ASSERT_TRUE(std::filesystem::exists(gunFile));

  // The first gun's pattern: a straight pull down.
  ASSERT_TRUE(Eventually([&] { return Pixels("shoot_pattern_0").Count(kPath, 40) > 50; }));
  const Image straight = Pixels("shoot_pattern_0");
  EXPECT_LE(PathWidth(straight), 10);

  // Bullet 5 moves 40 to the right from now on.
  Click("bullet_op_4");
  WaitForText("bullet_select_index", "5");
  WaitForText("bullet_x_eidt", "0");
  Click("bullet_x_eidt");
  Press("ctrl+a");
  Type("40");
  Click("bullet_delay_eidt");  // leaving the edit keeps the value
  EXPECT_TRUE(Eventually([&] { return ReadGun(gunFile)["Events"][26]["Button"] == 40; }))
      << "the gun file holds " << ReadGun(gunFile)["Events"][26].toStyledString();
  EXPECT_EQ(ReadGun(gunFile)["Events"][26]["Action"], "up");  // to the right
  EXPECT_EQ(ReadGun(gunFile)["Events"].size(), 180u);

  // The pattern bends at once.
  EXPECT_TRUE(Eventually([&] { return PathWidth(Pixels("shoot_pattern_0")) > 20; }))
      << "the path is " << PathWidth(Pixels("shoot_pattern_0")) << " pixels wide";
  EXPECT_GT(Pixels("shoot_pattern_0").DifferingPixels(straight, 24), 100);

  // Moving on and back shows the bullet as stored.
  Click("bullet_selected_next");
  WaitForText("bullet_select_index", "6");
  WaitForText("bullet_x_eidt", "0");
  Click("bullet_selected_prev");
  WaitForText("bullet_select_index", "5");
  WaitForText("bullet_x_eidt", "40");

  // Send: the mouse holds the four guns, the edited bullet as typed.
  Click("shootdate_save_btn");
  EXPECT_TRUE(Eventually([&] {
    return mouse.State().Read(devsim::MemoryArea::kShoot, 0, 24) ==
           std::vector<std::uint8_t>{0xAA, 0x55, 0x68, 0x0B, 4, 0, 0, 0, 0, 0, 0, 0,
                                     0,    0,    0,    0,    24, 0, 0xEC, 2, 0xC0, 5, 0x94, 8};
  }));
  // Gun 0's record at 24: 180 events; bullet 5's X movement is event 26.
  EXPECT_EQ(mouse.State().Read(devsim::MemoryArea::kShoot, 24, 2), (std::vector<std::uint8_t>{180, 0}));
  EXPECT_EQ(mouse.State().Read(devsim::MemoryArea::kShoot, 28 + 26 * 4, 4),
            (std::vector<std::uint8_t>{5, 0, 0x04, 40}));
}

}  // namespace
}  // namespace ostrel::acceptance
