// The pad's and headset's onboard record and the headset's LED reports.
#include <gtest/gtest.h>

#include <vector>

#include "devices/HeadsetLedReports.h"
#include "devices/PadProfileRecord.h"

namespace ostrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 46-byte read whose every byte differs: byte i holds 100 + i, the speed
// byte a device speed of 1.
Bytes DeviceRead() {
  Bytes read(46);
  for (std::size_t i = 0; i < read.size(); ++i) read[i] = static_cast<std::uint8_t>(100 + i);
  read[PadProfileRecord::kSpeedByte] = 1;
  return read;
}

TEST(PadProfileRecord, DeviceBytesGoBackAsRead) {
  PadProfileRecord record;
  EXPECT_FALSE(record.IsRead());
  ASSERT_TRUE(record.TakeRead(1, DeviceRead()));
  EXPECT_TRUE(record.IsRead());
  // The host sees profile 1 and speed 4 - 1.
  EXPECT_EQ(record.HostBytes()[PadProfileRecord::kProfileByte], 1);
  EXPECT_EQ(record.HostBytes()[PadProfileRecord::kSpeedByte], 3);

  // Unchanged, every byte but the profile number goes back as read.
  const PadProfileRecord::Bytes out = record.DeviceBytes();
  const Bytes read = DeviceRead();
  for (std::size_t i = 1; i < PadProfileRecord::kSize; ++i) EXPECT_EQ(out[i], read[i]) << "byte " << i;

  // A lighting change touches only the lighting bytes.
  LightSetting light;
  light.selectItem = 2;
  light.light = 4;
  light.speed = 1;
  light.fx = 9;  // the direction is the device's
  light.multiColor = 1;
  light.red = 255;
  light.green = 128;
  light.blue = 7;
  record.TakeLighting(light);
  const PadProfileRecord::Bytes changed = record.DeviceBytes();
  const Bytes expected = {1, 2, 4, 3 /* speed 1 as 4 - 1 */, read[4], 1, 255, 128, 7};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(changed[i], expected[i]) << "byte " << i;
  for (std::size_t i = 9; i < PadProfileRecord::kSize; ++i) EXPECT_EQ(changed[i], read[i]) << "byte " << i;
}

TEST(PadProfileRecord, SpeedTurnsBothWays) {
  // Device byte -> host speed; any byte comes back unchanged.
  const std::pair<std::uint8_t, std::uint8_t> cases[] = {{4, 0}, {3, 1}, {0, 4}, {9, 251}, {255, 5}};
  for (const auto& [device, host] : cases) {
    SCOPED_TRACE(int(device));
    Bytes read(21);
    read[PadProfileRecord::kSpeedByte] = device;
    PadProfileRecord record;
    ASSERT_TRUE(record.TakeRead(0, read));
    EXPECT_EQ(record.HostBytes()[PadProfileRecord::kSpeedByte], host);
    EXPECT_EQ(record.DeviceBytes()[PadProfileRecord::kSpeedByte], device);
  }
}

TEST(PadProfileRecord, KeepsThePreviousRecordAndRefusesShortReads) {
  PadProfileRecord record;
  ASSERT_TRUE(record.TakeRead(2, DeviceRead()));
  const PadProfileRecord::Bytes first = record.HostBytes();
  Bytes second(21, 7);
  ASSERT_TRUE(record.TakeRead(0, second));
  EXPECT_EQ(record.Previous(), first);
  EXPECT_FALSE(record.TakeRead(3, Bytes(20, 1)));
  EXPECT_EQ(record.HostBytes()[PadProfileRecord::kProfileByte], 0);
  EXPECT_EQ(record.Previous(), first);
}

TEST(HeadsetLedReports, ValuesAreCappedHighBytes) {
  struct Case {
    std::uint8_t colour, brightness, sent;
  };
  const Case cases[] = {
      {255, 255, 247},  // 254 capped
      {255, 128, 127},
      {248, 255, 247},  // 247 exactly
      {247, 255, 246},
      {255, 0, 0},
      {0, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.colour) << " at " << int(c.brightness));
    const LedColour led{c.colour, c.colour, c.colour, c.brightness};
    const auto values = HeadsetLedReports::ValuesOf(std::span<const LedColour>(&led, 1));
    EXPECT_EQ(values[0], c.sent);
    EXPECT_EQ(values[1], c.sent);
    EXPECT_EQ(values[2], c.sent);
    // The page's streamed frame carries the same products: only the cap is added.
    const std::uint8_t product = static_cast<std::uint8_t>((c.colour * c.brightness) >> 8);
    EXPECT_EQ(HeadsetLedReports::ValuesOfFrame(std::span<const std::uint8_t>(&product, 1))[0], c.sent);
  }
}

TEST(HeadsetLedReports, TwelveReportsInRegisterOrder) {
  // LED i has red 10 + i, green 40 + i, blue 70 + i.
  HeadsetLedReports::Values values{};
  for (std::size_t i = 0; i < HeadsetLedReports::kLedCount; ++i) {
    values[3 * i] = static_cast<std::uint8_t>(10 + i);
    values[3 * i + 1] = static_cast<std::uint8_t>(40 + i);
    values[3 * i + 2] = static_cast<std::uint8_t>(70 + i);
  }
  const HeadsetLedReports::Reports reports = HeadsetLedReports::Build(values);
  using R = HeadsetLedReports::Report;
  // Each register to 0x22, then 0x44; the upper registers' byte 10 keeps the
  // value of LED 6 of the same colour from the report before.
  const R expected[] = {
      {0xFF, 0x22, 0xAA, 0, 10, 11, 12, 13, 14, 15, 16},
      {0xFF, 0x22, 0xAD, 0, 17, 18, 19, 20, 21, 22, 16},
      {0xFF, 0x44, 0xAA, 0, 10, 11, 12, 13, 14, 15, 16},
      {0xFF, 0x44, 0xAD, 0, 17, 18, 19, 20, 21, 22, 16},
      {0xFF, 0x22, 0xAB, 0, 40, 41, 42, 43, 44, 45, 46},
      {0xFF, 0x22, 0xAE, 0, 47, 48, 49, 50, 51, 52, 46},
      {0xFF, 0x44, 0xAB, 0, 40, 41, 42, 43, 44, 45, 46},
      {0xFF, 0x44, 0xAE, 0, 47, 48, 49, 50, 51, 52, 46},
      {0xFF, 0x22, 0xAC, 0, 70, 71, 72, 73, 74, 75, 76},
      {0xFF, 0x22, 0xAF, 0, 77, 78, 79, 80, 81, 82, 76},
      {0xFF, 0x44, 0xAC, 0, 70, 71, 72, 73, 74, 75, 76},
      {0xFF, 0x44, 0xAF, 0, 77, 78, 79, 80, 81, 82, 76},
  };
  ASSERT_EQ(reports.size(), std::size(expected));
  for (std::size_t n = 0; n < reports.size(); ++n) EXPECT_EQ(reports[n], expected[n]) << "report " << n;
}

}  // namespace
}  // namespace ostrel
