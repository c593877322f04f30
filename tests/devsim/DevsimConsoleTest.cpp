// The line commands of ostrel-devsim.
#include <gtest/gtest.h>

#include <sstream>

#include "DevsimFixture.h"
#include "devsim/ConsoleCommands.h"

namespace ostrel::devsim {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

class DevsimConsole : public test::DevsimFixture {
 protected:
  // Runs one line through the console and returns everything it printed. When keepRunning is given
  // it receives Execute's result, which "quit" below turns false.
  std::string Run(const std::string& line, bool* keepRunning = nullptr) {
    std::ostringstream out;
    const bool keep = console_.Execute(line, out);
    if (keepRunning != nullptr) *keepRunning = keep;
    return out.str();
  }
  // Built from the fixture's simulator_. As a base-class member, simulator_ is constructed before
  // this member.
  ConsoleCommands console_{simulator_};
};

TEST_F(DevsimConsole, CommandsDriveTheDevices) {
  SimulatedDevice* keyboard = PlugAndConnect("keyboard");
  ASSERT_NE(keyboard, nullptr);
  // With one device its name may be left out.
  Run("press 7");
  // "press 7" yields four reports: two pairs, each a report carrying 7 followed by an all-zero
  // one. The third byte is 5 in the first pair and 6 in the second.
  EXPECT_EQ(client_->Next(), (Bytes{3, 7, 5}));
  EXPECT_EQ(client_->Next(), (Bytes{3, 0, 0}));
  EXPECT_EQ(client_->Next(), (Bytes{3, 7, 6}));
  EXPECT_EQ(client_->Next(), (Bytes{3, 0, 0}));
  // The 16-bit value goes out low byte first: 0x0402 arrives as 2, then 4.
  Run("notify keyboard 0x0402");
  EXPECT_EQ(client_->Next(), (Bytes{3, 2, 4}));

  Run("plug receiver");
  SimulatedDevice* receiver = simulator_.Find("receiver");
  ASSERT_NE(receiver, nullptr);
  EXPECT_TRUE(receiver->IsPlugged());
  Run("profile keyboard 2");
  EXPECT_EQ(keyboard->State().CurrentProfile(), 2);
  Run("battery receiver 37 1");
  EXPECT_EQ(receiver->State().Power().battery, 37);
  EXPECT_EQ(receiver->State().Power().supply, 1);
  Run("phone receiver 2");
  EXPECT_EQ(receiver->State().Power().phone, 2);
  EXPECT_EQ(receiver->State().Power().battery, 37) << "the rest of the record stays";
  Run("link receiver down");
  EXPECT_FALSE(receiver->State().LinkUp());
  // Values are read as hexadecimal with or without "0x": "fe" gives 0xFE and "0x06" gives 6. The
  // last number, 2, is the frame.
  Run("fault receiver status fe 0x06 2");
  EXPECT_EQ(receiver->Faults().statusError, 0xFE);
  EXPECT_EQ(receiver->Faults().statusErrorCommand, 6);
  EXPECT_EQ(receiver->Faults().statusErrorFrame, 2u);
  Run("fault receiver delay 250");
  EXPECT_EQ(receiver->Faults().replyDelay, 250ms);
  EXPECT_EQ(receiver->Faults().statusError, 0xFE) << "faults add up";
  // Each of these sets only its own flag. "clear" then resets the whole record, status and
  // duplicates alike.
  Run("fault receiver otheraddr");
  Run("fault receiver twice");
  EXPECT_TRUE(receiver->Faults().otherAddressFirst);
  EXPECT_TRUE(receiver->Faults().duplicateReplies);
  Run("fault receiver clear");
  EXPECT_EQ(receiver->Faults().statusError, 0);
  EXPECT_FALSE(receiver->Faults().duplicateReplies);

  // The listing names each device with its model and its vendor:product ids in hexadecimal, and it
  // shows a receiver's link state.
  const std::string list = Run("list");
  EXPECT_NE(list.find("keyboard: keyboard 320f:511e"), std::string::npos) << list;
  EXPECT_NE(list.find("link down"), std::string::npos) << list;

  Run("unplug receiver");
  EXPECT_FALSE(receiver->IsPlugged());
  Run("replug receiver");
  EXPECT_TRUE(receiver->IsPlugged());

  bool keepRunning = true;
  // "quit" ends the console and unplugs every device, the connected keyboard and the receiver
  // alike.
  Run("quit", &keepRunning);
  EXPECT_FALSE(keepRunning);
  EXPECT_FALSE(keyboard->IsPlugged());
  EXPECT_FALSE(receiver->IsPlugged());
}

TEST_F(DevsimConsole, MacrosShowWhatTheMacroAreaHolds) {
  SimulatedDevice* mouse = PlugAndConnect("mouse");
  ASSERT_NE(mouse, nullptr);
  // With a single device the name is implied, and an area never written shows as no image.
  EXPECT_EQ(Run("macros"), "mouse: no macro image\n");
  // Two macros: a left click (20 ms after the press) and an empty one.
  const Bytes image = {0xAA, 0x55, 32, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 32, 0,
                       2,    0,    0,  0, 20, 0, 0x81, 1, 0, 0, 1, 1};
  // The image is written 4 bytes short, so macro 1's record at offset 32 lies past its end and the
  // whole image is rejected.
  ASSERT_TRUE(mouse->State().Write(MemoryArea::kMacro, 0, Bytes(image.begin(), image.end() - 4)));
  EXPECT_EQ(Run("macros mouse"), "mouse: no macro image\n") << "a record reaching past the image";
  Bytes whole = image;
  whole.insert(whole.end(), {0, 0, 0, 0});
  // The image now ends with a 4-byte empty record, and byte 2 holds the new total of 36.
  whole[2] = 36;
  whole[18] = 32;
  ASSERT_TRUE(mouse->State().Write(MemoryArea::kMacro, 0, whole));
  EXPECT_EQ(Run("macros mouse"), "mouse: 2 macro(s), 36 bytes\nmacro 0: 2 events 20:1+01 0:1-01\nmacro 1: 0 events\n");
  // The area follows its size in the information record.
  ASSERT_TRUE(mouse->State().Resize(MemoryArea::kMacro, 256));
  // After resizing to 256, byte 6 of the information record reads 2. A size of 200 is refused.
  EXPECT_EQ(mouse->State().Read(MemoryArea::kDeviceInfo, 6, 1), Bytes{2});
  EXPECT_FALSE(mouse->State().Resize(MemoryArea::kMacro, 200));
}

TEST_F(DevsimConsole, TracePrintsEveryReportBothWays) {
  SimulatedDevice* mouse = PlugAndConnect("mouse");
  ASSERT_NE(mouse, nullptr);
  std::ostringstream trace;  // outlives the trace
  // The console keeps writing trace lines into this stream as frames pass, after Execute has
  // returned.
  console_.Execute("trace on", trace);
  ASSERT_TRUE(client_->Exchange(test::MakeRequest(5, 1, 0)));
  // Waiting until the reply is logged makes sure both directions were traced before tracing stops.
  ASSERT_TRUE(mouse->Log().WaitForToHost(1, 2s));
  console_.Execute("trace mouse off", trace);
  ASSERT_TRUE(client_->Exchange(test::MakeRequest(1)));
  const std::string text = trace.str();
  // Each line carries the device name and a direction mark, then the first eight bytes followed by
  // "...".
  EXPECT_NE(text.find("mouse < 04 06 00 05 01 00 00 00 ..."), std::string::npos) << text;
  EXPECT_NE(text.find("mouse > 04 07 00 05 01 00 00 01 ..."), std::string::npos) << text;
  EXPECT_EQ(text.find("04 01 00 01"), std::string::npos) << "nothing after trace off: " << text;
}

TEST_F(DevsimConsole, BadLinesSayWhatIsWrongAndChangeNothing) {
  ASSERT_NE(PlugAndConnect("mouse"), nullptr);
  // The keyboard is plugged but not connected. With two devices a command must name its device,
  // which "press 5" shows.
  ASSERT_NE(simulator_.Plug("keyboard"), nullptr);
  const std::pair<const char*, const char*> cases[] = {
      {"frobnicate", "unknown command"},
      {"press 5", "name the device"},
      {"press mouse x", "SLOT"},
      {"press mouse 256", "SLOT"},
      {"profile mouse 4", "0-3"},
      {"battery mouse 101", "PERCENT"},
      {"link mouse down", "wired"},
      {"fault mouse sideways", "cannot read"},
      {"fault mouse delay", "cannot read"},
      {"fault mouse status 1FF", "cannot read"},
      {"plug toaster", "unknown model"},
      {"interval mouse -3", "MS"},
      {"trace mouse loud", "on or off"},
  };
  // Each bad line must print a hint containing the expected text. Afterwards the mouse must be
  // unchanged: profile 0, battery 100, no delay and no report sent to the host.
  for (const auto& [line, expected] : cases) {
    const std::string out = Run(line);
    EXPECT_NE(out.find(expected), std::string::npos) << line << " -> " << out;
  }
  SimulatedDevice* mouse = simulator_.Find("mouse");
  EXPECT_EQ(mouse->State().CurrentProfile(), 0);
  EXPECT_EQ(mouse->State().Power().battery, 100);
  EXPECT_EQ(mouse->Faults().replyDelay, 0ms);
  EXPECT_EQ(mouse->Log().CountToHost(), 0u);
  // Comment lines and blank lines print nothing at all.
  EXPECT_EQ(Run("# a comment"), "");
  EXPECT_EQ(Run("   "), "");
  EXPECT_NE(Run("help").find("fault DEVICE drop N"), std::string::npos);
}

TEST_F(DevsimConsole, GunsShowsTheShootingImageTheMouseHolds) {
  SimulatedDevice* mouse = PlugAndConnect("mouse");
  ASSERT_NE(mouse, nullptr);
  EXPECT_NE(Run("guns").find("no shooting image"), std::string::npos);
  // Gun 0: 3 left and 7 down; guns 1-3 empty.
  const Bytes image = {0xAA, 0x55, 48, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 0, 36, 0, 40, 0, 44, 0,
                       2,    0,    0,  0, 5, 0, 0x84, 3, 100, 0, 0x05, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The image goes in through the host connection with command 23 at offset 0, not through the
  // device state.
  ASSERT_TRUE(client_->WriteArea(23, 0, image));
  // The offsets 24, 36, 40 and 44 are the four entries of the image's table.
  EXPECT_EQ(Run("guns mouse"),
            "mouse: shooting image of 48 bytes, 4 guns\n"
            "  gun 0: 2 events at 24, aim -3 across, 7 down\n"
            "  gun 1: 0 events at 36, aim 0 across, 0 down\n"
            "  gun 2: 0 events at 40, aim 0 across, 0 down\n"
            "  gun 3: 0 events at 44, aim 0 across, 0 down\n");
  Run("plug keyboard");
  // A keyboard has no shooting data at all, which prints differently from the mouse's unwritten
  // image.
  EXPECT_NE(Run("guns keyboard").find("no shooting data"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::devsim
