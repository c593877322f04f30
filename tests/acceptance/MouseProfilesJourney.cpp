// The user changes the mouse's DPI and polling rate in one profile, adds a
// profile, goes back to the first and resets it: after every change of
// profile each control of the System tab shows the profile now active, and
// the mouse holds what the page shows.

#include <string>

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using MouseProfiles = Journey;

// A chosen radio button or ticked check shows the accent colour.
constexpr Rgb kAccent = 0x0099FF;

// Profile 0's onboard record: byte 11 the polling index, stage s's X steps
// at 14 + 9 s + 2 (little-endian; the DPI step is 50).
int MousePolling(devsim::SimulatedDevice& mouse) {
  return mouse.State().Read(devsim::MemoryArea::kMemory, 11, 1).at(0);
}
int MouseStageDpi(devsim::SimulatedDevice& mouse, int stage) {
  const auto bytes =
      mouse.State().Read(devsim::MemoryArea::kMemory, 14 + 9 * static_cast<std::size_t>(stage) + 2, 2);
  return (bytes.at(0) | (bytes.at(1) << 8)) * 50;
}

TEST_F(MouseProfiles, SwitchProfilesOnTheMouseAndCheckEveryControl) {
  Start({.devices = {"mouse"}});
  devsim::SimulatedDevice& mouse = Device("mouse");
  Click("system_Op_tab");
  WaitForControl("DPI_edit_1");

  // What the page, the onboard record and the pixels show for one profile.
  const auto expectShown = [&](const char* step, int stage1Dpi, int polling) {
    SCOPED_TRACE(step);
    EXPECT_TRUE(Eventually([&] { return Control("DPI_edit_1")->text == std::to_string(stage1Dpi); }))
        << "the edit shows " << Control("DPI_edit_1")->text;
    EXPECT_TRUE(Eventually([&] { return Control("DPI_slider_1")->value == stage1Dpi / 50; }));
    for (int i = 0; i < 5; ++i) {
      const std::string option = "polling_rate_option_" + std::to_string(i);
      EXPECT_TRUE(Eventually([&] { return Control(option)->selected == (i == polling); })) << option;
    }
    const std::string chosen = "polling_rate_option_" + std::to_string(polling);
    EXPECT_TRUE(Eventually([&] { return Pixels(chosen).Count(kAccent, 40) > 10; })) << chosen;
    EXPECT_TRUE(Eventually([&] { return MousePolling(mouse) == polling; }))
        << "the mouse polls at index " << MousePolling(mouse);
    EXPECT_TRUE(Eventually([&] { return MouseStageDpi(mouse, 1) == stage1Dpi; }))
        << "the mouse's stage 1 is " << MouseStageDpi(mouse, 1);
  };

  // A fresh profile is the mouse as it came: 800 DPI on stage 1, 1000 Hz.
  expectShown("first start", 800, 3);

  // profile1: 1000 DPI typed and taken with Enter, 250 Hz.
  Click("DPI_edit_1");
  Press("ctrl+a");
  Type("1000");
  Press("Return");
  Click("polling_rate_option_1");
  expectShown("profile1 changed", 1000, 1);

  // A new profile: its own values everywhere.
  Click("profile_fun_spread_btn");
  Click("device_add_btn");
  expectShown("profile added", 800, 3);
  // Stage 1 off and on again takes nothing from the profile before.
  Click("DPI_enable_check_1");
  EXPECT_TRUE(Eventually([&] { return Control("DPI_enable_check_1")->selected == false; }));
  Click("DPI_enable_check_1");
  EXPECT_TRUE(Eventually([&] { return Control("DPI_enable_check_1")->selected == true; }));
  expectShown("stage 1 ticked again", 800, 3);

  // Back to profile1 (the row above in the profile list).
  Wheel("device_profile_combo", 1);
  EXPECT_TRUE(Eventually([&] { return Control("device_profile_combo")->selection == 0; }));
  expectShown("back to profile1", 1000, 1);

  // Reset, confirmed: the defaults everywhere.
  Click("device_reset_btn");
  WaitForControl("confirm_btn");
  Click("confirm_btn");
  WaitForControlGone("confirm_btn");
  expectShown("profile1 reset", 800, 3);
}

}  // namespace
}  // namespace ostrel::acceptance
