// The user colours single keys of the keyboard (effect 20) with the files
// the program ships: picks a colour group, fills and clears it, colours a
// key by a click and a row of keys by a rubber band. The keyboard's LED bank
// and the profile keep what the user did.

#include <json/json.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using KeyColours = Journey;

constexpr int kCustomColoursEffect = 20;

Json::Value ReadJsonFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::string errors;
  if (!in || !Json::parseFromStream(builder, in, &value, &errors)) return Json::Value();
  return value;
}

// LED `led` of the keyboard's LED bank (three bytes an LED).
std::vector<std::uint8_t> Led(devsim::SimulatedDevice& keyboard, int led) {
  return keyboard.State().Read(devsim::MemoryArea::kLedBank, static_cast<std::size_t>(led) * 3, 3);
}

TEST_F(KeyColours, ColourKeysByGroupClickAndRubberBand) {
  Start({.devices = {"keyboard"}});
  devsim::SimulatedDevice& keyboard = Device("keyboard");
  Click("deng_Op_tab");
  WaitForControl("light_combo_modeSelect");

  // Effect 20, one wheel notch at a time over the effect combo.
  for (int notch = 0; notch < 40 && Control("light_combo_modeSelect")->selection != kCustomColoursEffect;
       ++notch) {
    const int before = Control("light_combo_modeSelect")->selection.value_or(-1);
    Wheel("light_combo_modeSelect", before < kCustomColoursEffect ? -1 : 1);
    // A notch the window missed is simply given again.
    Eventually([&] { return Control("light_combo_modeSelect")->selection != before; }, std::chrono::seconds(3));
  }
  ASSERT_EQ(Control("light_combo_modeSelect")->selection, kCustomColoursEffect);

  // The shipped groups are there; the profile's group 1 is chosen.
  WaitForControl("light_combo_custommodeSelect");
  EXPECT_TRUE(Eventually([&] {
    const auto groups = Control("light_combo_custommodeSelect");
    return groups && groups->selection == 0 && !groups->text.empty();
  }));
  WaitForControl("custom_bright_color_btn");
  WaitForControl("custom_off_color_btn");

  // The group's keys as the profile keeps them.
  const auto groupRed = [&](int key) {
    for (const auto& entry : std::filesystem::directory_iterator(AppDataFolder() / "keyboard")) {
      const Json::Value section = ReadJsonFile(entry.path())["Device"][0];
      if (section.isMember("CustomLightMode"))
        return section["CustomLightMode"]["LightColorInfo"][0][key]["Red"].asInt();
    }
    return -1;
  };

  Click("custom_off_color_btn");
  for (int key : {0, 60, 120}) {
    EXPECT_TRUE(Eventually([&] { return groupRed(key) == 0; })) << "key " << key;
    EXPECT_TRUE(Eventually([&] { return Led(keyboard, key)[0] == 0; })) << "LED " << key;
  }
  Click("custom_bright_color_btn");
  for (int key : {0, 60, 120}) {
    EXPECT_TRUE(Eventually([&] { return groupRed(key) == 255; })) << "key " << key;
    EXPECT_TRUE(Eventually([&] { return Led(keyboard, key)[0] == 255; })) << "LED " << key;
  }
  Click("custom_off_color_btn");
  EXPECT_TRUE(Eventually([&] { return groupRed(60) == 0; }));

  // One key by a click.
  Click("key_5");
  EXPECT_TRUE(Eventually([&] { return groupRed(5) == 255 && Led(keyboard, 5)[0] == 255; }));
  EXPECT_EQ(groupRed(4), 0);

  // A rubber band from just before key 22 to the middle of key 24.
  const ScreenRect first = OnScreen("key_22");
  const ScreenRect last = OnScreen("key_24");
  Screen().Drag(first.x - 2, first.y + 2, last.CentreX(), last.CentreY());
  for (int key : {22, 23, 24})
    EXPECT_TRUE(Eventually([&] { return groupRed(key) == 255 && Led(keyboard, key)[0] == 255; }))
        << "key " << key;
  EXPECT_EQ(groupRed(21), 0);
  EXPECT_EQ(groupRed(25), 0);
}

}  // namespace
}  // namespace ostrel::acceptance
