// The mouse pad and the headset beside the keyboard and mouse: with their ids
// in the user's devices.json a user sees four devices, and the pad's
// lighting reaches the pad, its profile and its picture.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using namespace std::chrono_literals;

class FourDevices : public Journey {
 protected:
  // The devices the strip shows.
  std::size_t StripCount() {
    std::optional<ShownWindow> main = MainWindow();
    return main ? main->Find("device_select_layout/device_select").size() : 0;
  }
};

TEST_F(FourDevices, AUserSeesFourDevicesAndChangesThePadsLighting) {
  Start({.devices = {"keyboard", "mouse", "mousepad", "headset"}});
  EXPECT_EQ(StripCount(), 4u);

  // The strip lists the models in catalogue order: mouse, keyboard, pad, headset.
  Click("device_select_layout/device_select#3");
  WaitForControl("hs6533_page/hs6533_device_key_light");
  EXPECT_TRUE(Pixels("hs6533_page/hs6533_device_key_light").HasDetailBeyond({0x1C1F24, 0x14161A}));

  Click("device_select_layout/device_select#2");
  WaitForControl("mousepad_page/mousepad_device_key_light");
  Click("mousepad_page/deng_Op_tab");
  devsim::SimulatedDevice& pad = Device("mousepad");
  // The pad starts with the spectrum; the user picks the static light, then cyan.
  constexpr int kStatic = 3;
  const char* const kEffect = "mousepad_page/light_combo_modeSelect";
  WaitForControl(kEffect);
  Click(kEffect);
  for (int i = 0; i < 8 && Control(kEffect)->selection < kStatic; ++i) {
    const std::optional<int> at = Control(kEffect)->selection;
    Press("Down");
    Eventually([&] { return Control(kEffect)->selection != at; }, 5000ms);
  }
  Press("Return");
  ASSERT_EQ(Control(kEffect)->selection, kStatic);
  if (WaitForControl("mousepad_page/deng_7color_check").selected.value_or(false))
    Click("mousepad_page/deng_7color_check");
  Click("mousepad_page/color_option_5");
  // The pad's record (profile 0 at address 0): the colour in bytes 6-8, the
  // colour wheel off.
  EXPECT_TRUE(Eventually([&] {
    const std::vector<std::uint8_t> record = pad.State().Read(devsim::MemoryArea::kMemory, 0, 21);
    return record.size() == 21 && record[1] == kStatic && record[5] == 0 && record[6] == 0x00 &&
           record[7] == 0xFF && record[8] == 0xFF;
  })) << "the pad did not take the colour";
  // The picture's lights show it.
  EXPECT_TRUE(Eventually([&] { return Pixels("mousepad_page/light_0").Count(0x00FFFF, 60) > 10; }))
      << "the pad's picture does not show the colour";
  // And the profile file keeps it.
  EXPECT_TRUE(Eventually([&] {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(AppDataFolder() / "MousePad")) {
      if (entry.path().extension() != ".Json") continue;
      std::ifstream in(entry.path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (text.find("\"Green\" : 255") != std::string::npos && text.find("\"MultiColor\" : 0") != std::string::npos)
        return true;
    }
    return false;
  })) << "the pad's profile does not keep the colour";
}

TEST_F(FourDevices, WithoutTheirIdsThePadAndHeadsetStayHidden) {
  Start({.devices = {"mouse", "mousepad", "headset"}, .waitForDevices = false, .deviceSupportFile = false});
  ASSERT_TRUE(Eventually([&] { return StripCount() == 1; }));
  EXPECT_TRUE(Throughout([&] { return StripCount() == 1; }, 1500ms));
}

TEST_F(FourDevices, ThePadLeavesAndComesBack) {
  Start({.devices = {"mouse", "mousepad"}});
  Unplug("mousepad");
  ASSERT_TRUE(Eventually([&] { return StripCount() == 1; })) << "the pad is still listed";
  Replug("mousepad");
  ASSERT_TRUE(Eventually([&] { return StripCount() == 2; })) << "the pad did not come back";
  WaitForDeviceRead("mousepad");
}

}  // namespace
}  // namespace ostrel::acceptance
