// The user sets the mouse's polling rate on its DPI page: the choice shows,
// reaches the mouse's onboard record, and is still the choice after the
// program is started again.

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using MouseSettings = Journey;

// Byte 11 of the active onboard record (profile 0 at address 0) is the
// polling index.
int MousePollingIndex(devsim::SimulatedDevice& mouse) {
  return mouse.State().Read(devsim::MemoryArea::kMemory, 11, 1).at(0);
}

// A chosen radio button shows its dot in the accent colour.
constexpr Rgb kAccent = 0x0099FF;

TEST_F(MouseSettings, PickingAPollingRateReachesTheMouse) {
  Start({.devices = {"mouse"}});
  Click("system_Op_tab");
  WaitForControl("polling_rate_option_1");
  devsim::SimulatedDevice& mouse = Device("mouse");
  ASSERT_NE(MousePollingIndex(mouse), 1);

  Click("polling_rate_option_1");
  EXPECT_TRUE(Eventually([&] { return Control("polling_rate_option_1")->selected == true; }));
  EXPECT_TRUE(Eventually([&] { return MousePollingIndex(mouse) == 1; }))
      << "the mouse holds polling index " << MousePollingIndex(mouse);
  EXPECT_TRUE(Eventually([&] { return Pixels("polling_rate_option_1").Count(kAccent, 40) > 10; }));
  EXPECT_EQ(Pixels("polling_rate_option_0").Count(kAccent, 40), 0);

  ASSERT_EQ(Program().Stop(), 0);
  StartProgramAgain();
  WaitForDeviceRead("mouse");
  Click("system_Op_tab");
  EXPECT_TRUE(Eventually([&] { return Pixels("polling_rate_option_1").Count(kAccent, 40) > 10; }));
  EXPECT_EQ(MousePollingIndex(mouse), 1);
}

}  // namespace
}  // namespace ostrel::acceptance
