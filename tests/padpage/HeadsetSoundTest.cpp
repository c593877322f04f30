// The headset page's sound half against the stand-in audio chip: what each
// operation sends (the chip's call log), what the page shows, and what the
// saved profile keeps; and what the page reads back from the chip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PadPageFixture.h"
#include "audio/AudioChipLibrary.h"
#include "audio/CMagicControlUI.h"
#include "audio/CVoice6533ControlUI.h"
#include "audio/EqPresetTable.h"
#include "platform/os/KnownFolders.h"
#include "platform/ui/CComboUI.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CSliderUI.h"
#include "platform/ui/UIEvents.h"
#include "profiles/CHs6533Profiledata.h"
#include "support/TestEnvironment.h"

namespace ostrel::test {
namespace {

using Strings = std::vector<std::string>;
using Gains = std::vector<int>;

// The stand-in chip's endpoint ids: the headphones and the microphone.
constexpr int kPlaybackId = 0x11;
constexpr int kMicrophoneId = 0x21;

struct ChipValue {
  int endpoint;
  const char* property;
  int channel;
  const char* value;
};

// Fixed curve types start at 1, so type t reads row t - 1 of kEqPresetTable; Preset(6) is row 5.
// There is no range check, so callers pass only table types.
Gains Preset(int type) {
  const auto& row = kEqPresetTable[static_cast<std::size_t>(type - 1)];
  return Gains(row.begin(), row.end());
}

// "write EQ_Slider1" + value, one string per write: "EQ_Slider1=7",
// "VolumeScalarControl[-1]=0.42"; a refused write is "NAME refused".
Strings WritesOf(const std::string& log) {
  // A log line starts with its direction and property name, and lines that are not writes are
  // skipped. Words starting with channel= and value= are picked by prefix, and the word after "->"
  // is the call's result. Any result other than "0", a missing one included, counts as refused. A
  // line such as "write EQ_Slider4 value=5 -> 0" becomes "EQ_Slider4=5", without brackets since it
  // has no channel.
  Strings writes;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string direction, name, word, channel, value, result;
    words >> direction >> name;
    if (direction != "write") continue;
    while (words >> word) {
      if (word.rfind("channel=", 0) == 0) channel = word.substr(8);
      if (word.rfind("value=", 0) == 0) value = word.substr(6);
      if (word == "->") words >> result;
    }
    if (result != "0") {
      writes.push_back(name + " refused");
    } else {
      writes.push_back(name + (channel.empty() ? "" : "[" + channel + "]") + "=" + value);
    }
  }
  return writes;
}

// Extends the page fixture with a chip call log in a file under the test root, so each test reads
// back exactly what the headset page sent.
class HeadsetSound : public PadPageTest {
 protected:
  void SetUp() override {
    PadPageTest::SetUp();
    logPath_ = TestRoot() / "chip.log";
    // Set before any page is built, so the chip the page starts writes its calls to this file. The
    // final 1 overwrites a value left by an earlier test.
    setenv("OSTREL_AUDIOCHIP_LOG", logPath_.c_str(), 1);
  }
  void TearDown() override {
    PadPageTest::TearDown();
    // Tests that inject faults leave OSTREL_AUDIOCHIP_FAULTS set, so it is cleared here to keep
    // the next test of the process clean.
    unsetenv("OSTREL_AUDIOCHIP_LOG");
    unsetenv("OSTREL_AUDIOCHIP_FAULTS");
  }

  // Values the chip holds before the page starts it (kept as a powered chip keeps them).
  void SetChip(const std::vector<ChipValue>& values) {
    // Starting values live in audiochip.txt under XDG_RUNTIME_DIR/ostrel. The file is opened for
    // appending, so two SetChip calls before Open both reach it.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(runtime, nullptr);
    const std::filesystem::path folder = std::filesystem::path(runtime) / "ostrel";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / "audiochip.txt", std::ios::app);
    for (const ChipValue& v : values)
      out << v.endpoint << '\t' << v.property << '\t' << v.channel << '\t' << v.value << '\n';
  }

  // The headset page with its profile loaded and the chip read; the call log emptied.
  void Open() {
    // BuildPage asserts inside a helper, so its fatal failure must be checked here before the page
    // is used. ReadDevice probes and reads the chip, and lighting threads are stopped so nothing
    // writes in the background. The log is emptied last, so each test sees only its own calls.
    BuildPage("headset");
    if (HasFatalFailure()) return;
    headset->ReadDevice();
    headset->StopLightingThreads();
    Pump();
    ClearChipLog();
    // Panel() and the tests dereference these panels without checks, so both must exist before any
    // test goes on.
    ASSERT_NE(headset->VoicePanel(), nullptr);
    ASSERT_NE(headset->MagicPanel(), nullptr);
  }

  std::string ChipLog() const { return ReadFileBytes(logPath_); }
  Strings ChipWrites() const { return WritesOf(ChipLog()); }
  // Opening with trunc empties the file, and the temporary stream closes it at once.
  void ClearChipLog() { std::ofstream(logPath_, std::ios::trunc); }

  // The profile as saved in its file.
  CHs6533Profiledata Saved() const {
    // Loads a separate profile object from the page's profile path, so checks see what reached the
    // file rather than the page's memory.
    CHs6533Profiledata saved;
    saved.LoadProfile(headset->HeadsetProfile().GetProfilePath());
    saved.ReadHeadsetSettings();
    return saved;
  }

  CVoice6533ControlUI& Panel() { return *headset->VoicePanel(); }
  Gains Sliders() {
    Gains gains;
    for (int i = 0; i < kEqBandCount; ++i) gains.push_back(Panel().GetBand(i));
    return gains;
  }

  // What the window does when the user acts on a control of the page.
  void Notify(const char* control, const char* type) {
    // Searches the whole page tree for a control with the given name, passed through the void*
    // argument. The message is handed straight to OnPageNotify, without going through the message
    // loop.
    CControlUI* sender = page->FindControl(
        [](CControlUI* c, void* name) { return c->GetName() == static_cast<const char*>(name) ? c : nullptr; },
        const_cast<char*>(control), UIFIND_ALL);
    ASSERT_NE(sender, nullptr) << control;
    TNotifyUI msg;
    msg.pSender = sender;
    msg.sType = type;
    headset->OnPageNotify(msg);
  }

  // Saves the sliders as custom curves named `names`, each with its own gains (i + 1 everywhere).
  void SaveCurves(const Strings& names) {
    // Each save must answer 1, a new curve. The assert stops the helper at the first name that was
    // refused or taken.
    for (std::size_t i = 0; i < names.size(); ++i) {
      for (int band = 0; band < kEqBandCount; ++band) Panel().SetBand(band, static_cast<int>(i) + 1);
      ASSERT_EQ(headset->SaveCustomEqAs(names[i]), 1) << names[i];
    }
  }

  std::filesystem::path logPath_;
};

// ---- Equaliser ----

TEST_F(HeadsetSound, FixedCurveIsSentBandByBandShownAndStoredOverTheOldGains) {
  Open();
  if (HasFatalFailure()) return;
  struct Case {
    int type;
    Gains gains;
  };
  // The gains are the preset rows for types 6, 1 and 12, one per band.
  const Case cases[] = {
      {6, {7, 14, -13, -6, -1, 8, 13, 7, 2, 6}},
      {1, {7, 11, 2, -3, -1, 4, 9, 12, 9, 5}},
      {12, {2, 1, -2, -4, -8, 4, 12, 16, 18, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Whatever the profile held for the curve is replaced.
    headset->HeadsetProfile().WriteEqBands(c.type, Gains(kEqBandCount, -9));
    ClearChipLog();
    ASSERT_TRUE(headset->SelectEqType(c.type));
    // The enable switch comes first, then EQ_Slider1 to EQ_Slider10 in band order with the
    // preset's gains. The -9 gains written to the profile must appear nowhere: not sent, not
    // shown, not saved.
    Strings expected{"Enable_EQ_GFX=1"};
    for (int i = 0; i < kEqBandCount; ++i)
      expected.push_back("EQ_Slider" + std::to_string(i + 1) + "=" + std::to_string(c.gains[i]));
    EXPECT_EQ(ChipWrites(), expected);
    EXPECT_EQ(Sliders(), c.gains);
    EXPECT_EQ(headset->EqBands(), c.gains);
    EXPECT_EQ(Panel().GetEqType(), c.type);
    EXPECT_FALSE(Panel().IsCustomAreaShown());
    CHs6533Profiledata saved = Saved();
    EXPECT_EQ(saved.GetHeadsetSettings().eqType, c.type);
    EXPECT_EQ(saved.ReadEqBands(c.type), c.gains);
  }
}

TEST_F(HeadsetSound, TypesOutsideTheTableDoNothing) {
  Open();
  if (HasFatalFailure()) return;
  const HeadsetSettings before = headset->SoundSettings();
  // 0 and -1 lie below the first fixed type, and 14 is past the custom type 13. For SetEqBand, 0
  // is swapped for band index 10, one past the ten bands. Every call must be refused, send nothing
  // and leave the settings unchanged.
  for (int type : {0, 14, -1}) {
    EXPECT_FALSE(headset->SelectEqType(type)) << type;
    EXPECT_FALSE(headset->SetEqBand(type == 0 ? 10 : type)) << type;
  }
  EXPECT_TRUE(ChipWrites().empty());
  EXPECT_EQ(headset->SoundSettings(), before);
}

// Moving band index 3 sends only EQ_Slider4, switches the page to the custom type with no curve
// selected (-1), and shows the custom area.
TEST_F(HeadsetSound, ShapingABandOfAFixedCurveSendsOnlyThatBandAndLeavesTheProfile) {
  Open();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(headset->SelectEqType(6));
  ClearChipLog();
  Panel().SetBand(3, 5);
  Notify("6533_eq_hz_slider_3", DUI_MSGTYPE_VALUECHANGED);
  EXPECT_EQ(ChipWrites(), Strings{"EQ_Slider4=5"});
  EXPECT_EQ(headset->SoundSettings().eqType, kEqTypeCustom);
  EXPECT_EQ(Panel().GetEqType(), kEqTypeCustom);
  EXPECT_EQ(Panel().SelectedCustomItem(), -1);
  EXPECT_TRUE(Panel().IsCustomAreaShown());
  // The slider shows its value; the band list and the profile wait for a save.
  EXPECT_EQ(headset->EqBands(), Preset(6));
  EXPECT_EQ(Saved().GetHeadsetSettings().eqType, 6);
}

TEST_F(HeadsetSound, CustomTypeWithoutACurveSendsNothing) {
  Open();
  if (HasFatalFailure()) return;
  // SetEqBandGain switches to the custom type without selecting a curve, so selecting the custom
  // type afterwards has no gains to send.
  ASSERT_TRUE(headset->SetEqBandGain(0, 2));  // now type 13, no curve selected
  ClearChipLog();
  EXPECT_TRUE(headset->SelectEqType(kEqTypeCustom));
  EXPECT_TRUE(ChipWrites().empty());
  EXPECT_TRUE(Panel().IsCustomAreaShown());
}

TEST_F(HeadsetSound, SavingCustomCurvesAnswersByNameSelectionAndCount) {
  Open();
  if (HasFatalFailure()) return;
  // With nothing selected and no name there is nothing to save over.
  EXPECT_EQ(headset->SaveCustomEqAs(""), -1);
  ClearChipLog();
  SaveCurves({"Mine"});
  struct Case {
    const char* name;
    int result;
  };
  // SaveCustomEqAs answers -1 when there is nothing to save, 0 when the name is taken and 1 when
  // it saved. Names compare without regard to case, so "MINE" and "mine" are taken. A trailing
  // space makes "Mine " a different name.
  const Case cases[] = {{"MINE", 0}, {"mine", 0}, {"Mine ", 1}, {"Other", 1}};
  for (const Case& c : cases) EXPECT_EQ(headset->SaveCustomEqAs(c.name), c.result) << c.name;
  EXPECT_EQ(headset->CustomEqNames(), (Strings{"Mine", "Mine ", "Other"}));
  // The last saved is selected, with its sliders' gains, and the edit emptied.
  EXPECT_EQ(Panel().SelectedCustomItem(), 2);
  EXPECT_EQ(Panel().GetCustomNameText(), "");
  CHs6533Profiledata saved = Saved();
  EXPECT_EQ(saved.ReadCustomEqNames(), (Strings{"Mine", "Mine ", "Other"}));
  EXPECT_EQ(saved.GetHeadsetSettings().customEqSelectIndex, 2);
  EXPECT_EQ(saved.ReadCustomEqBands(0), Gains(kEqBandCount, 1));
  // Saving sends nothing: the sliders already went to the chip.
  EXPECT_TRUE(ChipWrites().empty());

  // An empty name saves over the selected curve.
  Panel().SetBand(9, -7);
  // With an empty name and "Other" at index 2 selected, the save overwrites that curve. The count
  // stays 3, and only band 9 differs from the all-ones gains.
  EXPECT_EQ(headset->SaveCustomEqAs(""), 1);
  Gains over(kEqBandCount, 1);
  over[9] = -7;
  EXPECT_EQ(Saved().ReadCustomEqBands(2), over);
  EXPECT_EQ(Saved().ReadCustomEqNames().size(), 3u);
}

TEST_F(HeadsetSound, TheTwentyFirstCustomCurveIsRefused) {
  Open();
  if (HasFatalFailure()) return;
  Strings names;
  // Fills the list to kMaxCustomEq; the count checks below expect 20. The full answer of -1 then
  // wins even over a taken name, which would otherwise answer 0.
  for (int i = 1; i <= CZantroveHS6533Device::kMaxCustomEq; ++i) names.push_back("curve " + std::to_string(i));
  SaveCurves(names);
  EXPECT_EQ(headset->SaveCustomEqAs("one more"), -1);
  EXPECT_EQ(Panel().CustomItemCount(), 20);
  EXPECT_EQ(Saved().ReadCustomEqNames().size(), 20u);
  // A taken name at the limit is still refused as full.
  EXPECT_EQ(headset->SaveCustomEqAs("curve 1"), -1);
}

TEST_F(HeadsetSound, TakenNameClickedShowsTheMessage) {
  Open();
  if (HasFatalFailure()) return;
  SaveCurves({"Mine"});
  // "mINE" differs only in case from the saved "Mine", so the click shows kNameTakenText once
  // through the fixture's message sink.
  Panel().SetCustomNameText("mINE");
  Notify("hs_EQ_btn_save", DUI_MSGTYPE_CLICK);
  EXPECT_EQ(messages, Strings{CZantroveHS6533Device::kNameTakenText});
  Panel().SetCustomNameText("");
  Panel().SelectCustomItem(-1);
  // With no name and no selection the save answers -1, which shows no message, so the count stays
  // at one.
  Notify("hs_EQ_btn_save", DUI_MSGTYPE_CLICK);
  EXPECT_EQ(messages.size(), 1u) << "-1 shows nothing";
}

// Curve 0 is all ones from SaveCurves, so choosing it sends the enable switch and ten sliders at 1
// and saves index 0 as selected. Index 5 is past the two curves and is refused.
TEST_F(HeadsetSound, ChoosingACustomCurveSendsItsGains) {
  Open();
  if (HasFatalFailure()) return;
  SaveCurves({"low", "high"});
  ClearChipLog();
  ASSERT_TRUE(headset->SelectCustomEq(0));
  Strings expected{"Enable_EQ_GFX=1"};
  for (int i = 1; i <= kEqBandCount; ++i) expected.push_back("EQ_Slider" + std::to_string(i) + "=1");
  EXPECT_EQ(ChipWrites(), expected);
  EXPECT_EQ(Sliders(), Gains(kEqBandCount, 1));
  EXPECT_EQ(Saved().GetHeadsetSettings().customEqSelectIndex, 0);
  EXPECT_FALSE(headset->SelectCustomEq(5));
}

// Deleting the selected middle curve keeps "one" at gain 1 and "three" at gain 3 and selects index
// 0 in the panel and the profile. It sends nothing to the chip.
TEST_F(HeadsetSound, DeletingKeepsEveryOtherCurveWithItsOwnGains) {
  Open();
  if (HasFatalFailure()) return;
  SaveCurves({"one", "two", "three"});
  headset->SelectCustomEq(1);
  ClearChipLog();
  ASSERT_TRUE(headset->DeleteCustomEq());
  CHs6533Profiledata saved = Saved();
  EXPECT_EQ(saved.ReadCustomEqNames(), (Strings{"one", "three"}));
  EXPECT_EQ(saved.ReadCustomEqBands(0), Gains(kEqBandCount, 1));
  EXPECT_EQ(saved.ReadCustomEqBands(1), Gains(kEqBandCount, 3));
  // The first curve is selected and shown.
  EXPECT_EQ(Panel().SelectedCustomItem(), 0);
  EXPECT_EQ(saved.GetHeadsetSettings().customEqSelectIndex, 0);
  EXPECT_EQ(Sliders(), Gains(kEqBandCount, 1));
  EXPECT_TRUE(ChipWrites().empty());
}

// With the custom type active, deleting the last curve falls back to type 1. The sliders show the
// gains stored in the profile for type 1, not the preset row. Nothing is sent, and a second delete
// is refused.
TEST_F(HeadsetSound, DeletingTheOnlyCurveReturnsToTheFirstFixedCurveAsStored) {
  Open();
  if (HasFatalFailure()) return;
  const Gains storedType1{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  headset->HeadsetProfile().WriteEqBands(1, storedType1);
  SaveCurves({"only"});
  ASSERT_TRUE(headset->SelectEqType(kEqTypeCustom));
  ClearChipLog();
  ASSERT_TRUE(headset->DeleteCustomEq());
  EXPECT_EQ(headset->SoundSettings().eqType, 1);
  EXPECT_EQ(Panel().GetEqType(), 1);
  EXPECT_FALSE(Panel().IsCustomAreaShown());
  EXPECT_EQ(Sliders(), storedType1);
  CHs6533Profiledata saved = Saved();
  EXPECT_EQ(saved.GetHeadsetSettings().eqType, 1);
  EXPECT_TRUE(saved.ReadCustomEqNames().empty());
  EXPECT_TRUE(ChipWrites().empty());
  // Nothing left to delete.
  EXPECT_FALSE(headset->DeleteCustomEq());
}

// ---- Microphone, monitor and voice effect ----

struct LevelCase {
  // change runs one operation on the page. faults is the value given to OSTREL_AUDIOCHIP_FAULTS,
  // where "property:NAME" makes calls on that property fail. field points at the HeadsetSettings
  // member the operation stores.
  const char* name;
  bool (*change)(CZantroveHS6533Device&);
  const char* faults;
  Strings writes;
  std::int32_t HeadsetSettings::*field;
  int stored;  // the saved value; -1: the profile's value stays
};

// Levels are sent as a fraction of 100: 42 becomes 0.42 on channel -1, and 7 becomes 0.07 on
// channel 0. Muting the microphone stores micInSelect 0, and unmuting the monitor writes 0 and
// stores 1. In the refused cases the operation returns false and the profile's value stays.
const LevelCase kLevelCases[] = {
    {"MicMute", [](CZantroveHS6533Device& p) { return p.ToggleMicMute(); }, "", {"MuteControl=1"},
     &HeadsetSettings::micInSelect, 0},
    {"MonitorUnmute", [](CZantroveHS6533Device& p) { return p.ToggleMonitorMute(); }, "", {"AAMuteControl=0"},
     &HeadsetSettings::micMonitorSelect, 1},
    {"MicLevel", [](CZantroveHS6533Device& p) { return p.SetMicVolume(42); }, "", {"VolumeScalarControl[-1]=0.42"},
     &HeadsetSettings::micInValue, 42},
    {"MonitorLevel", [](CZantroveHS6533Device& p) { return p.SetMonitorVolume(7); }, "",
     {"AAVolumeScalarControl[0]=0.07"}, &HeadsetSettings::micMonitorValue, 7},
    {"MicMuteRefused", [](CZantroveHS6533Device& p) { return p.ToggleMicMute(); }, "property:MuteControl",
     {"MuteControl refused"}, &HeadsetSettings::micInSelect, -1},
    {"MonitorLevelRefused", [](CZantroveHS6533Device& p) { return p.SetMonitorVolume(7); },
     "property:AAVolumeScalarControl", {"AAVolumeScalarControl refused"}, &HeadsetSettings::micMonitorValue, -1},
};

// Lets gtest print a case by its name when reporting it.
void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.name; }

class HeadsetLevels : public HeadsetSound, public ::testing::WithParamInterface<LevelCase> {};

// Faults are set before Open so the chip starts with them. A non-negative stored value means the
// operation must succeed and store it; otherwise the field must equal what the profile held
// before.
TEST_P(HeadsetLevels, GoToTheChipAndAreStoredUnlessRefused) {
  const LevelCase& c = GetParam();
  setenv("OSTREL_AUDIOCHIP_FAULTS", c.faults, 1);
  Open();
  if (HasFatalFailure()) return;
  const int before = Saved().GetHeadsetSettings().*c.field;
  EXPECT_EQ(c.change(*headset), c.stored >= 0);
  EXPECT_EQ(ChipWrites(), c.writes);
  EXPECT_EQ(Saved().GetHeadsetSettings().*c.field, c.stored >= 0 ? c.stored : before);
}

// Test names come from the case names, so each must be unique and usable as a gtest name.
INSTANTIATE_TEST_SUITE_P(Cases, HeadsetLevels, ::testing::ValuesIn(kLevelCases),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

TEST_F(HeadsetSound, SwitchesAndSlidersOfThePanelRunTheOperations) {
  Open();
  if (HasFatalFailure()) return;
  // The default chip: microphone on, monitor muted.
  ASSERT_FALSE(headset->IsMicMuted());
  ASSERT_TRUE(headset->IsMonitorMuted());
  As<CSliderUI>(page->FindControl(
                    [](CControlUI* c, void*) { return c->GetName() == "6533_MicIn_slider" ? c : nullptr; },
                    nullptr, UIFIND_ALL),
                "Slider")
      ->SetValue(33);
  // The moving-thumb message only updates the value label; the later VALUECHANGED sends the level.
  // The monitor option then sends its unmute, and both values are saved.
  Notify("6533_MicIn_slider", "movevaluechanged");
  EXPECT_TRUE(ChipWrites().empty()) << "a moving thumb sends nothing";
  CControlUI* label = page->FindControl(
      [](CControlUI* c, void*) { return c->GetName() == "6533_MicIn_value" ? c : nullptr; }, nullptr, UIFIND_ALL);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText().str(), "33") << "the value label follows the thumb";
  Notify("6533_MicIn_slider", DUI_MSGTYPE_VALUECHANGED);
  Notify("6533_MicMoniter_option", DUI_MSGTYPE_SELECTCHANGED);
  EXPECT_EQ(ChipWrites(), (Strings{"VolumeScalarControl[-1]=0.33", "AAMuteControl=0"}));
  EXPECT_FALSE(headset->IsMonitorMuted());
  const HeadsetSettings saved = Saved().GetHeadsetSettings();
  EXPECT_EQ(saved.micInValue, 33);
  EXPECT_EQ(saved.micMonitorSelect, 1);
}

// Enabling the effect shows the voices area. Voice 3 sends the effect switch, the echo switch off
// and selection 2, one less than the page's voice number. Voices 0 and 5 are refused and send
// nothing. Disabling writes only the effect switch off and stores 0.
TEST_F(HeadsetSound, VoiceEffectIsSentShownAndStored) {
  Open();
  if (HasFatalFailure()) return;
  headset->SetMagicVoiceEnabled(true);
  EXPECT_TRUE(headset->MagicPanel()->IsVoicesAreaShown());
  EXPECT_TRUE(headset->SelectMagicVoice(3));
  EXPECT_FALSE(headset->SelectMagicVoice(0));
  EXPECT_FALSE(headset->SelectMagicVoice(5));
  EXPECT_EQ(ChipWrites(), (Strings{"Enable_MAGICVOICE=1", "Enable_MICECHO=0", "MagicVoice_Selection=2"}));
  EXPECT_EQ(headset->MagicPanel()->GetVoice(), 3);
  HeadsetSettings saved = Saved().GetHeadsetSettings();
  EXPECT_EQ(saved.magicEnable, 1);
  EXPECT_EQ(saved.magicType, 3);

  ClearChipLog();
  headset->SetMagicVoiceEnabled(false);
  EXPECT_FALSE(headset->MagicPanel()->IsVoicesAreaShown());
  EXPECT_EQ(ChipWrites(), Strings{"Enable_MAGICVOICE=0"});
  EXPECT_EQ(Saved().GetHeadsetSettings().magicEnable, 0);
}

// ---- Reading the chip ----

// The default profile: voice 1, the flat curve, microphone on at 80, monitor off at 50.
constexpr HeadsetSettings kDefaultSound{0, 1, 5, 0, 1, 80, 0, 50};

// Copies the defaults and applies change when one is given, so each read case states only what
// differs.
HeadsetSettings DefaultWith(void (*change)(HeadsetSettings&)) {
  HeadsetSettings s = kDefaultSound;
  if (change) change(s);
  return s;
}

// The values each case puts into the chip, and the settings the page must then hold.
struct ReadCase {
  const char* name;
  std::vector<ChipValue> chip;  // beside the default profile's levels
  const char* faults;
  HeadsetSettings expected;
};

// Levels are read as fractions and scaled to whole numbers: 0.29 gives 28 and 0.57 gives 56. A
// chip selection of 2 is voice 3, while 7 leaves the default voice. With the voice effect faulted
// its switch is ignored. Without GetAAMaxVol the monitor values stay default, but MuteControl 1
// still sets micInSelect 0.
const ReadCase kReadCases[] = {
    {"LevelsAreRealNumbers",
     {{kMicrophoneId, "VolumeScalarControl", 0, "0.29"},
      {kMicrophoneId, "AAVolumeScalarControl", 0, "0.57"},
      {kMicrophoneId, "AAMuteControl", 0, "0"}},
     "",
     DefaultWith([](HeadsetSettings& s) {
       s.micInValue = 28;  // 0.29 as a 32-bit float is just below it
       s.micMonitorValue = 56;
       s.micMonitorSelect = 1;
     })},
    {"VoiceThreeAndTheEffectOn",
     {{kMicrophoneId, "MagicVoice_Selection", 0, "2"}, {kMicrophoneId, "Enable_MAGICVOICE", 0, "1"}},
     "",
     DefaultWith([](HeadsetSettings& s) {
       s.magicType = 3;
       s.magicEnable = 1;
     })},
    {"VoiceOutOfRangeChangesNothing", {{kMicrophoneId, "MagicVoice_Selection", 0, "7"}}, "", kDefaultSound},
    {"WithoutTheVoiceEffectItsSwitchIsNotTaken", {{kMicrophoneId, "Enable_MAGICVOICE", 0, "1"}}, "no-voice-effect",
     kDefaultSound},
    {"WithoutAMonitorMaximumTheMonitorIsNotRead",
     {{kMicrophoneId, "AAVolumeScalarControl", 0, "0.1"},
      {kMicrophoneId, "AAMuteControl", 0, "0"},
      {kMicrophoneId, "MuteControl", 0, "1"}},
     "property:GetAAMaxVol", DefaultWith([](HeadsetSettings& s) { s.micInSelect = 0; })},
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class HeadsetChipRead : public HeadsetSound, public ::testing::WithParamInterface<ReadCase> {};

// The page's settings and both panels must follow the chip, while the profile file keeps the
// defaults, so reading the chip saves nothing.
TEST_P(HeadsetChipRead, GoesIntoThePageAndItsPanelsNotTheProfile) {
  const ReadCase& c = GetParam();
  setenv("OSTREL_AUDIOCHIP_FAULTS", c.faults, 1);
  // The default profile's levels, unless the case says otherwise.
  SetChip({{kMicrophoneId, "VolumeScalarControl", 0, "0.8"}, {kMicrophoneId, "AAVolumeScalarControl", 0, "0.5"}});
  SetChip(c.chip);
  Open();
  if (HasFatalFailure()) return;
  EXPECT_EQ(headset->SoundSettings(), c.expected);
  EXPECT_EQ(Panel().GetMicLevel(), c.expected.micInValue);
  EXPECT_EQ(Panel().GetMonitorLevel(), c.expected.micMonitorValue);
  EXPECT_EQ(headset->MagicPanel()->GetVoice(), c.expected.magicType);
  EXPECT_EQ(headset->MagicPanel()->IsEnabled(), c.expected.magicEnable != 0);
  EXPECT_EQ(headset->HeadsetProfile().ReadHeadsetSettings(), kDefaultSound);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadsetChipRead, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST_F(HeadsetSound, ProbeReadsEveryPropertyInOrderAndWritesOnlyWhatItCannotRead) {
  // Faults make reads of RFX_ROOMSIZE and AAVolumeControl fail. The expected order shows the probe
  // writing each of them right after its failed read and writing nothing else.
  setenv("OSTREL_AUDIOCHIP_FAULTS", "property:RFX_ROOMSIZE,property:AAVolumeControl", 1);
  BuildPage("headset");
  if (HasFatalFailure()) return;
  // The page's start: the probe, then the state read.
  Strings calls;
  std::istringstream lines(ChipLog());
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string direction, name;
    words >> direction >> name;
    // GetSupportFeature calls are left out; the comparison covers only property reads and writes.
    if (name == "GetSupportFeature") continue;
    calls.push_back(direction + " " + name);
  }
  Strings expected{"read VirtualSurroundEffectControl", "read Enable_ENC_LFX", "read VolumeControl",
                   "read Enable_EQ_GFX"};
  for (int i = 1; i <= kEqBandCount; ++i) expected.push_back("read EQ_Slider" + std::to_string(i));
  for (const char* name : {"read Enable_RFX_GFX", "read RFX_ENVIRONMENT", "read RFX_ROOMSIZE", "write RFX_ROOMSIZE",
                           "read MuteControl", "read VolumeScalarControl", "read AAVolumeControl",
                           "write AAVolumeControl", "read AAMuteControl", "read AAVolumeScalarControl",
                           "read Enable_MAGICVOICE", "read MagicVoice_Selection",
                           // the state read
                           "read MuteControl", "read VolumeScalarControl", "read GetAAMaxVol", "read AAMuteControl",
                           "read AAVolumeScalarControl", "read Enable_MAGICVOICE", "read MagicVoice_Selection"})
    expected.push_back(name);
  EXPECT_EQ(calls, expected);
}

// Every operation must still answer success and save to the profile while the log stays empty. The
// saved settings are the values set above, and the sliders show preset 6.
TEST_F(HeadsetSound, WithoutTheLibraryEveryControlWorksAndIsStoredWithNothingSent) {
  // The library stays loaded for the process's life once a page loaded it.
  if (AudioChipLibrary::Process().IsLoaded()) GTEST_SKIP() << "an earlier test of this process loaded the library";
  TempDir folder;
  // The temporary program folder links only DefaultData, so the default profile is found but the
  // audio chip library is not.
  std::filesystem::create_directory_symlink(OSTREL_PADPAGE_APP_DIR "DefaultData", folder.path() / "DefaultData");
  SetProgramFolderOverride(folder.path().string() + "/");
  Open();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(headset->SelectEqType(6));
  EXPECT_TRUE(headset->ToggleMicMute());
  EXPECT_TRUE(headset->SetMicVolume(12));
  EXPECT_TRUE(headset->SetMonitorVolume(34));
  EXPECT_TRUE(headset->ToggleMonitorMute());
  headset->SetMagicVoiceEnabled(true);
  EXPECT_TRUE(headset->SelectMagicVoice(2));
  EXPECT_EQ(headset->SaveCustomEqAs("mine"), 1);
  EXPECT_EQ(ChipLog(), "");
  const HeadsetSettings saved = Saved().GetHeadsetSettings();
  EXPECT_EQ(saved, (HeadsetSettings{1, 2, 6, 0, 0, 12, 0, 34}));
  EXPECT_EQ(Sliders(), Preset(6));
}

}  // namespace
}  // namespace ostrel::test
