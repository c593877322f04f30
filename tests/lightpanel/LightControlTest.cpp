/*
 * Tests the lighting panel through the LightPanelTest fixture, which supplies `panel`, the
 * `records` array it edits, the `changes` it reports and helpers that click, type, paste and look
 * up its controls. A parameterised table checks which controls each device type, zone and effect
 * enables or shows. The other panel tests drive single controls and check the edited record, the
 * reported change kind, the texts and the colour button. The name-list tests load the repository's
 * default effect names, per-model user names from temporary folders, and the language files that
 * must hold a text for every name key.
 */
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <set>

#include "LightPanelTestWindow.h"
#include "lighting/LightEnableRules.h"
#include "lighting/LightNameList.h"
#include "platform/ui/CColorPaletteUI.h"
#include "platform/ui/CComboUI.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/CSliderUI.h"

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

// Repository root given as a build definition; the name-list tests read its DefaultData folder and
// skin language files.
const fs::path kRepo = OSTREL_LIGHTPANEL_REPO_DIR;

// Builds `count` visible entries whose position is the effect code. The names cycle through the 28
// keyboard effect keys by `i % 28`, so any count up to 28 gives distinct names.
std::vector<LightName> Names(int count) {
  std::vector<LightName> names;
  for (int i = 0; i < count; ++i) names.push_back({"light_effect_kb_" + std::to_string(i % 28), true});
  return names;
}

// ---- enabling rules ---------------------------------------------------------

struct RuleCase {
  // Label of the case; the instantiation below turns it into the test name.
  const char* what;
  // Value given to SetDeviceType; the case labels treat 1 as keyboard, 2 and 6 as mouse, 3 as pad,
  // 5 as hub and 7 as headset.
  int deviceType;
  LightZone zone;
  // Index of the effect in the zone's mode combo.
  int effect;
  // Enabled: multi-colour check, colour edits, palette, brightness, speed, direction.
  bool multi, colour, palette, bright, speed, direction;
  bool syncShown;  // with synchronisation allowed (the main zone only)
  bool speedShown;
  bool directionShown;
  // Whether the area combo shows; it exists only once, without a zone prefix.
  bool areaShown;
  // Whether the custom group combo shows; also unprefixed.
  bool customShown;
};

// Fields follow RuleCase's order: five enable flags after `multi`, then sync, speed, direction,
// area and custom visibility. For example "keyboard custom keys" (type 1, effect 20) enables
// colour, palette and brightness, hides the speed and direction layouts and shows only the custom
// combo.
constexpr RuleCase kRuleCases[] = {
    {"mouse own effect", 2, LightZone::kMain, 0, true, true, true, true, true, true, false, true, true, false,
     false},
    {"mouse spectrum", 2, LightZone::kMain, 1, false, false, false, true, true, false, true, true, true,
     false, false},
    {"mouse breathing", 6, LightZone::kMain, 2, true, true, true, true, true, true, true, true, true, false,
     false},
    {"mouse static", 2, LightZone::kMain, 3, false, true, true, true, false, false, true, true, true, false,
     false},
    {"mouse flash", 2, LightZone::kMain, 4, true, true, true, true, true, false, true, true, true, false,
     false},
    {"mouse four-colour", 2, LightZone::kMain, 7, false, false, false, true, true, false, false, true, true,
     false, false},
    {"mouse off", 2, LightZone::kMain, 8, false, false, false, false, false, false, true, true, true, false,
     false},
    {"mouse custom", 2, LightZone::kMain, 12, false, false, false, false, false, false, false, true, true,
     false, false},
    {"pad breathing", 3, LightZone::kMain, 2, true, true, true, true, true, false, true, true, true, false,
     false},
    {"headset effect 5", 7, LightZone::kMain, 5, false, false, false, false, false, false, false, true, true,
     false, false},
    {"pad own effect", 3, LightZone::kMain, 0, true, true, true, true, true, true, false, true, true, false,
     false},
    {"hub effect 1", 5, LightZone::kMain, 1, false, true, true, true, false, false, false, true, true, false,
     false},
    {"keyboard wave", 1, LightZone::kMain, 1, true, true, true, true, true, true, false, true, true, false,
     false},
    {"keyboard spectrum", 1, LightZone::kMain, 4, false, false, false, true, true, false, true, true, true,
     false, false},
    {"keyboard static", 1, LightZone::kMain, 6, true, true, true, true, false, false, true, true, true, false,
     false},
    {"keyboard reactive", 1, LightZone::kMain, 7, true, true, true, true, true, false, false, true, true,
     false, false},
    {"keyboard areas", 1, LightZone::kMain, 17, false, false, false, true, false, false, false, false, true,
     true, false},
    {"keyboard custom keys", 1, LightZone::kMain, 20, false, true, true, true, false, false, false, false,
     false, false, true},
    {"keyboard off", 1, LightZone::kMain, 24, false, false, false, false, false, false, true, true, true,
     false, false},
    {"keyboard custom animation", 1, LightZone::kMain, 25, false, false, false, false, false, false, false,
     true, true, false, false},
    {"keyboard logo wave", 1, LightZone::kLogo, 0, true, true, true, true, true, true, false, true, true,
     false, false},
    {"keyboard logo static", 1, LightZone::kLogo, 4, true, true, true, true, false, false, false, true, true,
     false, false},
    {"keyboard St off", 1, LightZone::kSt, 5, false, false, false, false, false, false, false, true, true,
     false, false},
};

// Combines the panel fixture with gtest's parameter support so each RuleCase row runs as its own
// test.
class LightControlRules : public LightPanelTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(LightControlRules, EnableTheControlsOfTheEffect) {
  const RuleCase& c = GetParam();
  panel->SetDeviceType(c.deviceType);
  panel->SetSyncAllowed(true);
  // Twenty-eight names keep every effect code in the table (up to 25) inside the combo's range.
  panel->SetEffectList(c.zone, Names(28));
  // Start from another effect so that every state has to be set again.
  panel->SelectEffect(c.zone, c.effect == 1 ? 20 : 1);
  panel->SelectEffect(c.zone, c.effect);
  // The prefix picks the zone's copy of each control; other tests name the logo copies
  // "LightTab1_" and the St copies "LightTab2_".
  const std::string p = LightZonePrefix(c.zone);
  EXPECT_EQ(panel->Effect(c.zone), c.effect);
  EXPECT_EQ(Enabled(p + "deng_7color_check"), c.multi);
  EXPECT_EQ(Enabled(p + "deng_edit_R"), c.colour);
  EXPECT_EQ(Enabled(p + "deng_Color_Pallet"), c.palette);
  EXPECT_EQ(Enabled(p + "deng_light_slider"), c.bright);
  EXPECT_EQ(Enabled(p + "deng_speed_slider"), c.speed);
  EXPECT_EQ(Enabled(p + "deng_FXL_check"), c.direction);
  // The mode combo itself stays enabled in every case, whatever the effect turns off.
  EXPECT_TRUE(Enabled(p + "light_combo_modeSelect"));
  EXPECT_EQ(Shown(p + "deng_same_mode"), c.syncShown);
  EXPECT_EQ(Shown(p + "deng_speed_layout"), c.speedShown);
  EXPECT_EQ(Shown(p + "deng_fx_layout"), c.directionShown);
  EXPECT_EQ(Shown("light_combo_ZZCCmodeSelect"), c.areaShown);
  EXPECT_EQ(Shown("light_combo_custommodeSelect"), c.customShown);
  // Away from the keyboard the presets follow the colour edits.
  if (c.deviceType != 1) {
    // `color_option_1` is one of the preset colour buttons, so for non-keyboard devices it must
    // match the colour edits' state.
    EXPECT_EQ(Enabled("color_option_1"), c.colour);
  }
}

// The name generator replaces every non-alphanumeric character with '_', because gtest parameter
// names allow only letters, digits and underscores. For example "mouse four-colour" becomes
// "mouse_four_colour". The cast to unsigned char keeps `isalnum` defined for bytes above 127.
INSTANTIATE_TEST_SUITE_P(Effects, LightControlRules, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

using LightControlPanel = LightPanelTest;

// On a mouse (type 2) with breathing (effect 2), the table's row shows the sync button once sync
// is allowed. Here it is hidden until SetSyncAllowed(true) and hidden again after
// SetSyncAllowed(false). A click on it counts one sync request in the fixture.
TEST_F(LightControlPanel, ShowsTheSyncButtonOnlyWhileSynchronisationIsAllowed) {
  panel->SetDeviceType(2);
  panel->SetEffectList(LightZone::kMain, Names(9));
  panel->SelectEffect(LightZone::kMain, 2);
  EXPECT_FALSE(Shown("deng_same_mode"));
  panel->SetSyncAllowed(true);
  EXPECT_TRUE(Shown("deng_same_mode"));
  ClickOn("deng_same_mode");
  EXPECT_EQ(syncRequests, 1);
  panel->SetSyncAllowed(false);
  EXPECT_FALSE(Shown("deng_same_mode"));
}

// Only the main zone synchronises: the logo and St zones' copies of the
// button would do nothing and are never shown, whatever the effect.
TEST_F(LightControlPanel, OnlyTheMainZoneOffersSynchronisation) {
  panel->SetDeviceType(1);
  panel->SetSyncAllowed(true);
  for (LightZone zone : {LightZone::kLogo, LightZone::kSt}) {
    const std::string button = std::string(LightZonePrefix(zone)) + "deng_same_mode";
    // Tags every failure inside the loop with the zone's button name.
    SCOPED_TRACE(button);
    panel->SetEffectList(zone, Names(6));
    for (int effect = 0; effect < 6; ++effect) {
      panel->SelectEffect(zone, effect);
      EXPECT_FALSE(Shown(button)) << "effect " << effect;
    }
  }
  // On the same keyboard with sync allowed, the main zone's button does show, so the hidden logo
  // and St buttons above come from the zone and not from the device.
  panel->SetEffectList(LightZone::kMain, Names(28));
  panel->SelectEffect(LightZone::kMain, 4);
  EXPECT_TRUE(Shown("deng_same_mode"));
}

// On a keyboard, the two direction check boxes take texts from the resource manager that depend on
// the effect. Effect 3 uses clockwise texts, 12 vertical, 18 inside/outside and 1 horizontal.
TEST_F(LightControlPanel, DirectionTextsFollowTheKeyboardEffect) {
  panel->SetDeviceType(1);
  panel->SetEffectList(LightZone::kMain, Names(28));
  const struct {
    int effect;
    const char* fxl;
    const char* fxr;
  } cases[] = {
      {3, "light_set_clockwise_text", "light_set_anticlockwise_text"},
      {12, "light_set_down_to_up_text", "light_set_up_to_down_text"},
      {18, "light_set_outside_to_inside_text", "light_set_inside_to_outside_text"},
      {1, "light_set_right_to_left_text", "light_set_left_to_right_text"},
  };
  for (const auto& c : cases) {
    panel->SelectEffect(LightZone::kMain, c.effect);
    EXPECT_EQ(Find("deng_FXL_check")->GetText().str(), CResourceManager::GetInstance()->GetText(c.fxl).str())
        << c.effect;
    EXPECT_EQ(Find("deng_FXR_check")->GetText().str(), CResourceManager::GetInstance()->GetText(c.fxr).str())
        << c.effect;
  }
}

// A mouse shows only the main zone layout, while a keyboard also shows the logo and St zone
// layouts.
TEST_F(LightControlPanel, ShowsTheLogoAndStZonesOnKeyboardsOnly) {
  panel->SetDeviceType(2);
  EXPECT_TRUE(Shown("light_zone_layout"));
  EXPECT_FALSE(Shown("LightTab1_light_zone_layout"));
  EXPECT_FALSE(Shown("LightTab2_light_zone_layout"));
  panel->SetDeviceType(1);
  EXPECT_TRUE(Shown("LightTab1_light_zone_layout"));
  EXPECT_TRUE(Shown("LightTab2_light_zone_layout"));
}

// ---- value rules ------------------------------------------------------------

TEST(LightControlValues, ColourTextIsADecimalByte) {
  // Covers the parse rules. Results are clamped to 0..255, even for values beyond any integer type
  // in either direction. Empty or non-numeric text gives 0, and only the leading digits count, so
  // "7x" gives 7.
  const struct {
    const char* text;
    int value;
  } cases[] = {{"0", 0},     {"12", 12},
               {"255", 255}, {"256", 255},
               {"300", 255}, {"99999999999999999999", 255},
               {"-5", 0},    {"-99999999999999999999", 0},
               {"", 0},      {"abc", 0},
               {"7x", 7}};
  for (const auto& c : cases) EXPECT_EQ(CLightControlUI::ParseColourText(c.text), c.value) << c.text;
}

// On a mouse with effect 3, every edit writes the clamped value back into both the record and the
// edit text.
TEST_F(LightControlPanel, ColourEditsAreClampedAndRewritten) {
  panel->SetDeviceType(2);
  panel->SetEffectList(LightZone::kMain, Names(9));
  // Starts from colour 10,20,30 with multi-colour on, so each step can show a colour edit turning
  // multi-colour off.
  records[0].selectItem = 3;
  records[0].red = 10;
  records[0].green = 20;
  records[0].blue = 30;
  records[0].multiColor = 1;
  panel->ShowLightSetting(LightZone::kMain, records[0]);

  // Typing "300" stores 255, rewrites the edit as "255" and clears multi-colour in both the record
  // and the check box.
  TypeInto("deng_edit_R", "300");
  EXPECT_EQ(records[0].red, 255);
  EXPECT_EQ(panel->ColourText(LightZone::kMain, 0), "255");
  EXPECT_EQ(records[0].multiColor, 0);
  EXPECT_EQ(panel->MultiColour(LightZone::kMain), 0);
  // The colour button shows the colour with an opaque alpha: red 255, green 20 (0x14), blue 30
  // (0x1E) gives 0xFFFF141E.
  EXPECT_EQ(Find("deng_colordp_btn")->GetBkColor(), 0xFFFF141Eu);

  // Pasting follows the same path as typing: "-5" becomes 0.
  PasteInto("deng_edit_G", "-5");
  EXPECT_EQ(records[0].green, 0);
  EXPECT_EQ(panel->ColourText(LightZone::kMain, 1), "0");

  // Empty text counts as 0.
  PasteInto("deng_edit_B", "");
  EXPECT_EQ(records[0].blue, 0);
  EXPECT_EQ(panel->ColourText(LightZone::kMain, 2), "0");

  // Blue 77 is 0x4D; with red still 255 and green 0, the button becomes 0xFFFF004D. Each edit
  // reports a kColour change.
  PasteInto("deng_edit_B", "77");
  EXPECT_EQ(records[0].blue, 77);
  EXPECT_EQ(panel->ColourText(LightZone::kMain, 2), "77");
  EXPECT_EQ(records[0].red, 255);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back().change, LightChange::kColour);
  EXPECT_EQ(Find("deng_colordp_btn")->GetBkColor(), 0xFFFF004Du);
}

// Picking a palette colour turns multi-colour off and copies the colour into the record, leaving
// brightness alone.
TEST_F(LightControlPanel, PaletteColourClearsMultiColour) {
  panel->SetDeviceType(2);
  panel->SetEffectList(LightZone::kMain, Names(9));
  records[0].selectItem = 2;
  records[0].multiColor = 1;
  records[0].light = 3;
  panel->ShowLightSetting(LightZone::kMain, records[0]);
  // Precondition: multi-colour must be on before the click for its clearing to mean anything.
  ASSERT_EQ(panel->MultiColour(LightZone::kMain), 1);

  // Looks the control up and takes its "ColorPalette" interface; null means the skin holds no
  // palette under that name.
  auto* palette = FindAs<CColorPaletteUI>("deng_Color_Pallet", "ColorPalette");
  ASSERT_NE(palette, nullptr);
  ClickOn("deng_Color_Pallet");
  // The record takes red, green and blue from bits 16–23, 8–15 and 0–7 of the picked colour.
  const std::uint32_t picked = palette->GetSelectColor();
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back().change, LightChange::kColour);
  EXPECT_EQ(records[0].multiColor, 0);
  EXPECT_EQ(records[0].light, 3);
  EXPECT_EQ(records[0].red, (picked >> 16) & 0xFF);
  EXPECT_EQ(records[0].green, (picked >> 8) & 0xFF);
  EXPECT_EQ(records[0].blue, picked & 0xFF);
  EXPECT_EQ(panel->MultiColour(LightZone::kMain), 0);
  EXPECT_EQ(panel->ColourText(LightZone::kMain, 0), std::to_string(records[0].red));
  // The button ignores the picked alpha and forces 0xFF over the low 24 bits.
  EXPECT_EQ(Find("deng_colordp_btn")->GetBkColor(), 0xFF000000u | (picked & 0xFFFFFF));
}

// A keyboard record with effect 5 and multi-colour on is shown, then preset 2 is clicked.
TEST_F(LightControlPanel, PresetColourSetsTheColourAndKeepsSynchronisation) {
  panel->SetDeviceType(1);
  panel->SetEffectList(LightZone::kMain, Names(28));
  records[0].selectItem = 5;
  records[0].multiColor = 1;
  panel->ShowLightSetting(LightZone::kMain, records[0]);
  // Preset 2 is 0xFFFF8000. An index with no preset, such as 99, gives 0.
  EXPECT_EQ(panel->PresetColour(2), 0xFFFF8000u);
  EXPECT_EQ(panel->PresetColour(99), 0u);
  ClickOn("color_option_2");
  // One click reports exactly one change.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].change, LightChange::kPresetColour);
  // A preset colour does not leave synchronisation, unlike an effect change.
  EXPECT_FALSE(LeavesSynchronisation(changes[0].change));
  EXPECT_EQ(records[0].red, 0xFF);
  EXPECT_EQ(records[0].green, 0x80);
  EXPECT_EQ(records[0].blue, 0x00);
  EXPECT_EQ(records[0].multiColor, 0);
  // Green 0x80 appears as "128" in the green edit (index 1).
  EXPECT_EQ(panel->ColourText(LightZone::kMain, 1), "128");
  // Only the RGB part is compared, since the palette's alpha is not part of the rule.
  EXPECT_EQ(panel->PaletteColour(LightZone::kMain) & 0xFFFFFF, 0xFF8000u);
}

// ---- zones and the callback --------------------------------------------------

TEST_F(LightControlPanel, KeyboardZonesKeepTheirOwnRecords) {
  // On a keyboard, each zone's controls must read and write only that zone's fields of its own
  // record.
  panel->SetDeviceType(1);
  for (LightZone zone : {LightZone::kMain, LightZone::kLogo, LightZone::kSt})
    panel->SetEffectList(zone, Names(28));
  // Each zone's record carries different values in every zone's bytes.
  for (int z = 0; z < kLightZoneCount; ++z) {
    LightSetting& r = records[z];
    r.selectItem = static_cast<std::uint8_t>(1 + z);
    r.light = static_cast<std::uint8_t>(z);
    r.red = static_cast<std::uint8_t>(100 + z);
    r.logoSelectItem = static_cast<std::uint8_t>(z);
    r.logoLight = static_cast<std::uint8_t>(4 - z);
    r.logoRed = static_cast<std::uint8_t>(110 + z);
    r.logoFx = 1;
    r.rgbDengOffOn = z == 1 ? 1 : 0;
    r.stSelectItem = static_cast<std::uint8_t>(2 + z);
    r.stLight = static_cast<std::uint8_t>(1 + z);
    r.stRed = static_cast<std::uint8_t>(120 + z);
  }
  // Main shows records[0], logo records[1] and St records[2].
  panel->ShowLightSetting(LightZone::kMain, records[0]);
  panel->ShowLightSetting(LightZone::kLogo, records[1]);
  panel->ShowLightSetting(LightZone::kSt, records[2]);
  // Main reads records[0]'s main fields: effect 1+0, brightness 0, red 100.
  EXPECT_EQ(panel->Effect(LightZone::kMain), 1);
  EXPECT_EQ(panel->Brightness(LightZone::kMain), 0);
  EXPECT_EQ(panel->ColourText(LightZone::kMain, 0), "100");
  // Logo reads records[1]'s logo fields: effect 1, brightness 4-1=3, red 111 and direction 1. Logo
  // RGB is 1 because only z==1 sets it.
  EXPECT_EQ(panel->Effect(LightZone::kLogo), 1);
  EXPECT_EQ(panel->Brightness(LightZone::kLogo), 3);
  EXPECT_EQ(panel->ColourText(LightZone::kLogo, 0), "111");
  EXPECT_EQ(panel->Direction(LightZone::kLogo), 1);
  EXPECT_EQ(panel->LogoRgb(), 1);
  // St reads records[2]'s St fields: effect 2+2=4, brightness 1+2=3, red 122.
  EXPECT_EQ(panel->Effect(LightZone::kSt), 4);
  EXPECT_EQ(panel->Brightness(LightZone::kSt), 3);
  EXPECT_EQ(panel->ColourText(LightZone::kSt, 0), "122");

  // Snapshots used to prove that the edits below leave the other zones' records untouched.
  const LightSetting mainBefore = records[0];
  const LightSetting stBefore = records[2];
  LightSetting logoExpected = records[1];
  logoExpected.logoRed = 42;
  // Pasting into the logo red edit changes only logoRed of records[1] and reports one change for
  // the logo zone.
  PasteInto("LightTab1_deng_edit_R", "42");
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].zone, LightZone::kLogo);
  EXPECT_EQ(records[1], logoExpected);
  EXPECT_EQ(records[0], mainBefore);
  EXPECT_EQ(records[2], stBefore);
  EXPECT_EQ(panel->ColourText(LightZone::kMain, 0), "100");

  LightSetting stExpected = records[2];
  stExpected.stSpeed = 2;
  // Sets the St speed slider and sends the value-changed notification that a user drag would send.
  auto* slider = FindAs<CSliderUI>("LightTab2_deng_speed_slider", "Slider");
  ASSERT_NE(slider, nullptr);
  slider->SetValue(2);
  window.GetPaintManager()->SendNotify(slider, DUI_MSGTYPE_VALUECHANGED);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].zone, LightZone::kSt);
  EXPECT_EQ(changes[1].change, LightChange::kSpeed);
  // Only stSpeed of records[2] changes, and the change is reported as kSpeed for the St zone.
  EXPECT_EQ(records[2], stExpected);
  EXPECT_EQ(records[0], mainBefore);
}

// Each step must report exactly one change for the main zone, of the step's kind, carrying the
// whole record with only that step's field changed.
TEST_F(LightControlPanel, ChangesReachTheHostWithTheChangedRecord) {
  panel->SetDeviceType(1);
  panel->SetEffectList(LightZone::kMain, Names(28));
  // Three area names make area index 2 valid.
  panel->SetAreaList(
      {{"light_effect_area_0", true}, {"light_effect_area_1", true}, {"light_effect_area_2", true}});
  // Two custom groups make group index 1 valid.
  panel->SetCustomList({{"my light", true}, {"other", true}});
  records[0].selectItem = 5;
  records[0].light = 2;
  records[0].red = 9;
  panel->ShowLightSetting(LightZone::kMain, records[0]);

  struct Step {
    const char* what;
    std::function<void()> act;
    LightChange change;
    std::function<void(LightSetting&)> expect;
  };
  // Builds a step action that selects `index` in the named combo.
  auto select = [this](const char* name, int index) {
    return [this, name, index] { FindAs<CComboUI>(name, "Combo")->SelectItem(index, false, true); };
  };
  // Order matters. Effect 17 (areas) precedes the area choice, effect 20 (custom keys) precedes
  // the custom group, and effect 1 (wave, direction enabled) precedes the direction clicks. Each
  // expectation starts from the record as the earlier steps left it.
  const Step steps[] = {
      {"effect", select("light_combo_modeSelect", 17), LightChange::kEffect,
       [](LightSetting& r) { r.selectItem = 17; }},
      {"area", select("light_combo_ZZCCmodeSelect", 2), LightChange::kArea,
       [](LightSetting& r) { r.zzccLedMode = 2; }},
      {"effect 20", select("light_combo_modeSelect", 20), LightChange::kEffect,
       [](LightSetting& r) { r.selectItem = 20; }},
      {"custom group", select("light_combo_custommodeSelect", 1), LightChange::kCustomGroup,
       [](LightSetting& r) { r.customLightModeGroupIndex = 1; }},
      {"effect 1", select("light_combo_modeSelect", 1), LightChange::kEffect,
       [](LightSetting& r) { r.selectItem = 1; }},
      {"direction", [this] { ClickOn("deng_FXL_check"); }, LightChange::kDirection,
       [](LightSetting& r) { r.fx = 1; }},
      {"direction back", [this] { ClickOn("deng_FXR_check"); }, LightChange::kDirection,
       [](LightSetting& r) { r.fx = 0; }},
      {"multi-colour", [this] { ClickOn("deng_7color_check"); }, LightChange::kMultiColour,
       [](LightSetting& r) { r.multiColor = 1; }},
  };
  for (const Step& s : steps) {
    LightSetting expected = records[0];
    s.expect(expected);
    const std::size_t before = changes.size();
    s.act();
    ASSERT_EQ(changes.size(), before + 1) << s.what;
    EXPECT_EQ(changes.back().zone, LightZone::kMain) << s.what;
    EXPECT_EQ(changes.back().change, s.change) << s.what;
    // The reported record must equal the previous record with only the step's one field changed.
    EXPECT_EQ(changes.back().record, expected) << s.what;
  }
  // Of these three change kinds, only an effect change leaves synchronisation.
  EXPECT_TRUE(LeavesSynchronisation(LightChange::kEffect));
  EXPECT_FALSE(LeavesSynchronisation(LightChange::kArea));
  EXPECT_FALSE(LeavesSynchronisation(LightChange::kCustomGroup));
  // Showing a record tells nobody.
  const std::size_t before = changes.size();
  // Showing a record, even a default one, reports no change.
  panel->ShowLightSetting(LightZone::kMain, LightSetting{});
  EXPECT_EQ(changes.size(), before);
}

// With the fixture's `hasPage` off, user actions report nothing, yet the panel still updates
// itself.
TEST_F(LightControlPanel, WithoutACurrentPageNothingIsReported) {
  panel->SetDeviceType(2);
  panel->SetEffectList(LightZone::kMain, Names(9));
  hasPage = false;
  FindAs<CComboUI>("light_combo_modeSelect", "Combo")->SelectItem(3, false, true);
  PasteInto("deng_edit_R", "400");
  EXPECT_TRUE(changes.empty());
  // The panel itself stays consistent.
  EXPECT_FALSE(Enabled("deng_speed_slider"));
  // The "400" paste was still clamped and rewritten.
  EXPECT_EQ(panel->ColourText(LightZone::kMain, 0), "255");
}

// A panel with no controls returns -1 for effect and custom group, 0 for brightness, empty colour
// text, opaque black for the palette and 0 for presets. ShowLightSetting must return without
// touching controls.
TEST_F(LightControlPanel, MissingControlsGiveTheDefaults) {
  CLightControlUI bare;
  EXPECT_EQ(bare.Effect(LightZone::kMain), -1);
  EXPECT_EQ(bare.Brightness(LightZone::kLogo), 0);
  EXPECT_EQ(bare.ColourText(LightZone::kSt, 1), "");
  EXPECT_EQ(bare.PaletteColour(LightZone::kMain), 0xFF000000u);
  EXPECT_EQ(bare.CustomGroup(), -1);
  EXPECT_EQ(bare.PresetColour(1), 0u);
  bare.ShowLightSetting(LightZone::kMain, LightSetting{});
}

// ---- name lists ---------------------------------------------------------------

TEST_F(LightControlPanel, NameListFillsTheEffectComboFromTheDefaultFile) {
  LightNameList lists;
  // Model 0 is the keyboard model, with 28 main effects.
  ASSERT_TRUE(lists.LoadDefaults((kRepo / "DefaultData").string(), 0));
  panel->SetDeviceType(1);
  // Filling the panel from the loaded lists replaces the effect, zone and area combos.
  panel->SetNameLists(lists);
  auto* combo = FindAs<CComboUI>("light_combo_modeSelect", "Combo");
  ASSERT_EQ(combo->GetCount(), 28);
  EXPECT_EQ(combo->GetItemAt(4)->GetText().str(),
            CResourceManager::GetInstance()->GetText("light_effect_kb_4").str());
  // Hidden names keep their index.
  EXPECT_FALSE(combo->GetItemAt(19)->IsVisible());
  EXPECT_TRUE(combo->GetItemAt(20)->IsVisible());
  EXPECT_EQ(combo->GetItemAt(0)->GetFixedHeight(), CLightControlUI::kComboRowHeight);
  // Model 0 gives the logo and St combos six effects each, and four area names.
  EXPECT_EQ(FindAs<CComboUI>("LightTab1_light_combo_modeSelect", "Combo")->GetCount(), 6);
  EXPECT_EQ(FindAs<CComboUI>("LightTab2_light_combo_modeSelect", "Combo")->GetCount(), 6);
  EXPECT_EQ(FindAs<CComboUI>("light_combo_ZZCCmodeSelect", "Combo")->GetCount(), 4);
  EXPECT_EQ(FindAs<CSliderUI>("deng_light_slider", "Slider")->GetMaxValue(), 4);
}

// Collects every effect and area name key used by models 0 to 3. Model 0 has 28 main effects, 6
// per extra zone and 4 areas, and the others 9 main effects only. The test then requires a
// Language/Text entry with that id in each of the Chinese, English and Thai files.
TEST(LightControlNames, EveryModelHasANameForEveryEffectCodeInEveryLanguage) {
  LightNameList lists;
  const struct {
    int model;
    std::size_t main, zones, areas;
  } models[] = {{0, 28, 6, 4}, {1, 9, 0, 0}, {2, 9, 0, 0}, {3, 9, 0, 0}};
  // A set, so a key shared by several models is checked once per file.
  std::set<std::string> used;
  for (const auto& m : models) {
    ASSERT_TRUE(lists.LoadDefaults((kRepo / "DefaultData").string(), m.model));
    EXPECT_EQ(lists.Effects(LightZone::kMain).size(), m.main) << m.model;
    EXPECT_EQ(lists.Effects(LightZone::kLogo).size(), m.zones) << m.model;
    EXPECT_EQ(lists.Effects(LightZone::kSt).size(), m.zones) << m.model;
    EXPECT_EQ(lists.AreaNames().size(), m.areas) << m.model;
    for (LightZone z : {LightZone::kMain, LightZone::kLogo, LightZone::kSt})
      for (const LightName& n : lists.Effects(z)) used.insert(n.name);
    for (const LightName& n : lists.AreaNames()) used.insert(n.name);
  }
  for (const char* file : {"lan_cn.xml", "lan_en.xml", "lan_th.xml"}) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((kRepo / "skin" / file).c_str())) << file;
    std::set<std::string> keys;
    for (pugi::xml_node t : doc.child("Language").children("Text")) keys.insert(t.attribute("id").value());
    for (const std::string& name : used) EXPECT_TRUE(keys.count(name)) << file << " lacks " << name;
  }
}

TEST(LightControlNames, AbsentFilesAndKeysLeaveTheListsEmpty) {
  // A folder named with the process id, so concurrent test processes do not share files.
  const fs::path folder = fs::temp_directory_path() / ("light_names_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  LightNameList lists;
  // An empty folder makes both loads fail and leaves the main list empty.
  EXPECT_FALSE(lists.LoadDefaults(folder.string(), 0));
  EXPECT_TRUE(lists.Effects(LightZone::kMain).empty());
  EXPECT_FALSE(lists.LoadUserNames(folder.string(), 0));

  // One model's list: an invisible "a" and an empty object, which still becomes an entry with no
  // name text.
  std::ofstream(folder / "default_light.json")
      << R"({ "DefaultLightName" : [ [ { "LightName" : "a", "visible" : false }, {} ] ] })";
  // A trailing slash on the folder is accepted.
  ASSERT_TRUE(lists.LoadDefaults(folder.string() + "/", 0));
  ASSERT_EQ(lists.Effects(LightZone::kMain).size(), 2u);
  EXPECT_FALSE(lists.Effects(LightZone::kMain)[0].visible);
  EXPECT_EQ(lists.Effects(LightZone::kMain)[1].name, "");
  // The file has no zone lists, so the logo list stays empty.
  EXPECT_TRUE(lists.Effects(LightZone::kLogo).empty());
  // Model 5 has no list in the file: loading still succeeds but clears the main list.
  ASSERT_TRUE(lists.LoadDefaults(folder.string(), 5));
  EXPECT_TRUE(lists.Effects(LightZone::kMain).empty());

  // LightInfo is indexed by model, so model 1 takes the second array, holding "mine".
  std::ofstream(folder / "tavix_light.config") << R"({ "LightInfo" : [ [], [ { "LightName" : "mine" } ] ] })";
  ASSERT_TRUE(lists.LoadUserNames(folder.string(), 1));
  ASSERT_EQ(lists.UserNames().size(), 1u);
  EXPECT_EQ(lists.UserNames()[0].name, "mine");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace ostrel::test
