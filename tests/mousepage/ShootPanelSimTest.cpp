// The shooting panel on the mouse page: the gun files it keeps, what the
// user's clicks and edits do to them, and the guns sent frame by frame to
// the simulated mouse, wired and on the receiver.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>

#include "MousePageFixture.h"
#include "macros/CShootControlUI.h"
#include "macros/CShootPatternUI.h"
#include "macros/ShootImage.h"
#include "macros/ShootPattern.h"
#include "platform/ui/CCheckBoxUI.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CTabLayoutUI.h"
#include "profiles/DataFolders.h"
#include "profiles/JsonFileUtil.h"
#include "support/TestEnvironment.h"

namespace ostrel::test {
namespace {

constexpr std::uint8_t kBeginConfig = 1, kEndConfig = 2, kReadDeviceInfo = 3, kWriteShootData = 23,
                       kQueryLink = 0xAA;

std::string DefaultGunBytes(int gun) {
  return ReadFileBytes(std::filesystem::path(OSTREL_TEST_SOURCE_DIR) / "DefaultData" / ShootDataFile::FileName(gun));
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class ShootPanelTest : public MousePageTest {
 public:
  // What the bullet number, the two checks and the three edits show.
  struct Shown {
    std::string index, xText, x, yText, y, delay;
    bool operator==(const Shown&) const = default;
  };

 protected:
  // The page with its shooting panel in view.
  void Open() {
    BuildPage(kDeviceMouse);
    ShowPanel();
  }
  void ShowPanel() {
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->ShootPanel(), nullptr);
    // The window's tab routing is the main window's; the page's part is this.
    ASSERT_TRUE(Find("shoot_Op_tab")->IsVisible());
    page->SelectFunctionTab(CZantroveMouseDevice::kShootTabKind);
    Pump();
    ASSERT_TRUE(Find("bullet_op_0")->IsVisible());
  }
  CShootControlUI& Panel() { return *page->ShootPanel(); }
  std::string GunPath(int gun) { return Panel().GunPath(gun); }
  Json::Value Gun(int gun) { return JsonFileUtil::ReadJson(GunPath(gun)); }
  bool Selected(const std::string& name) {
    auto* option = static_cast<COptionUI*>(Find(name.c_str())->GetInterface("Option"));
    return option && option->IsSelected();
  }
  Shown Showing() {
    return {TextOf("bullet_select_index"), TextOf("bullet_x_check"), TextOf("bullet_x_eidt"),
            TextOf("bullet_y_check"),      TextOf("bullet_y_eidt"),  TextOf("bullet_delay_eidt")};
  }
  const ShootPattern::Path& PatternOf(int gun) {
    return static_cast<CShootPatternUI*>(Find(("shoot_pattern_" + std::to_string(gun)).c_str()))->GetPath();
  }
};

std::ostream& operator<<(std::ostream& out, const ShootPanelTest::Shown& s) {
  return out << s.index << " | " << s.xText << " " << s.x << " | " << s.yText << " " << s.y << " | " << s.delay;
}

TEST_F(ShootPanelTest, TheFirstStartGivesEveryGunItsDefaultAndShowsGunZeroBulletOne) {
  // A broken gun file is replaced too; a good one is kept.
  const std::string folder = DataFolders::DeviceAppDataFolder("mouse");
  WriteText(folder + "ShootData_1.Shoot", "{ broken");
  Json::Value mine = JsonFileUtil::ParseJson(DefaultGunBytes(2));
  mine["Events"][3]["Button"] = 42;
  ASSERT_TRUE(JsonFileUtil::WriteJson(folder + "ShootData_2.Shoot", mine));

  Open();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(Panel().Folder(), folder);
  EXPECT_EQ(ReadFileBytes(GunPath(0)), DefaultGunBytes(0));
  EXPECT_EQ(ReadFileBytes(GunPath(1)), DefaultGunBytes(1));
  EXPECT_EQ(Gun(2)["Events"][3]["Button"], 42);
  EXPECT_EQ(ReadFileBytes(GunPath(3)), DefaultGunBytes(3));

  EXPECT_TRUE(Selected("shoot_gun_op_0"));
  EXPECT_TRUE(Selected("bullet_op_0"));
  EXPECT_EQ(Showing(), (Shown{"1", "Move Right", "0", "Move Down", "6", "100"}));
  // Every gun's picture: gun 0 pulls straight down 6 a bullet.
  EXPECT_EQ(PatternOf(0).back(), (ShootPoint{0, 180}));
  EXPECT_EQ(PatternOf(2), ShootPattern::FromDocument(mine));
}

TEST_F(ShootPanelTest, MovingBetweenBulletsAndGuns) {
  Open();
  ASSERT_FALSE(HasFailure());
  struct Step {
    const char* click;
    int gun, bullet;
  };
  const Step steps[] = {
      {"bullet_selected_prev", 0, 0},   // before the first bullet: stays
      {"bullet_selected_next", 0, 1},
      {"bullet_op_29", 0, 29},
      {"bullet_selected_next", 0, 29},  // after the last: stays
      {"bullet_op_7", 0, 7},
      {"shoot_gun_op_1", 1, 7},         // another gun keeps the bullet number
      {"bullet_selected_prev", 1, 6},
      {"shoot_gun_op_3", 3, 6},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.click);
    ClickOn(s.click);
    EXPECT_EQ(Panel().CurrentGun(), s.gun);
    EXPECT_EQ(Panel().CurrentBullet(), s.bullet);
    EXPECT_TRUE(Selected("shoot_gun_op_" + std::to_string(s.gun)));
    EXPECT_TRUE(Selected("bullet_op_" + std::to_string(s.bullet)));
    EXPECT_EQ(TextOf("bullet_select_index"), std::to_string(s.bullet + 1));
    // The page of the chosen gun's picture, its bullet ringed.
    EXPECT_EQ(static_cast<CTabLayoutUI*>(Find("shoot_image_display_switch"))->GetCurSel(), s.gun);
    EXPECT_EQ(static_cast<CShootPatternUI*>(Find(("shoot_pattern_" + std::to_string(s.gun)).c_str()))
                  ->GetSelectedBullet(),
              s.bullet);
    const ShootBullet b = ShootDataFile::ReadBullet(Gun(s.gun), s.bullet);
    EXPECT_EQ(Showing(), (Shown{std::to_string(s.bullet + 1), b.xLeft ? "Move Left" : "Move Right",
                                std::to_string(b.xDistance), b.yUp ? "Move Up" : "Move Down",
                                std::to_string(b.yDistance), std::to_string(b.delay)}));
  }
  // Gun 1 drifts left from its seventh bullet on: the panel shows it.
  ClickOn("shoot_gun_op_1");
  ClickOn("bullet_op_10");
  EXPECT_EQ(TextOf("bullet_x_check"), "Move Left");
}

TEST_F(ShootPanelTest, EditingABulletRewritesItsSixEventsAndRedrawsThePattern) {
  Open();
  ASSERT_FALSE(HasFailure());
  ClickOn("bullet_op_2");
  const Json::Value before = Gun(0);

  EditAndLeave("bullet_y_eidt", "300");
  Json::Value after = Gun(0);
  EXPECT_EQ(after["Events"][15]["Button"], 300);  // stored as typed
  for (Json::ArrayIndex i = 0; i < 180; ++i) {
    if (i != 15) {
      EXPECT_EQ(after["Events"][i], before["Events"][i]) << i;
    }
  }
  // The picture follows at once, with the distance the mouse will move (44).
  EXPECT_EQ(PatternOf(0)[3], (ShootPoint{0, 6 + 6 + 44}));
  EXPECT_EQ(PatternOf(0).back(), (ShootPoint{0, 180 - 6 + 44}));

  EditAndLeave("bullet_x_eidt", "abc");  // not a number: 0
  EditAndLeave("bullet_delay_eidt", "70000");
  EXPECT_EQ(ShootDataFile::ReadBullet(Gun(0), 2), (ShootBullet{false, 0, false, 300, 70000}));

  // A direction is kept as soon as it is ticked, and its text follows.
  ClickOn("bullet_x_check");
  EXPECT_EQ(TextOf("bullet_x_check"), "Move Left");
  EXPECT_EQ(Gun(0)["Events"][14]["Action"], "down");
  EditAndLeave("bullet_x_eidt", "5");
  ClickOn("bullet_y_check");
  EXPECT_EQ(TextOf("bullet_y_check"), "Move Up");
  ClickOn("bullet_op_3");  // another bullet: the direction was not lost
  EXPECT_EQ(ShootDataFile::ReadBullet(Gun(0), 2), (ShootBullet{true, 5, true, 300, 70000}));
  EXPECT_EQ(PatternOf(0)[3], (ShootPoint{-5, 12 - 44}));
  ClickOn("bullet_op_2");
  EXPECT_EQ(Showing(), (Shown{"3", "Move Left", "5", "Move Up", "300", "70000"}));
  // The other guns were not touched.
  EXPECT_EQ(ReadFileBytes(GunPath(1)), DefaultGunBytes(1));
}

TEST_F(ShootPanelTest, ResetImportAndExportCopyWholeFiles) {
  TempDir outside;
  std::string chosen;
  bool answer = true;
  Open();
  ASSERT_FALSE(HasFailure());
  page->SetShootFileChooser([&](bool, std::string& path) {
    path = chosen;
    return answer;
  });
  ClickOn("shoot_gun_op_2");
  EditAndLeave("bullet_y_eidt", "77");
  const std::string edited = ReadFileBytes(GunPath(2));

  // Export writes the gun as it is; a cancelled dialog writes nothing.
  chosen = (outside.path() / "mine.shoot").string();
  ClickOn("shootdate_export_btn");
  EXPECT_EQ(ReadFileBytes(chosen), edited);
  answer = false;
  chosen = (outside.path() / "cancelled.shoot").string();
  ClickOn("shootdate_export_btn");
  EXPECT_FALSE(std::filesystem::exists(chosen));
  answer = true;

  // Reset brings the default back, without a question.
  ClickOn("shootdate_reset_btn");
  EXPECT_EQ(ReadFileBytes(GunPath(2)), DefaultGunBytes(2));
  EXPECT_EQ(TextOf("bullet_y_eidt"), "9");
  EXPECT_TRUE(messages.empty());

  // Import takes a file as it is, even one that is no gun; the panel shows
  // zeros, and the next start replaces it with the default.
  chosen = (outside.path() / "mine.shoot").string();
  ClickOn("shootdate_import_btn");
  EXPECT_EQ(ReadFileBytes(GunPath(2)), edited);
  EXPECT_EQ(TextOf("bullet_y_eidt"), "77");
  WriteText(outside.path() / "junk.shoot", "no json here");
  chosen = (outside.path() / "junk.shoot").string();
  ClickOn("shootdate_import_btn");
  EXPECT_EQ(ReadFileBytes(GunPath(2)), "no json here");
  EXPECT_EQ(Showing(), (Shown{"1", "Move Right", "0", "Move Down", "0", "0"}));
  EXPECT_EQ(PatternOf(2).back(), ShootPoint{});
  // A missing source changes nothing.
  chosen = (outside.path() / "gone.shoot").string();
  ClickOn("shootdate_import_btn");
  EXPECT_EQ(ReadFileBytes(GunPath(2)), "no json here");

  // Without its default file, reset leaves the gun as it was.
  Panel().SetDefaultFolder((outside.path() / "nowhere/").string());
  ClickOn("shootdate_reset_btn");
  EXPECT_EQ(ReadFileBytes(GunPath(2)), "no json here");
  Panel().SetDefaultFolder(std::string(OSTREL_TEST_SOURCE_DIR) + "/DefaultData/");
  Panel().InitShootPanel();
  EXPECT_EQ(ReadFileBytes(GunPath(2)), DefaultGunBytes(2));
}

// ---- Sending the guns ----

struct SendCase {
  const char* name;
  const char* model;
  bool linkUp;
  std::vector<std::uint8_t> commands;  // in order; 0 stands for the 53 WriteShootData frames
};

std::vector<std::uint8_t> Expand(const std::vector<std::uint8_t>& commands) {
  std::vector<std::uint8_t> out;
  for (std::uint8_t c : commands) {
    if (c == 0) {
      out.insert(out.end(), 53, kWriteShootData);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

class ShootSendTest : public ShootPanelTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(ShootSendTest, TheFourGunsReachTheMouseFrameByFrame) {
  const SendCase& c = GetParam();
  Connect(c.model);
  ASSERT_FALSE(HasFailure());
  ShowPanel();
  ASSERT_FALSE(HasFailure());
  device->State().SetLinkUp(c.linkUp);
  ClearLog();
  ClickOn("shootdate_save_btn");

  const std::vector<devsim::Frame> frames = Commands();
  std::vector<std::uint8_t> ids;
  for (const auto& f : frames) ids.push_back(f[3]);
  EXPECT_EQ(ids, Expand(c.commands));

  const std::vector<std::uint8_t> image = ShootImage::BuildFromFolder(Panel().Folder());
  ASSERT_EQ(image.size(), 2920u);
  if (!c.linkUp) {
    EXPECT_EQ(device->State().Read(devsim::MemoryArea::kShoot, 0, 2920), std::vector<std::uint8_t>(2920, 0));
    return;
  }
  // 56 bytes a frame at increasing addresses; the last carries the rest.
  std::size_t address = 0;
  for (const auto& f : frames) {
    if (f[3] != kWriteShootData) continue;
    EXPECT_EQ(f[5] | (f[6] << 8), static_cast<int>(address));
    EXPECT_EQ(f[4], std::min<std::size_t>(56, 2920 - address));
    address += 56;
  }
  // What the mouse holds now, read back from the simulator.
  EXPECT_EQ(device->State().Read(devsim::MemoryArea::kShoot, 0, 2920), image);
  const auto held = device->State().Read(devsim::MemoryArea::kShoot, 16, 8);
  EXPECT_EQ(held, (std::vector<std::uint8_t>{24, 0, 0xEC, 2, 0xC0, 5, 0x94, 8}));  // 24, 748, 1472, 2196
}

INSTANTIATE_TEST_SUITE_P(
    , ShootSendTest,
    ::testing::Values(
        SendCase{"WiredMouse", "mouse", true, {kReadDeviceInfo, kBeginConfig, 0, kEndConfig}},
        SendCase{"Receiver",
                 "receiver",
                 true,
                 {kQueryLink, kReadDeviceInfo, kQueryLink, kBeginConfig, kQueryLink, 0, kQueryLink, kEndConfig}},
        SendCase{"ReceiverWithTheMouseOutOfReach", "receiver", false, {kQueryLink}}),
    [](const ::testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });

TEST_F(ShootPanelTest, AnEditedGunGoesToTheMouseAsShown) {
  Connect("mouse");
  ASSERT_FALSE(HasFailure());
  ShowPanel();
  ClickOn("shoot_gun_op_3");
  ClickOn("bullet_op_0");
  EditAndLeave("bullet_x_eidt", "300");
  ClickOn("bullet_x_check");
  ClickOn("shootdate_save_btn");
  // Gun 3's record starts at 2196; bullet 0's X movement is its third event.
  EXPECT_EQ(device->State().Read(devsim::MemoryArea::kShoot, 2196, 4),
            (std::vector<std::uint8_t>{180, 0, 0, 0}));
  EXPECT_EQ(device->State().Read(devsim::MemoryArea::kShoot, 2200 + 8, 4),
            (std::vector<std::uint8_t>{5, 0, 0x84, 0x2C}));
}

}  // namespace
}  // namespace ostrel::test
