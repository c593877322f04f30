// On the headset's sound tab the user sets the microphone level and mutes
// its monitor: the slider shows its value, the audio chip holds both, the
// profile keeps the user's choice, and after the program is started again
// the page shows what the chip holds. And the user picks an equaliser curve,
// shapes a band of it and keeps the result under a name; a name already
// taken in other letters is refused with a message.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using namespace std::chrono_literals;

// A switch that is on shows its box in the accent colour.
constexpr Rgb kAccent = 0x0099FF;
// The stand-in chip's microphone and headphones endpoints.
constexpr int kMicrophoneId = 0x21;
constexpr int kPlaybackId = 0x11;

std::filesystem::path ChipStateFile() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return std::filesystem::path(runtime ? runtime : "/nonexistent") / "ostrel" / "audiochip.txt";
}

// The value the chip keeps for a property of an endpoint (channel 0), as text.
std::optional<std::string> ChipValue(const std::string& property, int endpoint = kMicrophoneId) {
  std::ifstream in(ChipStateFile());
  std::string line;
  const std::string key = std::to_string(endpoint) + "\t" + property + "\t0\t";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return std::nullopt;
}

// The headset's profile files' text.
std::string HeadsetProfiles(const std::filesystem::path& appData) {
  std::string all;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(appData / "HD", error)) {
    if (entry.path().extension() != ".Json") continue;
    std::ifstream in(entry.path());
    all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class HeadsetSoundPage : public Journey {
 protected:
  // The sound tab, scrolled down to the microphone and its monitor (the
  // wheel turns over the band names, where no slider takes it).
  void OpenMicrophoneSettings() {
    Click("hs6533_page/6533_voice_Op_tab");
    WaitForControl("hs6533_voice_scroll");
    ASSERT_TRUE(ScrollIntoView("hs6533_voice_scroll", 0.06, 0.5, "6533_MicMoniter_slider", -1));
    WaitForControl("6533_MicIn_slider");
  }
};

TEST_F(HeadsetSoundPage, MicrophoneLevelAndMonitorMuteReachTheChipAndComeBack) {
  // The chip was left with its monitor on.
  std::filesystem::create_directories(ChipStateFile().parent_path());
  std::ofstream(ChipStateFile()) << kMicrophoneId << "\tAAMuteControl\t0\t0\n";
  Start({.devices = {"headset"}});
  OpenMicrophoneSettings();
  if (HasFatalFailure()) return;
  // The chip's own level (0.75) and the monitor on, as the page read them.
  EXPECT_TRUE(Eventually([&] { return Control("6533_MicIn_slider")->value == 75; }));
  EXPECT_TRUE(Eventually([&] { return Pixels("6533_MicMoniter_option").Count(kAccent, 40) > 10; }))
      << "the monitor switch does not show on";

  // The user clicks a third of the way along the microphone slider.
  ClickAt("6533_MicIn_slider", 0.3, 0.5);
  ASSERT_TRUE(Eventually([&] {
    const std::optional<int> v = Control("6533_MicIn_slider")->value;
    return v && *v > 10 && *v < 50;
  })) << "the slider did not move";
  const int level = *Control("6533_MicIn_slider")->value;
  Note("microphone level " + std::to_string(level));
  // Its label shows the value.
  WaitForText("6533_MicIn_value", std::to_string(level));
  EXPECT_TRUE(Pixels("6533_MicIn_value").HasDetailBeyond({0x1C1F24}));
  // The profile takes the level with the rest of the page's sound state
  // (the monitor on, as read from the chip).
  const std::string chosenLevel = "\"MicInValue\" : " + std::to_string(level);
  EXPECT_TRUE(Eventually([&] {
    const std::string profiles = HeadsetProfiles(AppDataFolder());
    return Contains(profiles, chosenLevel) && Contains(profiles, "\"MicMoniterSelect\" : 1");
  })) << "the profile does not keep the level";

  // Then mutes the monitor.
  Click("6533_MicMoniter_option");
  EXPECT_TRUE(Eventually([&] { return Pixels("6533_MicMoniter_option").Count(kAccent, 40) == 0; }))
      << "the monitor switch still shows on";

  // The chip holds both.
  EXPECT_TRUE(Eventually([&] {
    const std::optional<std::string> chipLevel = ChipValue("VolumeScalarControl");
    return chipLevel && std::abs(std::stod(*chipLevel) * 100 - level) < 0.01;
  })) << "the chip's microphone level is " << ChipValue("VolumeScalarControl").value_or("missing");
  EXPECT_TRUE(Eventually([&] { return ChipValue("AAMuteControl") == "1"; })) << "the chip's monitor is not muted";
  // The profile keeps the user's choice.
  EXPECT_TRUE(Eventually([&] {
    const std::string profiles = HeadsetProfiles(AppDataFolder());
    return Contains(profiles, chosenLevel) && Contains(profiles, "\"MicMoniterSelect\" : 0");
  })) << "the profile does not keep the level and the mute";

  ASSERT_EQ(Program().Stop(), 0);
  StartProgramAgain();
  WaitForDeviceRead("headset");
  OpenMicrophoneSettings();
  if (HasFatalFailure()) return;
  // The page shows what the chip holds: the level it keeps as a real number
  // (shown as that number times 100, truncated, so within one of the
  // user's), and the monitor muted.
  const double kept = std::stod(ChipValue("VolumeScalarControl").value_or("0"));
  const int shown = static_cast<int>(static_cast<double>(static_cast<float>(kept)) * 100.0);
  EXPECT_LE(std::abs(shown - level), 1);
  EXPECT_TRUE(Eventually([&] { return Control("6533_MicIn_slider")->value == shown; }))
      << "the slider shows " << Control("6533_MicIn_slider")->value.value_or(-1) << ", the chip holds " << kept;
  WaitForText("6533_MicIn_value", std::to_string(shown));
  EXPECT_TRUE(Eventually([&] { return Pixels("6533_MicMoniter_option").Count(kAccent, 40) == 0; }))
      << "the monitor switch shows on after the restart";
  EXPECT_EQ(ChipValue("AAMuteControl"), "1");
  // The profile still holds the user's choice.
  const std::string profiles = HeadsetProfiles(AppDataFolder());
  EXPECT_TRUE(Contains(profiles, chosenLevel));
  EXPECT_TRUE(Contains(profiles, "\"MicMoniterSelect\" : 0"));
}

TEST_F(HeadsetSoundPage, AUserPicksACurveShapesItAndKeepsItUnderAName) {
  Start({.devices = {"headset"}});
  Click("hs6533_page/6533_voice_Op_tab");
  WaitForControl("6533_eq_option_6");
  Click("6533_eq_option_6");
  EXPECT_TRUE(Eventually([&] { return Pixels("6533_eq_option_6").Count(kAccent, 40) > 10; }));
  // The chip plays the curve: its ten gains, the equaliser on.
  EXPECT_TRUE(Eventually([&] {
    return ChipValue("Enable_EQ_GFX", kPlaybackId) == "1" && ChipValue("EQ_Slider1", kPlaybackId) == "7" &&
           ChipValue("EQ_Slider3", kPlaybackId) == "-13" && ChipValue("EQ_Slider10", kPlaybackId) == "6";
  })) << "the chip does not play the curve";
  WaitForText("6533_eq_hz_value_1", "14");

  // The user raises the lowest band near its top: the curve becomes the
  // user's own, and only that band goes to the chip.
  ClickAt("6533_eq_hz_slider_0", 0.9, 0.5);
  ASSERT_TRUE(Eventually([&] { return Control("6533_eq_hz_slider_0")->value > 7; })) << "the band did not move";
  const int gain = *Control("6533_eq_hz_slider_0")->value;
  WaitForText("6533_eq_hz_value_0", std::to_string(gain));
  EXPECT_TRUE(Eventually([&] { return ChipValue("EQ_Slider1", kPlaybackId) == std::to_string(gain); }));
  EXPECT_EQ(ChipValue("EQ_Slider2", kPlaybackId), "14");
  EXPECT_TRUE(Eventually([&] { return Pixels("6533_eq_option_13").Count(kAccent, 40) > 10; }));

  // Keeps it as "Mine".
  Click(WaitForControl("custom_eq_name_edit").name);
  Type("Mine");
  Click("hs_EQ_btn_save");
  WaitForText("custom_eq_name_combo", "Mine");
  EXPECT_TRUE(Eventually([&] {
    const std::string profiles = HeadsetProfiles(AppDataFolder());
    return Contains(profiles, "\"Name\" : \"Mine\"") && Contains(profiles, "\"value\" : " + std::to_string(gain));
  })) << "the profile does not keep the curve";

  // The same name in capitals is refused with the message.
  Click("custom_eq_name_edit");
  Type("MINE");
  Click("hs_EQ_btn_save");
  ASSERT_TRUE(Eventually([&] { return Shown().WindowOfClass("MsgWnd") != nullptr; })) << "no message";
  WaitForText("MessageText", "The name is empty or already in use. Please enter another one.");
  Click("confirm_btn");
  EXPECT_TRUE(Eventually([&] { return Shown().WindowOfClass("MsgWnd") == nullptr; }));
  EXPECT_FALSE(Contains(HeadsetProfiles(AppDataFolder()), "\"MINE\""));
}

}  // namespace
}  // namespace ostrel::acceptance
