// JSON values through D-Bus messages and back: what the scripting
// interface's replies and ostrelctl's calls are made of.
#include "platform/os/BusJson.h"

#include <gtest/gtest.h>
#include <json/json.h>
#include <systemd/sd-bus.h>

#include <cerrno>
#include <sstream>

#include "support/PrivateSessionBus.h"

namespace ostrel {
namespace {

Json::Value Parse(const std::string& text) {
  Json::Value value;
  std::istringstream in(text);
  EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr)) << text;
  return value;
}

std::string Compact(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, value);
}

class BusJsonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.ok());
    ASSERT_GE(sd_bus_open_user(&client_), 0);
  }
  void TearDown() override { sd_bus_flush_close_unref(client_); }

  // Appends `values` as `signature` to a fresh message, seals it and reads
  // it back; the append's result in `appended`.
  Json::Value RoundTrip(const std::string& signature, const Json::Value& values, int* appended) {
    sd_bus_message* m = nullptr;
    EXPECT_GE(sd_bus_message_new_signal(client_, &m, "/t", "t.T", "S"), 0);
    *appended = BusJson::AppendArguments(m, signature, values);
    Json::Value back;
    if (*appended >= 0) {
      EXPECT_GE(sd_bus_message_seal(m, 1, 0), 0);
      EXPECT_GE(sd_bus_message_rewind(m, 1), 0);
      EXPECT_GE(BusJson::ReadArguments(m, &back), 0);
    }
    sd_bus_message_unref(m);
    return back;
  }

  test::PrivateSessionBus bus_;
  sd_bus* client_ = nullptr;
};

TEST_F(BusJsonTest, ValuesComeBackAsTheyWentForEverySignature) {
  struct Case {
    const char* signature;
    const char* json;
  };
  const Case cases[] = {
      {"", "[]"},
      {"sib", R"(["mouse", -3, true])"},
      {"uyqnxtd", "[4000000000, 255, 65535, -32768, -9000000000, 18000000000000000000, 0.5]"},
      {"as", R"([["a", "", "ü"]])"},
      {"ai", "[[1, -2, 3]]"},
      {"a{sv}", R"([{"model": "mouse", "connected": true, "type": 2, "stages": [400, 800],
                     "nested": {"x": 1}, "names": ["a"], "list": [{"k": "v"}]}])"},
      {"aa{sv}", R"([[{"name": "profile1", "active": true}, {"name": "p2", "active": false}]])"},
      {"a{ss}", R"([{"a": "1", "b": "2"}])"},
      {"a{is}", R"([{"-1": "minus", "7": "seven"}])"},
      {"(si)", R"([["x", 1]])"},
      {"v", R"([[true, "mixed"]])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    const Json::Value values = Parse(c.json);
    int appended = 0;
    const Json::Value back = RoundTrip(c.signature, values, &appended);
    ASSERT_GE(appended, 0);
    // Numbers come back as the D-Bus type's signedness; their values count.
    EXPECT_EQ(Compact(back), Compact(values));
  }
}

TEST_F(BusJsonTest, AValueThatDoesNotFitItsTypeIsRefused) {
  struct Case {
    const char* signature;
    const char* json;
  };
  const Case cases[] = {
      {"s", "[1]"},          {"i", R"(["1"])"},     {"i", "[3000000000]"}, {"u", "[-1]"},
      {"y", "[256]"},        {"n", "[40000]"},      {"b", "[1]"},          {"d", R"(["x"])"},
      {"as", "[[1]]"},       {"a{sv}", "[[1]]"},    {"a{iv}", R"([{"x": 1}])"},
      {"ss", R"(["one"])"},  {"s", R"(["a", "b"])"}, {"a", "[[]]"},         {"(", "[[]]"},
      {"i", "[1.5]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.signature) + " " + c.json);
    int appended = 0;
    RoundTrip(c.signature, Parse(c.json), &appended);
    EXPECT_EQ(appended, -EINVAL);
  }
}

}  // namespace
}  // namespace ostrel
