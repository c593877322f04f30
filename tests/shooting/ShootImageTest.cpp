// The image of the four guns as the mouse gets it.
#include <gtest/gtest.h>

#include "ShootTestSupport.h"
#include "macros/ShootImage.h"
#include "support/TestEnvironment.h"

namespace ostrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a little-endian 16-bit value at `at`.
int U16(const Bytes& image, std::size_t at) { return image[at] | (image[at + 1] << 8); }

Bytes Slice(const Bytes& image, std::size_t at, std::size_t length) {
  return {image.begin() + static_cast<std::ptrdiff_t>(at), image.begin() + static_cast<std::ptrdiff_t>(at + length)};
}

// The image has a 24-byte header: the 0x55AA mark, the total size, the gun count 4, ten zero
// bytes, then four 16-bit gun offsets. Each gun record is a 16-bit event count, a zero word, then
// 4 bytes per event. For example, a complete gun takes 4 + 180 × 4 = 724 bytes, so the offsets run
// 24, 748, 1472, 2196 and the total is 2920.
TEST(ShootImage, FourGunsInTheMacroImageLayout) {
  struct Case {
    const char* name;
    std::array<int, 4> events;  // -1: the factory gun; else that many events of a still gun
    std::size_t size;
    std::array<int, 4> offsets;
  };
  const Case cases[] = {
      {"four complete guns", {-1, -1, -1, -1}, 2920, {24, 748, 1472, 2196}},
      {"an empty Events array is a 4-byte record", {-1, 0, -1, -1}, 2200, {24, 748, 752, 1476}},
      {"no guns at all", {0, 0, 0, 0}, 40, {24, 28, 32, 36}},
      {"a short gun", {6, -1, 0, 0}, 784, {24, 52, 776, 780}},
  };
  for (const Case& c : cases) {
    std::array<Json::Value, 4> guns;
    for (int g = 0; g < 4; ++g) {
      // A still gun is 30 zero-movement bullets, truncated below to the event count the case asks
      // for.
      guns[g] = c.events[g] < 0 ? test::DefaultGun(g) : test::GunOf(0, 0, 10);
      if (c.events[g] >= 0) guns[g]["Events"].resize(static_cast<Json::ArrayIndex>(c.events[g]));
    }
    const Bytes image = ShootImage::Build(guns);
    ASSERT_EQ(image.size(), c.size) << c.name;
    EXPECT_EQ(U16(image, 0), 0x55AA) << c.name;
    EXPECT_EQ(image[0], 0xAA) << c.name;
    EXPECT_EQ(U16(image, 2), static_cast<int>(c.size)) << c.name;
    EXPECT_EQ(U16(image, 4), 4) << c.name;
    EXPECT_EQ(Slice(image, 6, 10), Bytes(10, 0)) << c.name;
    for (int g = 0; g < 4; ++g) {
      EXPECT_EQ(U16(image, 16 + 2 * g), c.offsets[g]) << c.name << " gun " << g;
      const int count = c.events[g] < 0 ? 180 : c.events[g];
      EXPECT_EQ(U16(image, c.offsets[g]), count) << c.name << " gun " << g;
      EXPECT_EQ(U16(image, c.offsets[g] + 2), 0) << c.name << " gun " << g;
    }
  }
}

// As the case names show, each event goes out as 4 bytes: its delay as a 16-bit value, its type
// with a flag for down, and the low byte of Button. So a distance of 300 is sent as 44, and a
// delay of 70000 keeps only its low 16 bits.
TEST(ShootImage, ABulletIsItsSixEventsAsTheMouseTakesThem) {
  struct Case {
    const char* name;
    ShootBullet bullet;
    Bytes bytes;
  };
  const Case cases[] = {
      {"the example bullet",
       {false, 3, false, 5, 100},
       {0x0A, 0x00, 0x81, 0x01, 0x00, 0x00, 0x01, 0x01, 0x05, 0x00, 0x04, 0x03,
        0x64, 0x00, 0x05, 0x05, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05, 0x00}},
      {"left and up, a distance of 300 and a delay beyond 16 bits",
       {true, 300, true, 256, 70000},
       {0x0A, 0x00, 0x81, 0x01, 0x00, 0x00, 0x01, 0x01, 0x05, 0x00, 0x84, 0x2C,
        0x70, 0x11, 0x85, 0x00, 0x00, 0x00, 0x84, 0x00, 0x00, 0x00, 0x85, 0x00}},
  };
  for (const Case& c : cases) {
    std::array<Json::Value, 4> guns;
    ShootDataFile::WriteBullet(guns[0], 0, c.bullet);
    const Bytes image = ShootImage::Build(guns);
    // Gun 0 holds one bullet (4 + 6 × 4 = 28 bytes), and the other three guns are empty 4-byte
    // records: 24 + 28 + 12 = 64.
    ASSERT_EQ(image.size(), 40u + 24u) << c.name;
    EXPECT_EQ(U16(image, 24), 6) << c.name;
    EXPECT_EQ(Slice(image, 28, 24), c.bytes) << c.name;
  }
}

// Guns 0 and 1 are empty null documents, so gun 2's record starts at 32 and its single event at
// 36. Gun 3 adds 4 more bytes, for 44 in all.
TEST(ShootImage, EventsOutsideTheFormatGoOutAsThePanelShowsThem) {
  struct Case {
    const char* name;
    const char* event;
    Bytes bytes;
  };
  const Case cases[] = {
      {"Down in another case is down", R"({"Action":"Down","Type":4,"Button":3,"Delay":5})", {5, 0, 0x84, 3}},
      {"a delay as text", R"({"Action":"up","Type":5,"Button":1,"Delay":"300"})", {0x2C, 0x01, 0x05, 1}},
      {"text where numbers belong", R"({"Action":"up","Type":"5","Button":"3","Delay":[1]})", {0, 0, 0, 0}},
      {"a negative distance is its low byte", R"({"Action":"up","Type":4,"Button":-1})", {0, 0, 0x04, 0xFF}},
      {"no object", R"(17)", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::array<Json::Value, 4> guns;
    guns[2]["Events"].append(JsonFileUtil::ParseJson(c.event));
    const Bytes image = ShootImage::Build(guns);
    ASSERT_EQ(image.size(), 44u) << c.name;
    EXPECT_EQ(Slice(image, 36, 4), c.bytes) << c.name;  // gun 2: count at 32, its event at 36
  }
}

// BuildFromFolder reads each gun's file. A file that does not parse or does not exist becomes an
// empty gun, and an oversized Events array is cut to 180 events.
TEST(ShootImage, FilesFromTheFolderAndTheirFaults) {
  test::TempDir dir;
  const std::string folder = dir.path().string() + "/";
  const auto write = [&](int gun, const std::string& bytes) {
    test::WriteBytes(ShootDataFile::PathFor(folder, gun), bytes);
  };
  write(0, test::ReadFileBytes(test::SourceShootDefaults() / ShootDataFile::FileName(0)));
  write(1, "not json at all");
  Json::Value huge;
  huge["Events"].resize(100000);
  write(2, JsonFileUtil::RenderJson(huge));
  // Gun 3 has no file.
  const Bytes image = ShootImage::BuildFromFolder(folder);
  // Guns 0 and 2 take 724 bytes each and guns 1 and 3 take 4 bytes each, so the total is 24 + 1456
  // = 1480.
  ASSERT_EQ(image.size(), 40u + 4u * 360u);
  EXPECT_EQ(U16(image, 16), 24);
  EXPECT_EQ(U16(image, 18), 748);  // gun 1 reads as no events
  EXPECT_EQ(U16(image, 748), 0);
  EXPECT_EQ(U16(image, 20), 752);  // a huge gun goes as its first 30 bullets
  EXPECT_EQ(U16(image, 752), 180);
  EXPECT_EQ(U16(image, 22), 1476);
  EXPECT_EQ(U16(image, 1476), 0);
}

}  // namespace
}  // namespace ostrel
