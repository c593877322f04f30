// The device form of macro events and the image that carries them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "macros/MacroEvent.h"
#include "macros/MacroImage.h"
#include "platform/json/JsonText.h"

namespace ostrel {
namespace {

using Bytes = std::array<std::uint8_t, 4>;

// Each event becomes four bytes: delay low byte, delay high byte, the type with 0x80 set for a
// press, then the button. For example, 300 ms is 0x012C, giving 0x2C 0x01, and a type 10 press is
// 0x0A | 0x80 = 0x8A.
TEST(MacroEvent, EncodesEventObjects) {
  struct Case {
    const char* event;
    Bytes bytes;
  };
  // Delay parsing, traced through these cases: text and numbers read alike, 300.9 drops its
  // fraction, leading spaces and zeros are skipped and trailing text such as "ms" is ignored.
  // Negatives, non-numeric text and booleans give 0, and anything above 65535 gives 0xFFFF. A
  // wrong-typed or out-of-range type or button gives 0, and a non-object event gives four zero
  // bytes.
  const Case cases[] = {
      // A left press with 20 ms after it, then the release.
      {R"({"Type":1,"Button":1,"Action":"down","Delay":"20"})", {0x14, 0x00, 0x81, 0x01}},
      {R"({"Type":1,"Button":1,"Action":"up","Delay":"0"})", {0x00, 0x00, 0x01, 0x01}},
      // Text and number delays encode alike.
      {R"({"Type":10,"Button":4,"Action":"down","Delay":"300"})", {0x2C, 0x01, 0x8A, 0x04}},
      {R"({"Type":10,"Button":4,"Action":"down","Delay":300})", {0x2C, 0x01, 0x8A, 0x04}},
      {R"({"Type":10,"Button":4,"Action":"down","Delay":300.9})", {0x2C, 0x01, 0x8A, 0x04}},
      // Only "down" presses; other spellings release.
      {R"({"Type":9,"Button":2,"Action":"Down","Delay":"1"})", {0x01, 0x00, 0x09, 0x02}},
      {R"({"Type":9,"Button":2,"Action":"DOWN","Delay":"1"})", {0x01, 0x00, 0x09, 0x02}},
      {R"({"Type":9,"Button":2,"Delay":"1"})", {0x01, 0x00, 0x09, 0x02}},
      // Delays: the decimal value of the text, cut to 16 bits' largest.
      {R"({"Type":4,"Button":255,"Action":"up","Delay":"65535"})", {0xFF, 0xFF, 0x04, 0xFF}},
      {R"({"Type":4,"Button":255,"Action":"up","Delay":"70000"})", {0xFF, 0xFF, 0x04, 0xFF}},
      {R"({"Type":4,"Button":255,"Action":"up","Delay":99999999999999999999})", {0xFF, 0xFF, 0x04, 0xFF}},
      {R"({"Type":5,"Button":3,"Action":"up","Delay":" 42ms"})", {0x2A, 0x00, 0x05, 0x03}},
      {R"({"Type":5,"Button":3,"Action":"up","Delay":"-5"})", {0x00, 0x00, 0x05, 0x03}},
      {R"({"Type":5,"Button":3,"Action":"up","Delay":-5})", {0x00, 0x00, 0x05, 0x03}},
      {R"({"Type":5,"Button":3,"Action":"up","Delay":"abc"})", {0x00, 0x00, 0x05, 0x03}},
      {R"({"Type":5,"Button":3,"Action":"up","Delay":true})", {0x00, 0x00, 0x05, 0x03}},
      {R"({"Type":5,"Button":3,"Action":"up","Delay":"00000000000000000000000000000000012"})",
       {0x0C, 0x00, 0x05, 0x03}},
      // Type and button out of their range or of the wrong type read as 0.
      {R"({"Type":200,"Button":256,"Action":"down","Delay":"0"})", {0x00, 0x00, 0x80, 0x00}},
      {R"({"Type":"10","Button":"4","Action":"down","Delay":"0"})", {0x00, 0x00, 0x80, 0x00}},
      {R"({"Type":-1,"Button":-1,"Action":1,"Delay":[]})", {0x00, 0x00, 0x00, 0x00}},
      {"[1,2]", {0x00, 0x00, 0x00, 0x00}},
      {"null", {0x00, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    // JsonText::Parse gives the same kind of value the program reads from files, so these cases
    // cover text as found on disk.
    EXPECT_EQ(EncodeMacroEvent(JsonText::Parse(c.event)), c.bytes);
  }
}

TEST(MacroEvent, MadeEventsReadBackAndKeepDelayAsText) {
  // Make cuts 70000 to 65535 before storing the delay, and stores it as text. The press byte 0x8A
  // shows that kKey encodes as type 10.
  const Json::Value event = MacroEvent::Make(macro_type::kKey, 0x28, true, 70000);
  EXPECT_TRUE(event["Delay"].isString());
  EXPECT_EQ(event["Delay"].asString(), "65535");
  EXPECT_EQ(MacroEvent::Type(event), macro_type::kKey);
  EXPECT_EQ(MacroEvent::Button(event), 0x28);
  EXPECT_TRUE(MacroEvent::IsDown(event));
  EXPECT_EQ(EncodeMacroEvent(event), (Bytes{0xFF, 0xFF, 0x8A, 0x28}));
  EXPECT_FALSE(MacroEvent::IsDown(MacroEvent::Make(macro_type::kMouseButton, 1, false, 0)));
}

// Alternating presses and releases of usages 4, 5, 6 and so on, with delays of 0, 10, 20 ms and so
// on, so every event encodes differently.
Json::Value Events(int count) {
  Json::Value events(Json::arrayValue);
  for (int i = 0; i < count; ++i)
    events.append(MacroEvent::Make(macro_type::kKey, 4 + i, i % 2 == 0, 10 * i));
  return events;
}

std::uint16_t U16(const std::vector<std::uint8_t>& image, std::size_t at) {
  // A little-endian 16-bit read; at() throws on a short image, so a truncated build fails the test
  // instead of reading past the end.
  return static_cast<std::uint16_t>(image.at(at) | image.at(at + 1) << 8);
}

// Layout: the 0xAA 0x55 marker, the total size at 2, the record count at 4, ten zero bytes, then
// one 16-bit offset per record. Worked: 16 + 2 x 2 = 20 is record 0's offset, and record 0 takes 4
// + 3 x 4 = 16 bytes, putting record 1 at 36 and the end at 36 + 4 = 40.
TEST(MacroImage, LaysOutHeaderOffsetsAndRecords) {
  const std::vector<Json::Value> records = {Events(3), Events(0)};
  const std::vector<std::uint8_t> image = MacroImage::Build(records);
  ASSERT_EQ(image.size(), 40u);
  EXPECT_EQ(image[0], 0xAA);
  EXPECT_EQ(image[1], 0x55);
  EXPECT_EQ(U16(image, 2), 40);
  EXPECT_EQ(U16(image, 4), 2);
  for (std::size_t i = 6; i < 16; ++i) EXPECT_EQ(image[i], 0) << "reserved byte " << i;
  EXPECT_EQ(U16(image, 16), 20);
  EXPECT_EQ(U16(image, 18), 36);
  // Record 0: three events after its count and two reserved bytes.
  EXPECT_EQ(U16(image, 20), 3);
  EXPECT_EQ(U16(image, 22), 0);
  for (Json::ArrayIndex e = 0; e < 3; ++e) {
    const Bytes bytes = EncodeMacroEvent(records[0][e]);
    EXPECT_EQ((Bytes{image[24 + 4 * e], image[25 + 4 * e], image[26 + 4 * e], image[27 + 4 * e]}), bytes);
  }
  EXPECT_EQ(U16(image, 36), 0);
  EXPECT_EQ(U16(image, 38), 0);
}

// Size is 16 plus 6 per record (offset, count, reserved) plus 4 per event: {3, 0} gives 16 + 12 +
// 12 = 40.
TEST(MacroImage, SizesAndWhatDoesNotFit) {
  struct Case {
    std::vector<std::size_t> counts;
    std::size_t size;
    std::size_t area;
    int over;
  };
  // When the size is over the area, every case here matches (size - area) / 4 + 1 events. For
  // example, 132 - 128 = 4 gives 4 / 4 + 1 = 2, and 210 - 128 = 82 gives 20 + 1 = 21.
  const Case cases[] = {
      {{}, 16, 128, 0},
      {{3, 0}, 40, 128, 0},
      {{25}, 122, 128, 0},
      // One 128-byte unit: exactly full fits; 140 bytes needs 4 events gone.
      {{25, 0}, 128, 128, 0},
      {{26, 0}, 132, 128, 2},
      {{28, 0}, 140, 128, 4},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}, 16 + 6 * 19 + 4 * 20, 128, 21},
      {{29}, 138, 138, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MacroImage::Size(c.counts), c.size);
    EXPECT_EQ(MacroImage::EventsOver(c.size, c.area), c.over);
  }
  // A single byte over still counts as one event.
  EXPECT_EQ(MacroImage::EventsOver(129, 128), 1);
}

TEST(MacroImage, RecordsThatAreNoArraysHaveNoEventsAndOversizeBuildsNothing) {
  // A string and a null record each still get an offset and a 4-byte header with count 0: 16 + 3 x
  // 6 + 4 = 38 bytes. The records sit at 22, 26 and 30.
  const std::vector<Json::Value> odd = {Json::Value("x"), Json::Value(), Events(1)};
  const std::vector<std::uint8_t> image = MacroImage::Build(odd);
  ASSERT_EQ(image.size(), 16u + 18 + 4);
  EXPECT_EQ(U16(image, 22), 0);
  EXPECT_EQ(U16(image, 26), 0);
  EXPECT_EQ(U16(image, 30), 1);

  // 16 + 6 + 4 x 16378 = 65534 still has a size field; one more event does not.
  EXPECT_EQ(MacroImage::Build(std::vector<Json::Value>{Events(16378)}).size(), 65534u);
  // 65534 + 4 = 65538 no longer fits the 16-bit size field, so Build returns nothing at all rather
  // than a wrapped size.
  EXPECT_TRUE(MacroImage::Build(std::vector<Json::Value>{Events(16379)}).empty());
}

}  // namespace
}  // namespace ostrel
