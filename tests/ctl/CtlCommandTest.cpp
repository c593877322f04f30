// ostrelctl's own side: help on every level, usage errors with the usage
// text, no running instance, and the autostart entry it writes without the
// program. What the verbs do in the program is the scripting journey's.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ctl/CtlCommand.h"
#include "shell/AutostartEntry.h"
#include "support/PrivateSessionBus.h"

namespace ostrel {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

Outcome Ctl(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  Outcome o;
  o.status = CtlCommand::Run(arguments, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

TEST(CtlCommand, HelpOnEveryLevelPrintsThatLevelsUsage) {
  struct Case {
    std::vector<std::string> arguments;
    std::string expectedStart;
  };
  const Case cases[] = {
      {{"--help"}, "Usage: ostrelctl [--json] VERB"},
      {{"-h"}, "Usage: ostrelctl [--json] VERB"},
      {{"list", "--help"}, "Usage: ostrelctl list"},
      {{"monitor", "--help"}, "Usage: ostrelctl monitor"},
      {{"autostart", "--help"}, "Usage: ostrelctl autostart"},
      {{"show", "--help"}, "Usage: ostrelctl show"},
      {{"mouse", "--help"}, "Usage: ostrelctl MODEL GROUP"},
      {{"keyboard", "profile", "--help"}, "Usage: ostrelctl MODEL profile list"},
      {{"--help", "mouse", "profile", "set"}, "Usage: ostrelctl MODEL profile list"},
      {{"keyboard", "key", "--help"}, "Usage: ostrelctl MODEL key list"},
      {{"mouse", "macro", "--help"}, "Usage: ostrelctl MODEL macro list"},
      {{"mouse", "shooting", "--help"}, "Usage: ostrelctl mouse shooting list"},
      {{"headset", "sound", "set", "--help"}, "Usage: ostrelctl headset sound"},
      {{"update", "--help"}, "Usage: ostrelctl update check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front() + " ...");
    const Outcome o = Ctl(c.arguments);
    EXPECT_EQ(o.status, CtlCommand::kDone);
    EXPECT_EQ(o.out.rfind(c.expectedStart, 0), 0u) << o.out;
    EXPECT_TRUE(o.err.empty()) << o.err;
  }
  const Outcome version = Ctl({"--version"});
  EXPECT_EQ(version.status, CtlCommand::kDone);
  EXPECT_EQ(version.out.rfind("ostrelctl 1.", 0), 0u) << version.out;
}

TEST(CtlCommand, WrongUsageExitsWithTwoAndTheUsageOnStandardError) {
  struct Case {
    std::vector<std::string> arguments;
    std::string usageStart;
  };
  const Case cases[] = {
      {{}, "Usage: ostrelctl [--json] VERB"},
      {{"frobnicate"}, "Usage: ostrelctl [--json] VERB"},
      {{"list", "extra"}, "Usage: ostrelctl list"},
      {{"--colour", "list"}, "Usage: ostrelctl [--json] VERB"},
      {{"toaster", "profile", "list"}, "Usage: ostrelctl [--json] VERB"},
      {{"mouse"}, "Usage: ostrelctl MODEL GROUP"},
      {{"mouse", "wings"}, "Usage: ostrelctl MODEL GROUP"},
      {{"mouse", "profile"}, "Usage: ostrelctl MODEL profile"},
      {{"mouse", "profile", "set"}, "Usage: ostrelctl MODEL profile"},
      {{"mouse", "profile", "rename", "only-one"}, "Usage: ostrelctl MODEL profile"},
      {{"mouse", "profile", "list", "more"}, "Usage: ostrelctl MODEL profile"},
      {{"mouse", "profile", "shuffle"}, "Usage: ostrelctl MODEL profile"},
      {{"--json", "mouse", "profile", "reset"}, "Usage: ostrelctl MODEL profile"},
      {{"--json", "quit"}, "Usage: ostrelctl quit"},
      {{"autostart", "maybe"}, "Usage: ostrelctl autostart"},
      {{"mouse", "key", "set", "3"}, "Usage: ostrelctl MODEL key"},
      {{"--json", "mouse", "key", "default", "3"}, "Usage: ostrelctl MODEL key"},
      {{"mouse", "macro", "export", "only-name"}, "Usage: ostrelctl MODEL macro"},
      {{"mouse", "macro", "rename", "a", "b"}, "Usage: ostrelctl MODEL macro"},
      {{"mouse", "shooting", "import", "1"}, "Usage: ostrelctl mouse shooting"},
      {{"mouse", "shooting"}, "Usage: ostrelctl mouse shooting"},
      {{"headset", "sound", "set"}, "Usage: ostrelctl headset sound"},
      {{"headset", "sound", "set", "--mic-volume", "loud"}, "Usage: ostrelctl headset sound"},
      {{"headset", "sound", "set", "--bass", "3"}, "Usage: ostrelctl headset sound"},
      {{"headset", "sound", "band", "3", "x"}, "Usage: ostrelctl headset sound"},
      {{"headset", "sound", "custom", "rename", "a"}, "Usage: ostrelctl headset sound"},
      {{"update"}, "Usage: ostrelctl update check"},
      {{"update", "install"}, "Usage: ostrelctl update check"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.arguments) joined += a + " ";
    SCOPED_TRACE(joined);
    const Outcome o = Ctl(c.arguments);
    EXPECT_EQ(o.status, CtlCommand::kUsage);
    EXPECT_TRUE(o.out.empty()) << o.out;
    EXPECT_EQ(o.err.rfind("ostrelctl: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(c.usageStart), std::string::npos) << o.err;
  }
}

TEST(CtlCommand, WithoutARunningInstanceEveryVerbExitsWithThree) {
  const std::vector<std::vector<std::string>> verbs = {
      {"list"}, {"--json", "list"}, {"show"}, {"quit"}, {"monitor"}, {"mouse", "profile", "list"},
      {"keyboard", "profile", "set", "profile1"}, {"mouse", "key", "list"}, {"mouse", "macro", "download"},
      {"mouse", "shooting", "reset", "1"}, {"headset", "sound"}, {"update", "check"},
  };
  // No session bus at all, then a bus nobody serves the program's name on.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ostrel-test-bus", 1);
  for (const auto& verb : verbs) {
    SCOPED_TRACE(verb.front());
    const Outcome o = Ctl(verb);
    EXPECT_EQ(o.status, CtlCommand::kNoInstance) << o.err;
    EXPECT_NE(o.err.find("Ostrel is not running"), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty()) << o.out;
  }
  test::PrivateSessionBus bus;
  ASSERT_TRUE(bus.ok());
  for (const auto& verb : verbs) {
    SCOPED_TRACE(verb.front());
    const Outcome o = Ctl(verb);
    EXPECT_EQ(o.status, CtlCommand::kNoInstance) << o.err;
    EXPECT_NE(o.err.find("Ostrel is not running"), std::string::npos) << o.err;
  }
}

TEST(CtlCommand, AutostartIsWrittenAndRemovedWithoutTheProgram) {
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_EQ(Ctl({"autostart"}).out, "off\n");
  ASSERT_EQ(Ctl({"autostart", "on"}).status, CtlCommand::kDone);
  EXPECT_TRUE(std::filesystem::exists(AutostartEntry::Path()));
  EXPECT_TRUE(AutostartEntry::IsEnabled());
  EXPECT_EQ(Ctl({"autostart"}).out, "on\n");
  Json::Value document;
  std::istringstream json(Ctl({"--json", "autostart"}).out);
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), json, &document, nullptr));
  EXPECT_TRUE(document["autostart"].asBool());
  EXPECT_EQ(document["path"].asString(), AutostartEntry::Path());
  ASSERT_EQ(Ctl({"autostart", "off"}).status, CtlCommand::kDone);
  EXPECT_FALSE(std::filesystem::exists(AutostartEntry::Path()));
  EXPECT_EQ(Ctl({"autostart"}).out, "off\n");
  // Off again: nothing to remove is no failure.
  EXPECT_EQ(Ctl({"autostart", "off"}).status, CtlCommand::kDone);
}

}  // namespace
}  // namespace ostrel
