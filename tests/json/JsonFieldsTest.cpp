// Typed access to outside values and parsing that never throws: every type
// asked of every kind of value, at the edges of each type's range.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/json/JsonFields.h"
#include "platform/json/JsonText.h"

namespace ostrel {
namespace {

// A bare scalar such as 12 is wrapped in an array so every case parses as one document; element 0
// is the value under test, and a failed parse is reported together with its text.
Json::Value Parsed(const std::string& text) {
  Json::Value value = JsonText::Parse("[" + text + "]");
  EXPECT_TRUE(value.isArray()) << text;
  return value[0];
}

// What each type reads from one JSON text; nullopt is absent.
struct TypedCase {
  // The integer columns are held widened to int64, so one column type serves the int32, uint8 and
  // int64 reads.
  const char* json;
  std::optional<std::int64_t> asInt32;
  std::optional<std::int64_t> asUint8;
  std::optional<std::int64_t> asInt64;
  std::optional<bool> asBool;
  std::optional<std::string> asString;
};

class JsonFieldsTyped : public ::testing::TestWithParam<TypedCase> {};

// Reads the value as T and widens the result, so a uint8 255 compares equal to the int64 255 in
// the table.
template <class T>
std::optional<std::int64_t> Widened(const Json::Value& value) {
  const std::optional<T> got = JsonFields::Get<T>(value);
  if (!got) return std::nullopt;
  return static_cast<std::int64_t>(*got);
}

TEST_P(JsonFieldsTyped, WrongTypesAndOutOfRangeNumbersReadAsAbsent) {
  const TypedCase& c = GetParam();
  const Json::Value value = Parsed(c.json);
  EXPECT_EQ(Widened<std::int32_t>(value), c.asInt32);
  EXPECT_EQ(Widened<std::uint8_t>(value), c.asUint8);
  EXPECT_EQ(Widened<std::int64_t>(value), c.asInt64);
  EXPECT_EQ(JsonFields::Get<bool>(value), c.asBool);
  EXPECT_EQ(JsonFields::Get<std::string>(value), c.asString);
  // Absent reads as 0, false or empty.
  EXPECT_EQ(JsonFields::Read<std::int32_t>(value), c.asInt32.value_or(0));
  EXPECT_EQ(JsonFields::Read<bool>(value), c.asBool.value_or(false));
  EXPECT_EQ(JsonFields::Read<std::string>(value), c.asString.value_or(""));
}

// Keeps the table's absent columns short.
constexpr auto kNone = std::nullopt;

// The rows mark each type's edges: 256 is the first value past uint8, 2147483648 the first past
// int32, bool is read only from numbers that fit int32 (nonzero is true), 18446744073709551615
// lies past int64 and reads as nothing, and strings, null, arrays and objects never read as
// numbers.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonFieldsTyped,
    ::testing::Values(
        TypedCase{"0", 0, 0, 0, false, kNone}, TypedCase{"255", 255, 255, 255, true, kNone},
        TypedCase{"256", 256, kNone, 256, true, kNone}, TypedCase{"-1", -1, kNone, -1, true, kNone},
        TypedCase{"2147483647", 2147483647, kNone, 2147483647, true, kNone},
        TypedCase{"2147483648", kNone, kNone, 2147483648, kNone, kNone},
        TypedCase{"3000000000", kNone, kNone, 3000000000, kNone, kNone},
        TypedCase{"-2147483649", kNone, kNone, -2147483649, kNone, kNone},
        TypedCase{"9223372036854775807", kNone, kNone, INT64_MAX, kNone, kNone},
        TypedCase{"18446744073709551615", kNone, kNone, kNone, kNone, kNone},
        // Reals are truncated toward zero, as the library converts them.
        TypedCase{"2.9", 2, 2, 2, true, kNone}, TypedCase{"-0.5", 0, 0, 0, false, kNone},
        TypedCase{"255.99", 255, 255, 255, true, kNone}, TypedCase{"-1.5", -1, kNone, -1, true, kNone},
        TypedCase{"1e300", kNone, kNone, kNone, kNone, kNone},
        TypedCase{"9.3e18", kNone, kNone, kNone, kNone, kNone},
        TypedCase{"true", 1, 1, 1, true, kNone}, TypedCase{"false", 0, 0, 0, false, kNone},
        TypedCase{"null", kNone, kNone, kNone, kNone, kNone},
        TypedCase{"\"12\"", kNone, kNone, kNone, kNone, "12"}, TypedCase{"\"\"", kNone, kNone, kNone, kNone, ""},
        TypedCase{"[1]", kNone, kNone, kNone, kNone, kNone},
        TypedCase{"{\"a\":1}", kNone, kNone, kNone, kNone, kNone}));

// Member and Element step through any value; Count(value, limit) is an array's size capped at
// limit, so the two-element list counts 2 under limit 10 and 1 under limit 1, and an object counts
// 0.
TEST(JsonFields, FindsMembersAndElementsOnlyWhereTheyAre) {
  const Json::Value doc = JsonText::Parse(R"({"list":[{"n":1},"x"],"obj":{"k":"v"}})");
  // The path is doc.list[0].n, read as an int.
  EXPECT_EQ(JsonFields::ReadMember<int>(JsonFields::Element(JsonFields::Member(doc, "list"), 0), "n"), 1);
  // Keys on arrays and strings, indexes on objects and past the end: null, never a throw.
  EXPECT_TRUE(JsonFields::Member(JsonFields::Member(doc, "list"), "n").isNull());
  EXPECT_TRUE(JsonFields::Member(JsonFields::Element(JsonFields::Member(doc, "list"), 1), "n").isNull());
  EXPECT_TRUE(JsonFields::Element(JsonFields::Member(doc, "obj"), 0).isNull());
  EXPECT_TRUE(JsonFields::Element(JsonFields::Member(doc, "list"), 2).isNull());
  EXPECT_TRUE(JsonFields::Member(doc, "missing").isNull());
  EXPECT_EQ(JsonFields::Count(JsonFields::Member(doc, "list"), 10), 2u);
  EXPECT_EQ(JsonFields::Count(JsonFields::Member(doc, "list"), 1), 1u);
  EXPECT_EQ(JsonFields::Count(JsonFields::Member(doc, "obj"), 10), 0u);
  // A missing member reads as nullopt, so the fallback true comes through.
  EXPECT_EQ(JsonFields::GetMember<bool>(doc, "missing").value_or(true), true);
}

TEST(JsonText, EveryFailureIsNullAndNothingThrows) {
  struct Case {
    const char* name;
    std::string text;
    bool parses;
  };
  // 999 balanced brackets must still parse, while 1000 or more unclosed arrays and 5000 open
  // objects must fail; a leading byte order mark and, with comments dropped, a line comment are
  // both accepted.
  const Case cases[] = {
      {"object", R"({"a":1})", true},
      {"bare string", "\"x\"", true},
      {"byte order mark", "\xEF\xBB\xBF[1]", true},
      {"comment", "// a note\n[1]", true},
      {"nested 999", std::string(999, '[') + std::string(999, ']'), true},
      {"nested 1000, unclosed", std::string(1000, '['), false},
      {"nested 100000", std::string(100000, '['), false},
      {"objects nested 5000", [] {
         // Builds 5000 unclosed {"a": openings, so the nesting is made of objects instead of
         // arrays.
         std::string s;
         for (int i = 0; i < 5000; ++i) s += "{\"a\":";
         return s;
       }(), false},
      {"empty", "", false},
      {"mark only", "\xEF\xBB\xBF", false},
      {"truncated", R"({"a":[1,2)", false},
      {"binary", std::string("\x00\xff{", 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    Json::Value value;
    // error is filled only on failure, so its emptiness doubles as the success flag checked below.
    EXPECT_NO_THROW(value = JsonText::Parse(c.text, JsonText::Comments::kDrop, &error));
    // A bare string counts as parsed, so only failures give a null value here.
    EXPECT_EQ(!value.isNull(), c.parses);
    EXPECT_EQ(error.empty(), c.parses) << error;
  }
}

TEST(JsonText, CommentsAreKeptOnlyWhenAsked) {
  const std::string text = "{\n  // the user's note\n  \"a\" : 1\n}";
  // With kKeep the line comment is attached before member a; with kDrop it is discarded.
  EXPECT_TRUE(JsonText::Parse(text, JsonText::Comments::kKeep)["a"].hasComment(Json::commentBefore));
  EXPECT_FALSE(JsonText::Parse(text, JsonText::Comments::kDrop)["a"].hasComment(Json::commentBefore));
}

}  // namespace
}  // namespace ostrel
