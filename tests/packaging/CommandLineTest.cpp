// What `ostrel` answers on its command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devicelink/DeviceAccessRule.h"
#include "devicelink/DeviceSupportFile.h"
#include "shell/CommandLine.h"

namespace ostrel {
namespace {

using Action = CommandLine::Action;

// With no arguments the program runs in the foreground. --background sets the background flag
// alongside any action, for example with --help. Here --version before --help gives kVersion. An
// unknown option, a stray word after an option, or an empty argument gives kError.
TEST(CommandLine, Parses) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    bool background;
  };
  const Case cases[] = {
      {{}, Action::kRun, false},
      {{"--background"}, Action::kRun, true},
      {{"--help"}, Action::kHelp, false},
      {{"-h"}, Action::kHelp, false},
      {{"--version"}, Action::kVersion, false},
      {{"-V"}, Action::kVersion, false},
      {{"--print-udev-rules"}, Action::kPrintUdevRules, false},
      {{"--version", "--help"}, Action::kVersion, false},
      {{"--background", "--help"}, Action::kHelp, true},
      {{"--demo"}, Action::kError, false},
      {{"--help", "stray"}, Action::kError, false},
      {{""}, Action::kError, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const CommandLine::Request request = CommandLine::Parse(c.arguments);
    EXPECT_EQ(request.action, c.action);
    // The background flag is only compared for successful parses.
    if (c.action != Action::kError) EXPECT_EQ(request.background, c.background);
  }
}

// Version and help answer with exit code 0 on out. The version line is "ostrel ", the project
// version and a newline, and help names all four options. An unknown option gives exit code 2,
// writes nothing on out and names the option on err.
TEST(CommandLine, Answers) {
  std::string out, err;
  EXPECT_EQ(CommandLine::Answer(CommandLine::Parse({"--version"}), out, err), 0);
  EXPECT_EQ(out, std::string("ostrel ") + OSTREL_TEST_PROJECT_VERSION + "\n");
  EXPECT_TRUE(err.empty());

  out.clear();
  EXPECT_EQ(CommandLine::Answer(CommandLine::Parse({"--help"}), out, err), 0);
  for (const char* option : {"--background", "--print-udev-rules", "--help", "--version"})
    EXPECT_NE(out.find(option), std::string::npos) << option;

  out.clear();
  EXPECT_EQ(CommandLine::Answer(CommandLine::Parse({"--frobnicate"}), out, err), 2);
  EXPECT_TRUE(out.empty());
  EXPECT_NE(err.find("--frobnicate"), std::string::npos);
}

// Without a support file, the printed rules equal the rule text for the catalogue IDs alone. A
// support file then adds vendor 4660 and product 86. The output still begins with the catalogue
// text and adds a uaccess rule with the IDs as four hex digits: 4660 is 0x1234, and 86 is 0x56,
// which prints as "0056".
TEST(CommandLine, PrintedRuleAddsTheDeviceSupportIds) {
  std::string out, err;
  ASSERT_EQ(CommandLine::Answer(CommandLine::Parse({"--print-udev-rules"}), out, err), 0);
  EXPECT_EQ(out, DeviceAccessRule::Text(DeviceAccessRule::CatalogueIds()));

  // The support file's folder is created first, since the file is written there directly.
  std::filesystem::create_directories(std::filesystem::path(DeviceSupportFile::Path()).parent_path());
  std::ofstream(DeviceSupportFile::Path())
      << R"({"devices": [{"model": "mousepad", "vendor_id": 4660, "product_id": 86}]})";
  out.clear();
  ASSERT_EQ(CommandLine::Answer(CommandLine::Parse({"--print-udev-rules"}), out, err), 0);
  EXPECT_EQ(out.find(DeviceAccessRule::Text(DeviceAccessRule::CatalogueIds())), 0u);
  EXPECT_NE(out.find(R"(ATTRS{idVendor}=="1234", ATTRS{idProduct}=="0056", TAG+="uaccess")"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace ostrel
