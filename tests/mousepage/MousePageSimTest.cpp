// The mouse page end to end: the page built from the skin, notifications
// through the main window's routing tables, a simulated mouse (wired or on
// the receiver) and the profile file on disk.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <ostream>

#include "MousePageFixture.h"
#include "controls/CDeviceKeyButtonUI.h"
#include "devices/CKeySetControlUI.h"
#include "devices/FactoryKeyTable.h"
#include "devices/KeyAssignment.h"
#include "devices/KeyPanelBinding.h"
#include "devsim/MacroArea.h"
#include "lighting/CLightControlUI.h"
#include "macros/MacroEvent.h"
#include "platform/ui/CCheckBoxUI.h"
#include "platform/ui/CComboUI.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/CEditUI.h"
#include "platform/ui/CHeadlessBackend.h"
#include "platform/ui/CListUI.h"
#include "platform/ui/CMessageLoop.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CSliderUI.h"
#include "platform/ui/WindowApi.h"
#include "profiles/CDeviceProfileUI.h"
#include "profiles/JsonFileUtil.h"
#include "shell/MainWndProfileHost.h"

namespace ostrel::test {
namespace {

// These are the command IDs found at byte 3 of each frame; tests compare frame sequences by them.
constexpr std::uint8_t kBeginConfig = 1, kEndConfig = 2, kWriteMemory = 6, kWriteKeyMap = 9,
                       kQueryLink = 0xAA;

// Takes the first entry of the file's "Device" array.
Json::Value DeviceSection(const std::string& text) { return JsonFileUtil::ParseJson(text)["Device"][0]; }

// The file stores stage DPI as steps, not DPI, which is why the tests compare it with step counts.
int StoredStageX(const std::string& file, int stage) {
  return DeviceSection(file)["DPIStages"]["StageDPIs"][stage]["StageDPIX"].asInt();
}

std::vector<std::uint8_t> CommandIds(const std::vector<devsim::Frame>& frames) {
  std::vector<std::uint8_t> ids;
  for (const auto& f : frames) ids.push_back(f[3]);
  return ids;
}

TEST_F(MousePageTest, TheLayoutGivesThePageItsTenKeysSixLightsAndPanels) {
  // Only the page is built here; BuildPage's pump has already placed the keys, so their widths can
  // be checked.
  BuildPage(kDeviceMouse);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(page->KeyButtons().size(), kMouseKeyCount);
  for (std::size_t i = 0; i < kMouseKeyCount; ++i) {
    ASSERT_NE(page->KeyButtons()[i], nullptr) << "key " << i;
    // Every key sits on the picture with room to click it.
    const RECT r = page->KeyButtons()[i]->GetPos();
    EXPECT_GE(r.right - r.left, 12) << "key " << i;
  }
  ASSERT_EQ(page->LedButtons().size(), 6u);
  for (auto* led : page->LedButtons()) EXPECT_NE(led, nullptr);
  EXPECT_NE(page->KeyPanel().Panel(), nullptr);
  EXPECT_NE(Find("MacroControlItem"), nullptr);
  EXPECT_NE(Find("ShootControlItem"), nullptr);
  EXPECT_NE(Find("DeviceProfileItem"), nullptr);
  EXPECT_NE(Find("LightControlItem"), nullptr);
}

// ---- A fresh profile ----

// The default profile is the mouse as it leaves the factory: what the page
// shows, and writes at the first change, is what the mouse already holds,
// except the screen size, which is the host's own.
void ExpectThePageShowsWhatTheMouseHolds(CZantroveMouseDevice& page, const std::vector<std::uint8_t>& device) {
  // Every byte from 1 to the end must match, except bytes 60 to 63, which hold the host's screen
  // size. Byte 0 is not compared.
  const auto record = page.BuildRecord();
  for (std::size_t i = 1; i < record.size(); ++i) {
    if (i >= 60 && i <= 63) continue;
    EXPECT_EQ(record[i], device[i]) << "record byte " << i;
  }
  // Exactly one polling option is selected: the one whose index equals record byte 11.
  for (int option = 0; option < CZantroveMouseDevice::kPollingRateCount; ++option)
    EXPECT_EQ(static_cast<COptionUI*>(page.FindSubControl(("polling_rate_option_" + std::to_string(option)).c_str()))
                  ->IsSelected(),
              option == record[11])
        << "polling option " << option;
  for (int stage = 0; stage < CZantroveMouseDevice::kStageCount; ++stage) {
    // Stage records start at byte 14 and take 9 bytes each, so stage 0 is at 14, stage 1 at 23 and
    // stage 4 at 50. The enable flag is at the start, and a little-endian step count follows at +2
    // and +3. The edit shows steps times 50, so 16 steps reads as "800".
    const std::size_t at = 14 + 9 * static_cast<std::size_t>(stage);
    const std::string n = std::to_string(stage);
    EXPECT_EQ(static_cast<CCheckBoxUI*>(page.FindSubControl(("DPI_enable_check_" + n).c_str()))->GetCheck(),
              record[at] != 0)
        << "stage " << stage;
    const int steps = record[at + 2] | (record[at + 3] << 8);
    EXPECT_EQ(static_cast<CSliderUI*>(page.FindSubControl(("DPI_slider_" + n).c_str()))->GetValue(), steps)
        << "stage " << stage;
    EXPECT_EQ(page.FindSubControl(("DPI_edit_" + n).c_str())->GetText().str(), std::to_string(steps * 50))
        << "stage " << stage;
  }
  // Byte 12 of the record holds the active stage.
  EXPECT_EQ(page.ActiveStage(), record[12]);
}

TEST_F(MousePageTest, AFreshProfileIsWhatTheWiredMouseHolds) {
  Connect("mouse");
  ASSERT_FALSE(HasFailure());
  ExpectThePageShowsWhatTheMouseHolds(*page, DeviceRecord());
  // The first change writes only itself.
  const auto before = DeviceRecord();
  // Only byte 11 and the screen bytes 60 to 63 may change. Both are copied back from before, so
  // any other write makes the two records differ.
  ClickOn("polling_rate_option_2");
  auto after = DeviceRecord();
  ASSERT_EQ(after[11], 2);
  after[11] = before[11];
  for (std::size_t i = 60; i <= 63; ++i) after[i] = before[i];
  EXPECT_EQ(after, before);
}

TEST_F(MousePageTest, AFreshProfileIsWhatTheMouseOnTheReceiverHolds) {
  Connect("receiver");
  ASSERT_FALSE(HasFailure());
  ExpectThePageShowsWhatTheMouseHolds(*page, DeviceRecord());
}

// ---- DPI stages ----

struct EditCase {
  const char* typed;
  int steps;
  const char* shown;
};

TEST_F(MousePageTest, ADpiEditBecomesWholeStepsWithinTheMouseLimits) {
  Connect("mouse");
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(page->Limits().step, 50);
  // With a step of 50: 875 / 50 = 17.5 becomes 17 steps, shown as 850. The value 40 is below 100
  // and becomes 2 steps. Empty text gives 0, then 2 steps, the same as before. 99999 is held at
  // 320 steps, shown as 16000.
  const EditCase cases[] = {
      {"875", 17, "850"},       // rounded down to whole steps of 50
      {"40", 2, "100"},         // raised to the lowest DPI (100)
      {"", 2, "100"},           // empty counts as 0, then the lowest DPI: no change
      {"99999", 320, "16000"},  // kept within the highest steps the mouse reports
  };
  // -1 never equals a step count, so the first case always expects a write.
  int before = -1;
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.typed);
    ClearLog();
    EditAndLeave("DPI_edit_1", c.typed);
    EXPECT_EQ(TextOf("DPI_edit_1"), c.shown);
    ASSERT_GE(page->getStages().size(), 2u);
    EXPECT_EQ(page->getStages()[1].stageDpiX, c.steps);
    // Onboard profile 0, stage 1's X in bytes 14 + 9 + 2 and 3.
    const auto record = DeviceRecord();
    // Bytes 25 and 26 are 14 + 9 + 2 and the byte after it: stage 1's X steps, little-endian.
    EXPECT_EQ(record[25] | (record[26] << 8), c.steps);
    EXPECT_EQ(StoredStageX(ProfileFileText(), 1), c.steps);
    // A stage left as it was is not written again.
    if (c.steps == before) {
      EXPECT_TRUE(Commands().empty());
    } else {
      // A changed stage is written as begin, two memory writes and end.
      EXPECT_EQ(CommandIds(Commands()),
                (std::vector<std::uint8_t>{kBeginConfig, kWriteMemory, kWriteMemory, kEndConfig}));
    }
    before = c.steps;
  }
}

TEST_F(MousePageTest, EnterCommitsADpiEditOnce) {
  Connect("mouse");
  ASSERT_FALSE(HasFailure());
  auto* edit = static_cast<CEditUI*>(Find("DPI_edit_1"));
  ASSERT_NE(edit, nullptr);
  edit->SetFocus();
  Pump();
  edit->SetText("1000");
  auto* headless = static_cast<CHeadlessBackend*>(CMessageLoop::Instance().Backend());
  // Enter commits 1000 DPI, which is 20 steps at byte 25, while the edit keeps its focus. The
  // later "killfocus" finds nothing changed and sends no frames.
  headless->KeyPress(window.GetHWND(), VK_RETURN);
  Pump();
  EXPECT_TRUE(edit->IsFocused());
  EXPECT_EQ(DeviceRecord()[14 + 9 + 2], 20);
  EXPECT_EQ(StoredStageX(ProfileFileText(), 1), 20);
  // Leaving the edit afterwards writes nothing more.
  ClearLog();
  window.GetPaintManager()->SetFocus(nullptr);
  Pump();
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MousePageTest, WithoutTheDpiStepAnEditIsNotTakenAndNothingDividesByZero) {
  // Without Connect the mouse's limits are never read. Typing into the edit must then leave stage
  // 1 unchanged in both the page and the file.
  BuildPage(kDeviceMouse);
  ASSERT_FALSE(HasFailure());
  page->LoadActiveProfile();
  page->RefreshControls();
  const int before = page->getStages()[1].stageDpiX;
  EditAndLeave("DPI_edit_1", "875");
  EXPECT_EQ(page->getStages()[1].stageDpiX, before);
  EXPECT_EQ(StoredStageX(ProfileFileText(), 1), before);
}

TEST_F(MousePageTest, TheLastEnabledStageCannotBeSwitchedOff) {
  Connect("mouse");
  ASSERT_FALSE(HasFailure());
  auto check = [this](int i) {
    return static_cast<CCheckBoxUI*>(Find(("DPI_enable_check_" + std::to_string(i)).c_str()));
  };
  // The test assumes the default profile enables all five stages.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(check(i)->GetCheck()) << "the default profile enables every stage";

  // Switching off stages 4 down to 1 leaves stage 0 as the only one on. Its check is then
  // disabled, while the other checks stay clickable and only their layouts are disabled.
  for (int i = 4; i >= 1; --i) ClickOn(("DPI_enable_check_" + std::to_string(i)).c_str());
  for (int i = 1; i < 5; ++i) {
    EXPECT_FALSE(check(i)->GetCheck());
    EXPECT_TRUE(check(i)->IsEnabled());
    EXPECT_FALSE(Find(("DPI_layout_" + std::to_string(i)).c_str())->IsEnabled());
    EXPECT_EQ(page->getStages()[static_cast<std::size_t>(i)].stageActive, 0);
  }
  EXPECT_TRUE(check(0)->GetCheck());
  EXPECT_FALSE(check(0)->IsEnabled());
  // Even when the check is told directly, stage 0 stays on.
  page->OnStageCheckChanged(0, false);
  EXPECT_TRUE(check(0)->GetCheck());
  EXPECT_EQ(page->getStages()[0].stageActive, 1);
  EXPECT_EQ(DeviceRecord()[14], 1);
  EXPECT_EQ(DeviceRecord()[14 + 9], 0);

  // Once a second stage is on, check 0 is enabled again. Byte 32 is 14 + 18, stage 2's flag.
  ClickOn("DPI_enable_check_2");
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(check(i)->IsEnabled()) << i;
  EXPECT_EQ(DeviceRecord()[14 + 18], 1);
  EXPECT_EQ(DeviceSection(ProfileFileText())["DPIStages"]["StageDPIs"][2]["StageActive"].asInt(), 1);
}

TEST_F(MousePageTest, TheStageChecksShowWhatTheProfileStores) {
  Connect("mouse");
  ASSERT_FALSE(HasFailure());
  // A saved, reloaded and refreshed profile must drive the checks: stage 3 shows off and stage 2
  // stays on.
  std::vector<DpiStage> stages = page->getStages();
  stages[3].stageActive = 0;
  page->setStages(stages);
  page->SaveActiveProfile();
  page->LoadActiveProfile();
  page->RefreshControls();
  EXPECT_FALSE(static_cast<CCheckBoxUI*>(Find("DPI_enable_check_3"))->GetCheck());
  EXPECT_TRUE(static_cast<CCheckBoxUI*>(Find("DPI_enable_check_2"))->GetCheck());
}

TEST_F(MousePageTest, AStageSliderBeyondTheListGrowsItWithZeroStages) {
  Connect("mouse");
  ASSERT_FALSE(HasFailure());
  // The list is cut to two stages, so releasing slider 3 at 40 grows it to four. Index 2 becomes a
  // default DpiStage, and index 3 gets 40 steps, shown as 40 × 50 = 2000.
  page->setStages({page->getStages()[0], page->getStages()[1]});
  auto* slider = static_cast<CSliderUI*>(Find("DPI_slider_3"));
  slider->SetValue(40);
  page->OnStageSliderReleased(3);
  ASSERT_EQ(page->getStages().size(), 4u);
  EXPECT_EQ(page->getStages()[2], DpiStage{});
  DpiStage expected;
  expected.stageDpiX = 40;
  EXPECT_EQ(page->getStages()[3], expected);
  EXPECT_EQ(TextOf("DPI_edit_3"), "2000");
}

// A layout may carry the alternative DPI controls: they only mirror each
// other, and neither the profile nor the mouse hears of them.
TEST_F(MousePageTest, TheAlternativeDpiControlsOnlyMirrorEachOther) {
  Connect("mouse");
  ASSERT_FALSE(HasFailure());
  CDialogBuilder builder;
  // The inline controls are built into the page itself through the window's paint manager, so Find
  // can reach them.
  ASSERT_NE(builder.Create(R"(<HorizontalLayout height="30">)"
                           R"(<Slider name="tavix_DPI_slider_2" width="200" min="0" max="8000"/>)"
                           R"(<Edit name="tavix_DPI_edit_2" width="80"/></HorizontalLayout>)",
                           nullptr, nullptr, window.GetPaintManager(), page),
            nullptr);
  Pump();
  const std::string fileBefore = ProfileFileText();
  ClearLog();

  auto* slider = static_cast<CSliderUI*>(Find("tavix_DPI_slider_2"));
  ASSERT_NE(slider, nullptr);
  slider->SetValue(3100);
  // SendNotify stands in for dragging the slider; the edit mirrors the raw value.
  window.GetPaintManager()->SendNotify(slider, "movevaluechanged");
  Pump();
  EXPECT_EQ(TextOf("tavix_DPI_edit_2"), "3100");

  struct Case {
    const char* typed;
    int shown;
  } cases[] = {{"100", 200}, {"9000", 6500}, {"1234", 1234}, {"", 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EditAndLeave("tavix_DPI_edit_2", c.typed);
    EXPECT_EQ(TextOf("tavix_DPI_edit_2"), std::to_string(c.shown));
    EXPECT_EQ(slider->GetValue(), c.shown);
  }
  // Neither the device nor the profile file sees these controls.
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(ProfileFileText(), fileBefore);
}

// ---- Polling rate and the receiver ----

TEST_F(MousePageTest, APollingRateChangeRewritesOnboardProfileZero) {
  Connect("mouse");
  ASSERT_FALSE(HasFailure());
  ClickOn("polling_rate_option_2");
  const auto frames = Commands();
  // A polling change writes the whole onboard profile 0 as begin, two memory writes and end.
  ASSERT_EQ(CommandIds(frames),
            (std::vector<std::uint8_t>{kBeginConfig, kWriteMemory, kWriteMemory, kEndConfig}));
  // 66 bytes at address 0: 56 and 10.
  EXPECT_EQ(frames[1][4], 56);
  EXPECT_EQ(frames[1][5] | (frames[1][6] << 8), 0);
  EXPECT_EQ(frames[2][4], 10);
  const auto record = DeviceRecord();
  EXPECT_EQ(record[11], 2);
  EXPECT_EQ(record[59], 1);
  // The file keeps the polling choice as the option index under ReportStages.
  EXPECT_EQ(DeviceSection(ProfileFileText())["ReportStages"]["StageActive"].asInt(), 2);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(
        static_cast<COptionUI*>(Find(("polling_rate_option_" + std::to_string(i)).c_str()))->IsSelected(),
        i == 2);
}

TEST_F(MousePageTest, RestoringTheDefaultsRewritesTheProfileButNeverWithNothing) {
  Connect("mouse");
  ASSERT_FALSE(HasFailure());
  ClickOn("polling_rate_option_1");
  ASSERT_EQ(DeviceSection(ProfileFileText())["ReportStages"]["StageActive"].asInt(), 1);

  // Without a readable default profile the user's profile stays as it is.
  const std::string defaults = page->Profile().GetDefaultPath();
  const std::string before = ProfileFileText();
  // When the default path cannot be read, LoadDefaultProfile leaves the file as it was and the key
  // list keeps kMouseKeyCount entries.
  page->Profile().SetDefaultPath(defaults + ".missing");
  page->LoadDefaultProfile();
  EXPECT_EQ(ProfileFileText(), before);
  EXPECT_EQ(page->Profile().GetKeyList().size(), kMouseKeyCount);

  // With it, the defaults replace the user's settings in the file.
  page->Profile().SetDefaultPath(defaults);
  // With the real default file, the stored polling index becomes that profile's 3.
  page->LoadDefaultProfile();
  EXPECT_EQ(DeviceSection(ProfileFileText())["ReportStages"]["StageActive"].asInt(), 3);
}

TEST_F(MousePageTest, OnTheReceiverWithTheLinkDownNothingFollowsQueryLink) {
  Connect("receiver");
  ASSERT_FALSE(HasFailure());
  const auto before = DeviceRecord();
  // With the link down, the page sends one QueryLink and stops there. The device record is
  // untouched, but the file still takes the change.
  device->State().SetLinkUp(false);
  ClearLog();
  ClickOn("polling_rate_option_2");
  EXPECT_EQ(CommandIds(Commands()), std::vector<std::uint8_t>{kQueryLink});
  EXPECT_EQ(DeviceRecord(), before);
  // The profile keeps the change: the file does not depend on the link.
  EXPECT_EQ(DeviceSection(ProfileFileText())["ReportStages"]["StageActive"].asInt(), 2);

  device->State().SetLinkUp(true);
  ClearLog();
  ClickOn("polling_rate_option_1");
  // With the link up, a QueryLink comes before begin, before the pair of memory writes and before
  // end.
  EXPECT_EQ(CommandIds(Commands()),
            (std::vector<std::uint8_t>{kQueryLink, kBeginConfig, kQueryLink, kWriteMemory, kWriteMemory,
                                       kQueryLink, kEndConfig}));
  EXPECT_EQ(DeviceRecord()[11], 1);
}

// ---- Pointer settings ----

TEST_F(MousePageTest, PointerSettingsGoToTheProfileAndNeverToTheMouse) {
  Connect("mouse");
  ASSERT_FALSE(HasFailure());
  // Tab 5 holds the pointer controls. They are driven by "valuechanged" notifications and by
  // clicks on the two checks.
  page->SelectFunctionTab(5);
  Pump();
  auto* speed = static_cast<CSliderUI*>(Find("pointer_speed_slider"));
  auto* lines = static_cast<CSliderUI*>(Find("scroll_speed_slider"));
  auto* click = static_cast<CSliderUI*>(Find("double_click_slider"));
  ASSERT_TRUE(speed && lines && click);
  EXPECT_EQ(speed->GetValue(), 10);  // the default profile's
  speed->SetValue(14);
  window.GetPaintManager()->SendNotify(speed, "valuechanged");
  lines->SetValue(7);
  window.GetPaintManager()->SendNotify(lines, "valuechanged");
  click->SetValue(650);
  window.GetPaintManager()->SendNotify(click, "valuechanged");
  ClickOn("pointer_precision_check");
  ClickOn("scrolls_page_check");
  Pump();
  const Json::Value system = DeviceSection(ProfileFileText())["SystemStages"];
  EXPECT_EQ(system["MouseSpeed"].asInt(), 14);
  // The keys are compared under the names the profile file uses.
  EXPECT_EQ(system["WheelScorlllinse"].asInt(), 7);
  EXPECT_EQ(system["DoubleClickTime"].asInt(), 650);
  EXPECT_EQ(system["PointerPrecision"].asInt(), 0);  // was on
  EXPECT_EQ(system["ScorllPage"].asInt(), 1);
  // Pointer settings produce no command frames; the page's own scroll values follow the profile.
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(page->scrollLines(), 7);
  EXPECT_TRUE(page->scrollByPage());
}

// ---- Lighting in the record ----

struct SpeedCase {
  const char* model;
  int speed;
  // `written` is what record byte 3 must hold after the record is written.
  int written;
  friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.model << " speed " << c.speed; }
};

class MousePageSpeed : public MousePageTest, public ::testing::WithParamInterface<SpeedCase> {};

// The speed goes through the profile into record byte 3, then back through ReadCurrentProfile. On
// the receiver 1 is written as 3, and 4 and 9 as 0; on the wired mouse 1 stays 1 and 9 becomes 4.
// Either way the value read back is min(speed, 4), so the profile's temporary 2 is replaced.
TEST_P(MousePageSpeed, EffectSpeedIsMirroredOnTheReceiverBothWays) {
  const SpeedCase& c = GetParam();
  Connect(c.model);
  ASSERT_FALSE(HasFailure());
  LightSetting light = page->Profile().GetLightSetting();
  light.speed = static_cast<std::uint8_t>(c.speed);
  page->Profile().WriteLightSetting(light);
  // WriteProfileRecord reports success as 1.
  ASSERT_EQ(page->WriteProfileRecord(0), 1);
  EXPECT_EQ(DeviceRecord()[3], c.written);
  // The profile says otherwise now; reading the mouse gives back its speed.
  light.speed = 2;
  page->Profile().WriteLightSetting(light);
  page->ReadCurrentProfile();
  EXPECT_EQ(page->Profile().GetLightSetting().speed, std::min(c.speed, 4));
}

INSTANTIATE_TEST_SUITE_P(Models, MousePageSpeed,
                         ::testing::Values(SpeedCase{"receiver", 1, 3}, SpeedCase{"receiver", 4, 0},
                                           SpeedCase{"receiver", 9, 0}, SpeedCase{"mouse", 1, 1},
                                           SpeedCase{"mouse", 9, 4}));

TEST_F(MousePageTest, LightingModesOfNineAndUpGoToTheMouseAsZeroAndStayInTheProfile) {
  Connect("mouse");
  ASSERT_FALSE(HasFailure());
  // Modes 9 and 12 reach record byte 1 as 0, while 8 and 0 go as they are. After reading the mouse
  // back, the profile, the file and the main light setting still hold the mode as set.
  for (int mode : {9, 12, 8, 0}) {
    SCOPED_TRACE(mode);
    LightSetting light = page->Profile().GetLightSetting();
    light.selectItem = static_cast<std::uint8_t>(mode);
    page->Profile().WriteLightSetting(light);
    ASSERT_EQ(page->WriteProfileRecord(0), 1);
    EXPECT_EQ(DeviceRecord()[1], mode >= 9 ? 0 : mode);
    page->ReadCurrentProfile();
    EXPECT_EQ(page->Profile().GetLightSetting().selectItem, mode);
    EXPECT_EQ(DeviceSection(ProfileFileText())["LightInfo"]["SelectItem"].asInt(), mode);
    EXPECT_EQ(page->MainLightSetting().selectItem, mode);
  }
}

// The lighting panel of the real page: a change goes through the page's
// own profile record and onboard record, as every other setting does.
TEST_F(MousePageTest, ALightingPanelChangeIsSavedInTheFileAndWrittenToTheMouse) {
  Connect("mouse");
  ASSERT_FALSE(HasFailure());
  CLightControlUI* panel = page->LightPanel();
  ASSERT_NE(panel, nullptr);
  // The mode combo is found inside the lighting panel. SelectItem runs without its own
  // notification, and the "itemselect" sent afterwards goes through the combo table to the page.
  auto* combo = static_cast<CComboUI*>(
      window.GetPaintManager()->FindSubControlByName(panel, "light_combo_modeSelect")->GetInterface("Combo"));
  ASSERT_NE(combo, nullptr);
  struct Case {
    int mode;
    int onDevice;  // modes of 9 and up go to the mouse as 0
  } cases[] = {{3, 3}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_GT(combo->GetCount(), c.mode);
    combo->SelectItem(c.mode, false, false);
    window.GetPaintManager()->SendNotify(combo, "itemselect");
    Pump();
    EXPECT_EQ(page->MainLightSetting().selectItem, c.mode);
    EXPECT_EQ(page->Profile().GetLightSetting().selectItem, c.mode);
    EXPECT_EQ(DeviceSection(ProfileFileText())["LightInfo"]["SelectItem"].asInt(), c.mode);
    EXPECT_EQ(DeviceRecord()[1], c.onDevice);
  }
}

// ---- Keys ----

class MousePageKeys : public MousePageTest {
 protected:
  void ConnectOnKeyTab() {
    Connect("mouse");
    // Tab 2 is the key tab; the key tests work inside it.
    if (page) page->SelectFunctionTab(2);
    Pump();
  }
  // Picks a mouse button for the key shown in the panel.
  void PickMouseButton(int item) {
    // The function combo's item with user data "1" is selected and pumped, so that the mouse
    // button combo exists before its item is chosen.
    auto* function = static_cast<CComboUI*>(Find(CKeySetControlUI::kFunctionComboName));
    ASSERT_NE(function, nullptr);
    for (int i = 0; i < function->GetCount(); ++i)
      if (function->GetItemAt(i)->GetUserData() == "1") function->SelectItem(i);
    Pump();
    auto* buttons = static_cast<CComboUI*>(Find("keyset_mousekey_combo"));
    ASSERT_NE(buttons, nullptr);
    buttons->SelectItem(item);
    Pump();
  }
  KeyAction Current(int key) const {
    // Reads the key panel's current action for `key`.
    return page->KeyPanel().Keys().Entries()[static_cast<std::size_t>(key)].current;
  }
  int StoredAssignment(const std::string& file, int key) {
    return DeviceSection(file)["KeyList"][key]["Assignment"].asInt();
  }
  std::vector<std::uint8_t> DeviceSlot(int key) {
    // A key is first mapped to its key-map slot, and the slot's 3 bytes are read at slot × 3.
    const int slot = page->KeyPanel().Slots().Slot(static_cast<std::size_t>(key));
    return device->State().Read(devsim::MemoryArea::kKeyMap, static_cast<std::size_t>(slot) * 3, 3);
  }
};

TEST_F(MousePageKeys, AKeyChangedInThePanelIsStoredAndWrittenToTheMouse) {
  ConnectOnKeyTab();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(page->KeyPanel().Slots().HasSlot(4));
  page->showKey(4);  // the window's "key_4" click
  Pump();
  EXPECT_TRUE(page->KeyPanel().Panel()->IsEditorVisible());
  // Item 1 of the button combo is the middle button, entry 2 of the factory table.
  PickMouseButton(1);  // middle
  EXPECT_EQ(Current(4), MouseFactoryKeyTable[2]);
  EXPECT_EQ(page->Profile().GetKeyList()[4].current, MouseFactoryKeyTable[2]);
  // The key list shows the new function.
  EXPECT_EQ(std::string(page->KeyButtons()[4]->GetUserToolTipText().GetData()), "Middle Button");

  ClearLog();
  // Saving writes the whole key list to the file and sends a key-map write, and it shows no
  // message.
  ClickOn(CKeySetControlUI::kSaveToDeviceButtonName);
  EXPECT_EQ(StoredAssignment(ProfileFileText(), 4), MouseFactoryKeyTable[2].Packed());
  EXPECT_EQ(DeviceSlot(4), (std::vector<std::uint8_t>{0x10, 0x04, 0x00}));
  const auto ids = CommandIds(Commands());
  EXPECT_NE(std::find(ids.begin(), ids.end(), kWriteKeyMap), ids.end());
  EXPECT_TRUE(messages.empty());
}

TEST_F(MousePageKeys, ARowOfTheKeyListOpensItsKeyAsThePictureDoes) {
  ConnectOnKeyTab();
  ASSERT_FALSE(HasFailure());
  auto* list = static_cast<CListUI*>(Find(KeyPanelBinding::kKeyInfoListName));
  ASSERT_NE(list, nullptr);
  // A row is clicked only when it lies wholly inside the visible list, at the centre of its
  // rectangle.
  const auto clickRow = [&](int row) {
    Pump();
    ASSERT_GT(list->GetCount(), row);
    const RECT r = list->GetItemAt(row)->GetPos();
    const RECT shown = list->GetPos();
    ASSERT_TRUE(r.top >= shown.top && r.bottom <= shown.bottom) << "row " << row << " is not in view";
    auto* headless = static_cast<CHeadlessBackend*>(CMessageLoop::Instance().Backend());
    headless->Click(window.GetHWND(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  };
  clickRow(3);
  EXPECT_EQ(page->GetSelectedKey(), 3);
  EXPECT_EQ(page->KeyPanel().Keys().Selected(), 3);
  EXPECT_TRUE(page->KeyPanel().Panel()->IsEditorVisible());
  EXPECT_EQ(page->KeyPanel().Panel()->Model().Assignment().current(), MouseFactoryKeyTable[3]);
  // The picture opens another key; the same row opens key 3 again.
  page->showKey(2);
  Pump();
  EXPECT_EQ(list->GetCurSel(), 2);
  clickRow(3);
  EXPECT_EQ(page->GetSelectedKey(), 3);
  EXPECT_EQ(page->KeyPanel().Panel()->Model().Assignment().current(), MouseFactoryKeyTable[3]);
}

TEST_F(MousePageKeys, SwappedKeysStaySwappedAfterAReplug) {
  ConnectOnKeyTab();
  ASSERT_FALSE(HasFailure());
  // Forward and back change places.
  page->showKey(3);
  Pump();
  // Key 3 gets item 4 and key 4 gets item 3; after saving, slots 3 and 4 hold the swapped bytes.
  PickMouseButton(4);
  page->showKey(4);
  Pump();
  PickMouseButton(3);
  ClickOn(CKeySetControlUI::kSaveToDeviceButtonName);
  const auto slotBytes = [&](std::size_t slot) {
    return device->State().Read(devsim::MemoryArea::kKeyMap, slot * 3, 3);
  };
  const std::vector<std::uint8_t> back{0x10, 0x08, 0x00}, forward{0x10, 0x10, 0x00};
  ASSERT_EQ(slotBytes(3), back);
  ASSERT_EQ(slotBytes(4), forward);

  // Unplugged and plugged in again: the page reads the mouse anew.
  page->CommandChannel().Disconnect();
  ASSERT_TRUE(simulator.Unplug(device->Name()).ok);
  ASSERT_TRUE(simulator.Replug(device->Name()).ok);
  const std::string path = DevicePath();
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(page->CommandChannel().Connect(path, false));
  page->ReadDevice();
  page->StopLightingThreads();
  Pump();
  EXPECT_EQ(page->KeyPanel().Slots().Slot(3), 3);
  EXPECT_EQ(page->KeyPanel().Slots().Slot(4), 4);

  // Another key saved: the swap stays on the mouse.
  page->SelectFunctionTab(2);
  page->showKey(6);
  Pump();
  // Saving key 6 as the middle button rewrites the key map, and slots 3 and 4 keep the swap.
  PickMouseButton(1);
  ClickOn(CKeySetControlUI::kSaveToDeviceButtonName);
  EXPECT_EQ(slotBytes(3), back);
  EXPECT_EQ(slotBytes(4), forward);
  EXPECT_EQ(slotBytes(6), (std::vector<std::uint8_t>{0x10, 0x04, 0x00}));
}

TEST_F(MousePageKeys, TakingTheLeftButtonFromTheOnlyKeyThatHasItIsRefused) {
  ConnectOnKeyTab();
  ASSERT_FALSE(HasFailure());
  const std::string fileBefore = ProfileFileText();
  page->showKey(0);
  Pump();
  // Key 0 is the only key with the left button, so choosing the right button is refused with
  // "message_text_6". Nothing changes in the panel, the profile, the file or the device.
  PickMouseButton(2);  // right
  EXPECT_EQ(messages, std::vector<std::string>{"message_text_6"});
  EXPECT_EQ(Current(0), MouseFactoryKeyTable[0]);
  EXPECT_EQ(page->Profile().GetKeyList()[0].current, MouseFactoryKeyTable[0]);
  EXPECT_EQ(ProfileFileText(), fileBefore);
  EXPECT_TRUE(Commands().empty());

  // Once another key has the left button, key 0 may give it up.
  messages.clear();
  page->showKey(3);
  Pump();
  // Once key 3 has taken the left button (item 0), key 0 can take the right button, factory entry
  // 1.
  PickMouseButton(0);
  page->showKey(0);
  Pump();
  PickMouseButton(2);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Current(0), MouseFactoryKeyTable[1]);
}

TEST_F(MousePageKeys, SavingToTheDeviceSendsTheMacrosFirstOrSaysHowManyEventsAreTooMany) {
  ConnectOnKeyTab();
  ASSERT_FALSE(HasFailure());
  const std::string folder = page->DeviceDataFolder();
  // One macro of `events` key presses.
  const auto writeMacro = [&](int events) {
    Json::Value list;
    list["MacroInfo"][0]["MacroName"] = "Burst";
    // The macro list names the macro by this Guid, and its events live in the ".mac" file of the
    // same name.
    list["MacroInfo"][0]["Guid"] = "2026_01_01_00_00_00_001";
    ASSERT_TRUE(JsonFileUtil::WriteJson(folder + "macro.config", list));
    Json::Value file;
    for (int i = 0; i < events; ++i) file["Events"][i] = MacroEvent::Make(macro_type::kKey, 4, i % 2 == 0, 5);
    ASSERT_TRUE(JsonFileUtil::WriteJson(folder + "2026_01_01_00_00_00_001.mac", file));
  };
  const auto stored = [&] {
    // Decodes the simulated macro memory; the result is empty when no macros were stored.
    return devsim::MacroArea::Decode(device->State().Contents(devsim::MemoryArea::kMacro));
  };

  // The mouse's 4096 bytes hold 16 + 6 + 4 x 1018; 1100 events are 82 too many.
  writeMacro(1100);
  page->showKey(6);
  Pump();
  PickMouseButton(1);
  ClickOn(CKeySetControlUI::kSaveToDeviceButtonName);
  EXPECT_EQ(messages, std::vector<std::string>{
                          "The macros do not fit in the device's memory: remove at least 82 actions and save again. "
                          "Nothing was written to the device."});
  EXPECT_FALSE(stored());

  messages.clear();
  // Exactly 1018 events fit. The single macro is stored with all of them, and slot 6 gets the
  // right button's bytes.
  writeMacro(1018);
  page->showKey(6);
  Pump();
  PickMouseButton(2);
  ClickOn(CKeySetControlUI::kSaveToDeviceButtonName);
  EXPECT_TRUE(messages.empty());
  ASSERT_TRUE(stored());
  ASSERT_EQ(stored()->macros.size(), 1u);
  EXPECT_EQ(stored()->macros[0].size(), 1018u);
  EXPECT_EQ(DeviceSlot(6), (std::vector<std::uint8_t>{0x10, 0x02, 0x00}));
}

TEST_F(MousePageKeys, AShortKeyListInTheFileIsCompletedWithTheFactoryFunctions) {
  Connect("mouse");
  ASSERT_FALSE(HasFailure());
  Json::Value file = JsonFileUtil::ReadJson(page->Profile().GetProfilePath());
  Json::Value& keys = file["Device"][0]["KeyList"];
  // The file's key list is cut to 3 entries, and key 1 is set to the middle button. Loading keeps
  // key 1 and fills keys 3 to 9 with factory actions, both current and default.
  keys.resize(3);
  keys[1]["Assignment"] = MouseFactoryKeyTable[2].Packed();
  ASSERT_TRUE(JsonFileUtil::WriteJson(page->Profile().GetProfilePath(), file));
  page->LoadActiveProfile();
  const auto& entries = page->KeyPanel().Keys().Entries();
  ASSERT_EQ(entries.size(), kMouseKeyCount);
  EXPECT_EQ(entries[1].current, MouseFactoryKeyTable[2]);
  for (std::size_t i = 3; i < kMouseKeyCount; ++i) {
    EXPECT_EQ(entries[i].current, MouseFactoryKeyTable[i]) << i;
    EXPECT_EQ(entries[i].defaultAction, MouseFactoryKeyTable[i]) << i;
  }
  page->RefreshControls();
  // The completed last key has a tooltip title after the refresh.
  EXPECT_FALSE(std::string(page->KeyButtons()[9]->GetUserToolTipTitle().GetData()).empty());

  // A key stored from the panel saves the whole list: the completed keys keep
  // their defaults in the file and read back with them.
  page->SelectFunctionTab(2);
  page->showKey(1);
  Pump();
  PickMouseButton(3);
  ClickOn(CKeySetControlUI::kSaveToDeviceButtonName);
  // Saving from the panel writes all kMouseKeyCount keys, and the completed keys store their
  // factory defaults, which read back after loading.
  const Json::Value saved = DeviceSection(ProfileFileText())["KeyList"];
  ASSERT_EQ(saved.size(), kMouseKeyCount);
  for (Json::ArrayIndex i = 3; i < kMouseKeyCount; ++i)
    EXPECT_EQ(saved[i]["DefaultAssignment"].asInt(), MouseFactoryKeyTable[i].Packed()) << i;
  page->LoadActiveProfile();
  for (std::size_t i = 3; i < kMouseKeyCount; ++i)
    EXPECT_EQ(page->KeyPanel().Keys().Entries()[i].defaultAction, MouseFactoryKeyTable[i]) << i;
}

TEST_F(MousePageTest, TheProfilesLightListsReachThePreview) {
  Connect("mouse");
  ASSERT_FALSE(HasFailure());
  // The profile names effect 2 of the light configuration; that effect's
  // steps are in its ".light" file beside the profile. Its LED 1 has a mode
  // of its own.
  const std::string folder = page->Profile().GetProfilePath().substr(
      0, page->Profile().GetProfilePath().rfind('/') + 1);
  Json::Value config;
  // Three effects get Guids 77000 to 77002. SelectItem 2 picks 77002, whose ".light" file holds 3
  // steps with red values 0, 10 and 20.
  for (int i = 0; i < 3; ++i) config["LightInfo"][0][i]["Guid"] = "7700" + std::to_string(i);
  ASSERT_TRUE(JsonFileUtil::WriteJson(folder + "tavix_light.config", config));
  Json::Value effect;
  for (int i = 0; i < 3; ++i) {
    effect["LEDEffectList"][i]["LEDREGMode"] = 1;
    effect["LEDEffectList"][i]["red"] = 10 * i;
    effect["LEDEffectList"][i]["Time"] = 100;
  }
  ASSERT_TRUE(JsonFileUtil::WriteJson(folder + "77002.light", effect));
  Json::Value file = JsonFileUtil::ReadJson(page->Profile().GetProfilePath());
  file["Device"][0]["LightInfo"]["SelectItem"] = 2;
  // The per-LED list has an empty first entry and a second with mode 3 and red 200. The first must
  // load as not present.
  file["Device"][0]["LightList"] = Json::Value(Json::arrayValue);
  file["Device"][0]["LightList"].append(Json::Value());
  file["Device"][0]["LightList"][1]["LEDREGMode"] = 3;
  file["Device"][0]["LightList"][1]["red"] = 200;
  ASSERT_TRUE(JsonFileUtil::WriteJson(page->Profile().GetProfilePath(), file));

  page->LoadActiveProfile();
  const LightEffectState& state = page->LightState();
  ASSERT_EQ(state.custom.Steps().size(), 3u);
  EXPECT_EQ(state.custom.Steps()[2].red, 20);
  ASSERT_EQ(state.perLed.List().size(), 2u);
  EXPECT_EQ(state.perLed.List()[0].present, 0);
  EXPECT_EQ(state.perLed.List()[1].ledRegMode, 3);
  EXPECT_EQ(state.perLed.List()[1].red, 200);
}


// ---- Profile changes ----

// The main window's profile host, answering its questions with OK.
class AnsweringHost : public MainWndProfileHost {
 public:
  // The host's window handle is null, its DPI is 96 and its page getter returns this page. Every
  // question it asks is answered with 1.
  explicit AnsweringHost(CZantroveUSBDevice* page)
      : MainWndProfileHost([] { return HWND{}; }, [] { return 96; }, [page] { return page; }) {}
  int ShowMessage(const std::string&, bool, int) override { return 1; }
};

TEST_F(MousePageKeys, EveryProfileChangeShowsTheActiveProfileInEveryControl) {
  ConnectOnKeyTab();
  ASSERT_FALSE(HasFailure());
  auto* panel =
      static_cast<CDeviceProfileUI*>(Find("DeviceProfileItem")->GetInterface(CDeviceProfileUI::kElementName));
  ASSERT_NE(panel, nullptr);
  AnsweringHost host(page);
  panel->SetHost(&host);
  // The factory tooltip of key 4 is kept to compare with once the defaults come back.
  const std::string factoryTip = page->KeyButtons()[4]->GetUserToolTipText().GetData();

  // profile1: stage 1 at 1000 DPI, 250 Hz, key 4 the middle button and open
  // in the key panel.
  const auto customise = [&] {
    page->SelectFunctionTab(2);
    page->showKey(4);
    Pump();
    PickMouseButton(1);
    ClickOn(CKeySetControlUI::kSaveToDeviceButtonName);
    page->SelectFunctionTab(4);
    Pump();
    EditAndLeave("DPI_edit_1", "1000");
    ClickOn("polling_rate_option_1");
  };
  struct Shown {
    int stage1Dpi;
    int polling;
    bool middleOnKey4;
  };
  // Stage 1 at 1000 DPI is 20 steps and at 800 DPI is 16 steps. The polling values are option
  // indices.
  const Shown custom{1000, 1, true}, defaults{800, 3, false};
  // Checks that the edit, slider, polling options, key list tooltip, open key panel, file and
  // device record all agree on the expected profile.
  const auto expectShows = [&](const char* step, const Shown& shown) {
    SCOPED_TRACE(step);
    Pump();
    EXPECT_EQ(TextOf("DPI_edit_1"), std::to_string(shown.stage1Dpi));
    EXPECT_EQ(static_cast<CSliderUI*>(Find("DPI_slider_1"))->GetValue(), shown.stage1Dpi / 50);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(static_cast<COptionUI*>(Find(("polling_rate_option_" + std::to_string(i)).c_str()))->IsSelected(),
                i == shown.polling)
          << "polling option " << i;
    const KeyAction key4 = shown.middleOnKey4 ? MouseFactoryKeyTable[2] : MouseFactoryKeyTable[4];
    EXPECT_EQ(Current(4), key4);
    // The key list's tooltip and the open key panel show the same.
    const std::string tip = page->KeyButtons()[4]->GetUserToolTipText().GetData();
    if (shown.middleOnKey4) {
      EXPECT_EQ(tip, "Middle Button");
    } else {
      EXPECT_EQ(tip, factoryTip);
    }
    EXPECT_EQ(page->KeyPanel().Panel()->Model().Assignment().current(), key4);
    // The file and the mouse hold what the page shows.
    const Json::Value file = DeviceSection(ProfileFileText());
    EXPECT_EQ(StoredStageX(ProfileFileText(), 1), shown.stage1Dpi / 50);
    EXPECT_EQ(file["ReportStages"]["StageActive"].asInt(), shown.polling);
    EXPECT_EQ(DeviceRecord()[11], shown.polling);
    EXPECT_EQ(DeviceRecord()[14 + 9 + 2], shown.stage1Dpi / 50);
  };
  const auto switchTo = [&](int index) {
    // The combo is changed silently, and the panel is then told to switch to the selection.
    static_cast<CComboUI*>(Find(CDeviceProfileUI::kComboName))->SelectItem(index, false, false);
    panel->SwitchToComboSelection();
  };

  customise();
  expectShows("profile1 changed", custom);

  // The added profile becomes the second combo entry and shows the defaults.
  panel->HandleClick(CDeviceProfileUI::kAddButtonName);
  expectShows("added", defaults);
  // Ticking a stage check takes nothing from the slider of the profile before.
  ClickOn("DPI_enable_check_1");
  ClickOn("DPI_enable_check_1");
  expectShows("added, stage 1 off and on", defaults);

  switchTo(0);
  expectShows("back to profile1", custom);
  // The copy of profile1 becomes the third entry.
  panel->HandleClick(CDeviceProfileUI::kCopyButtonName);
  expectShows("copied", custom);

  panel->HandleClick(CDeviceProfileUI::kResetButtonName);
  expectShows("reset", defaults);

  customise();
  // The window's "default_btn": the defaults, then the keys and the record.
  page->LoadDefaultProfile();
  page->DownloadKeys(0);
  page->WriteProfileRecord(0);
  expectShows("defaults restored", defaults);

  // The copy made earlier kept profile1's settings even after profile1 was restored.
  switchTo(2);
  expectShows("the copy", custom);
  panel->HandleClick(CDeviceProfileUI::kDeleteButtonName);
  // The profile before the deleted one: the added one.
  expectShows("deleted", defaults);
}

}  // namespace
}  // namespace ostrel::test
