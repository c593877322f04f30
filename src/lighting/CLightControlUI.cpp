/*
 * A lighting panel that shows up to three zones (main, logo, St) of a LightSetting record and
 * turns the user's edits into record changes. Each zone's controls share names behind a zone
 * prefix: lookups go through Find with LightZonePrefix, and ZoneOf splits incoming names back into
 * zone and bare name. kZoneFields maps each zone to its record fields as member pointers, so one
 * code path reads and writes any zone. Edits follow Begin, change one field, Finish: the host
 * supplies the current record and receives the changed one with a LightChange kind. The updating_
 * flag marks changes made by the panel itself, so HandleNotify ignores them.
 */
#include "lighting/CLightControlUI.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "devicelink/DeviceTypeTraits.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CButtonUI.h"
#include "platform/ui/CCheckBoxUI.h"
#include "platform/ui/CColorPaletteUI.h"
#include "platform/ui/CComboUI.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/CEditUI.h"
#include "platform/ui/CListLabelElementUI.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CSliderUI.h"
#include "platform/ui/UIEvents.h"

namespace ostrel {
namespace {

// Where a zone keeps its bytes in the record.
struct ZoneFields {
  std::uint8_t LightSetting::*effect;
  std::uint8_t LightSetting::*brightness;
  std::uint8_t LightSetting::*speed;
  std::uint8_t LightSetting::*direction;
  std::uint8_t LightSetting::*multiColour;
  std::uint8_t LightSetting::*colour[3];
};

// Row order must follow LightZone's integer values, since FieldsOf indexes the table with
// static_cast<int>(zone).
constexpr ZoneFields kZoneFields[kLightZoneCount] = {
    {&LightSetting::selectItem,
     &LightSetting::light,
     &LightSetting::speed,
     &LightSetting::fx,
     &LightSetting::multiColor,
     {&LightSetting::red, &LightSetting::green, &LightSetting::blue}},
    {&LightSetting::logoSelectItem,
     &LightSetting::logoLight,
     &LightSetting::logoSpeed,
     &LightSetting::logoFx,
     &LightSetting::logoMultiColor,
     {&LightSetting::logoRed, &LightSetting::logoGreen, &LightSetting::logoBlue}},
    {&LightSetting::stSelectItem,
     &LightSetting::stLight,
     &LightSetting::stSpeed,
     &LightSetting::stFx,
     &LightSetting::stMultiColor,
     {&LightSetting::stRed, &LightSetting::stGreen, &LightSetting::stBlue}},
};

constexpr LightZone kZones[kLightZoneCount] = {LightZone::kMain, LightZone::kLogo, LightZone::kSt};
// Indexed by colour channel (0 red, 1 green, 2 blue), matching the colour member pointers.
constexpr const char* kEditNames[3] = {CLightControlUI::kRedEdit, CLightControlUI::kGreenEdit,
                                       CLightControlUI::kBlueEdit};

const ZoneFields& FieldsOf(LightZone zone) { return kZoneFields[static_cast<int>(zone)]; }

std::uint32_t PackColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Alpha is forced to 0xFF. Example: 255, 128, 0 gives 0xFFFF8000.
  return 0xFF000000u | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
}

struct NameQuery {
  const std::string* name;
};

// FindControl callback: returns the control on a name match and null otherwise.
CControlUI* FindByName(CControlUI* control, void* data) {
  return control->GetName() == static_cast<NameQuery*>(data)->name->c_str() ? control : nullptr;
}

std::uint8_t ToByte(int value) {
  // Clamps to 0 to 255: -5 gives 0, 300 gives 255.
  return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// Only ever incremented, so each panel built gets a distinct number for its group names.
int g_panelCount = 0;

}  // namespace

// Example: the second panel built gets light_direction_2.
CLightControlUI::CLightControlUI() : groupName_("light_direction_" + std::to_string(++g_panelCount)) {}

CLightControlUI::~CLightControlUI() = default;

void* CLightControlUI::GetInterface(const char* pstrName) {
  const CDuiString name(pstrName);
  // Answers to both the element name and the class name, ignoring case; any other name goes to the
  // base layout.
  if (name.CompareNoCase(kElementName) == 0 || name.CompareNoCase(kClassName) == 0) return this;
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

CControlUI* CLightControlUI::CreateControl() { return new CLightControlUI(); }

void CLightControlUI::DoInit() {
  // A panel that already has children is not filled from kLayoutFile.
  if (GetCount() == 0) {
    CDialogBuilder builder;
    if (!builder.Create(kLayoutFile, nullptr, nullptr, m_pManager, this))
      DebugPrintf("LightControl: layout %s could not be built", kLayoutFile);
  }
  // Each zone's direction pair is its own group, apart from other panels'.
  for (LightZone zone : kZones) {
    // The group is the panel's name, an underscore and the zone's integer value, so no two panels
    // or zones share a radio group.
    const std::string group = groupName_ + "_" + std::to_string(static_cast<int>(zone));
    if (COptionUI* fxl = OptionOf(zone, kFxlOption)) fxl->SetGroup(group.c_str());
    if (COptionUI* fxr = OptionOf(zone, kFxrOption)) fxr->SetGroup(group.c_str());
  }
  // SetDeviceType applies the visibility again once the device type is set.
  ApplyZoneVisibility();
}

CControlUI* CLightControlUI::FindName(const std::string& name) const {
  NameQuery query{&name};
  // FindControl is not const, so the const panel is cast for the search.
  return const_cast<CLightControlUI*>(this)->FindControl(FindByName, &query, UIFIND_ALL);
}

CControlUI* CLightControlUI::Find(LightZone zone, const char* name) const {
  return FindName(std::string(LightZonePrefix(zone)) + name);
}

CComboUI* CLightControlUI::ComboOf(LightZone zone, const char* name) const {
  return As<CComboUI>(Find(zone, name), "Combo");
}
CSliderUI* CLightControlUI::SliderOf(LightZone zone, const char* name) const {
  return As<CSliderUI>(Find(zone, name), "Slider");
}
CEditUI* CLightControlUI::EditOf(LightZone zone, int channel) const {
  // Channels outside 0 to 2 give null instead of reading past kEditNames.
  if (channel < 0 || channel > 2) return nullptr;
  return As<CEditUI>(Find(zone, kEditNames[channel]), "Edit");
}
COptionUI* CLightControlUI::OptionOf(LightZone zone, const char* name) const {
  return As<COptionUI>(Find(zone, name), "Option");
}
CColorPaletteUI* CLightControlUI::PaletteOf(LightZone zone) const {
  return As<CColorPaletteUI>(Find(zone, kPalette), "ColorPalette");
}

void CLightControlUI::SetDeviceType(int deviceType) {
  deviceType_ = deviceType;
  ApplyZoneVisibility();
  // The enabling rules depend on the device type, so every zone's rules are redone with its
  // current effect.
  for (LightZone zone : kZones) ApplyEnablingRules(zone, Effect(zone));
}

void CLightControlUI::ApplyZoneVisibility() {
  // One zone shows only main, two adds logo, three adds St.
  const int zones = TraitsOf(deviceType_).lightingZones;
  ShowLayout(LightZone::kLogo, kZoneLayout, zones > 1);
  ShowLayout(LightZone::kSt, kZoneLayout, zones > 2);
}

void CLightControlUI::SetSyncAllowed(bool allowed) {
  syncAllowed_ = allowed;
  // The sync button only ever shows in the main zone, so only that zone's rules are applied again.
  ApplyEnablingRules(LightZone::kMain, Effect(LightZone::kMain));
}

void CLightControlUI::FillCombo(CComboUI* combo, const std::vector<LightName>& names) {
  if (!combo) return;
  // The previous flag is restored rather than cleared, so a call nested inside ShowLightSetting
  // leaves it set; the combo changes made while filling are ignored by HandleNotify.
  const bool wasUpdating = updating_;
  updating_ = true;
  combo->RemoveAll();
  for (const LightName& name : names) {
    // Hidden entries still take a row, so a combo index stays equal to the index in the names
    // list.
    auto* row = new CListLabelElementUI();
    row->SetFixedHeight(kComboRowHeight);
    row->SetResourceText(true);
    row->SetText(name.name.c_str());
    row->SetVisible(name.visible);
    combo->Add(row);
  }
  updating_ = wasUpdating;
}

void CLightControlUI::SetEffectList(LightZone zone, const std::vector<LightName>& names,
                                    int brightnessMaximum, int speedMaximum) {
  FillCombo(ComboOf(zone, kEffectCombo), names);
  if (CSliderUI* slider = SliderOf(zone, kBrightnessSlider)) {
    slider->SetMinValue(0);
    slider->SetMaxValue(brightnessMaximum);
  }
  if (CSliderUI* slider = SliderOf(zone, kSpeedSlider)) {
    slider->SetMinValue(0);
    slider->SetMaxValue(speedMaximum);
  }
}

void CLightControlUI::SetAreaList(const std::vector<LightName>& names) {
  FillCombo(ComboOf(LightZone::kMain, kAreaCombo), names);
}

void CLightControlUI::SetCustomList(const std::vector<LightName>& names) {
  FillCombo(ComboOf(LightZone::kMain, kCustomCombo), names);
}

void CLightControlUI::SetNameLists(const LightNameList& lists) {
  // Only the names are passed, so the slider limits come from SetEffectList's default arguments.
  for (LightZone zone : kZones) SetEffectList(zone, lists.Effects(zone));
  SetAreaList(lists.AreaNames());
  SetCustomList(lists.UserNames());
}

void CLightControlUI::ShowLightSetting(LightZone zone, const LightSetting& record) {
  const ZoneFields& f = FieldsOf(zone);
  const bool wasUpdating = updating_;
  updating_ = true;
  // SelectEffect also applies the enabling rules for the effect shown.
  SelectEffect(zone, record.*f.effect);
  SetBrightness(zone, record.*f.brightness);
  SetSpeed(zone, record.*f.speed);
  ShowColour(zone, record.*f.colour[0], record.*f.colour[1], record.*f.colour[2]);
  SetMultiColour(zone, record.*f.multiColour != 0);
  // Area and custom group exist only in the main zone, and the logo RGB switch only in the logo
  // zone.
  if (zone == LightZone::kMain) {
    SetArea(record.zzccLedMode);
    SetCustomGroup(record.customLightModeGroupIndex);
  }
  SetDirection(zone, record.*f.direction);
  if (zone == LightZone::kLogo) SetLogoRgb(record.rgbDengOffOn != 0);
  updating_ = wasUpdating;
}

void CLightControlUI::ShowColour(LightZone zone, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const std::uint8_t values[3] = {red, green, blue};
  for (int channel = 0; channel < 3; ++channel) SetColourText(zone, channel, std::to_string(values[channel]));
  SetPaletteColour(zone, PackColour(red, green, blue));
}

void CLightControlUI::SelectEffect(LightZone zone, int code) {
  if (CComboUI* combo = ComboOf(zone, kEffectCombo)) {
    const bool wasUpdating = updating_;
    updating_ = true;
    if (combo->GetCurSel() != code) combo->SelectItem(code, false, false);
    updating_ = wasUpdating;
  }
  // The rules are applied even when the effect combo is missing.
  ApplyEnablingRules(zone, code);
}

void CLightControlUI::SetLayout(LightZone zone, const char* name, bool enabled) {
  if (CControlUI* control = Find(zone, name)) control->SetEnabled(enabled);
}

void CLightControlUI::ShowLayout(LightZone zone, const char* name, bool visible) {
  if (CControlUI* control = Find(zone, name)) control->SetVisible(visible);
}

void CLightControlUI::ApplyEnablingRules(LightZone zone, int effect) {
  // The starting state every effect begins from.
  SetLayout(zone, kEffectLayout, true);
  SetLayout(zone, kDirectionLayout, true);
  ShowLayout(zone, kDirectionLayout, true);
  ShowLayout(zone, kSpeedLayout, true);
  SetLayout(zone, kRgbLayout, true);
  ShowLayout(zone, kCustomLayout, false);
  ShowLayout(zone, kCustomComboLayout, false);
  ShowLayout(zone, kAreaComboLayout, false);
  ShowLayout(zone, kSyncButton, false);

  // The rule depends on the device type, the zone and the effect code; -1 (no effect selected) is
  // passed through as it is.
  const LightEnableRule rule = LightEnableRules::For(deviceType_, zone, effect);
  SetLayout(zone, kMultiColourCheck, rule.multiColour);
  SetLayout(zone, kColourLayout, rule.colour);
  SetLayout(zone, kSelectLayout, rule.select);
  SetLayout(zone, kPaletteLayout, rule.palette);
  SetLayout(zone, kBrightnessLayout, rule.brightness);
  SetLayout(zone, kSpeedLayout, rule.speed);
  // The hidden flags only hide; a layout whose flag is not set keeps the shown state set above.
  if (rule.speedHidden) ShowLayout(zone, kSpeedLayout, false);
  SetLayout(zone, kDirectionLayout, rule.direction);
  if (rule.directionHidden) ShowLayout(zone, kDirectionLayout, false);
  SetLayout(zone, kRgbLayout, rule.rgb);
  if (rule.areaShown) ShowLayout(zone, kAreaComboLayout, true);
  if (rule.customShown) {
    ShowLayout(zone, kCustomLayout, true);
    ShowLayout(zone, kCustomComboLayout, true);
  }
  // Synchronising takes the main zone's lighting to every device; the logo
  // and St zones have nothing of their own to synchronise, so their copies
  // of the button stay hidden.
  if (rule.sync && syncAllowed_ && zone == LightZone::kMain) ShowLayout(zone, kSyncButton, true);
  // The direction captions change only when the rule gives fxlText, and fxrText is then used as
  // well.
  if (rule.fxlText) {
    if (CControlUI* fxl = Find(zone, kFxlOption)) fxl->SetText(rule.fxlText);
    if (CControlUI* fxr = Find(zone, kFxrOption)) fxr->SetText(rule.fxrText);
  }
}

int CLightControlUI::Effect(LightZone zone) const {
  const CComboUI* combo = ComboOf(zone, kEffectCombo);
  // -1 when the combo is missing or has no selection.
  return combo ? combo->GetCurSel() : -1;
}

int CLightControlUI::Brightness(LightZone zone) const {
  const CSliderUI* slider = SliderOf(zone, kBrightnessSlider);
  return slider ? slider->GetValue() : 0;
}

void CLightControlUI::SetBrightness(LightZone zone, int level) {
  if (CSliderUI* slider = SliderOf(zone, kBrightnessSlider)) slider->SetValue(level);
}

int CLightControlUI::Speed(LightZone zone) const {
  const CSliderUI* slider = SliderOf(zone, kSpeedSlider);
  return slider ? slider->GetValue() : 0;
}

void CLightControlUI::SetSpeed(LightZone zone, int speed) {
  if (CSliderUI* slider = SliderOf(zone, kSpeedSlider)) slider->SetValue(speed);
}

std::string CLightControlUI::ColourText(LightZone zone, int channel) const {
  const CEditUI* edit = EditOf(zone, channel);
  return edit ? edit->GetText().str() : std::string();
}

void CLightControlUI::SetColourText(LightZone zone, int channel, const std::string& text) {
  if (CEditUI* edit = EditOf(zone, channel)) edit->SetText(text.c_str());
}

std::uint32_t CLightControlUI::PaletteColour(LightZone zone) const {
  const CColorPaletteUI* palette = PaletteOf(zone);
  // A missing palette reads as opaque black.
  return palette ? palette->GetSelectColor() : 0xFF000000u;
}

void CLightControlUI::SetPaletteColour(LightZone zone, std::uint32_t argb) {
  if (CColorPaletteUI* palette = PaletteOf(zone)) palette->SetSelectColor(argb);
  if (CControlUI* button = Find(zone, kColourButton)) button->SetBkColor(argb);
}

int CLightControlUI::MultiColour(LightZone zone) const {
  const COptionUI* check = OptionOf(zone, kMultiColourCheck);
  return check && check->IsSelected() ? 1 : 0;
}

void CLightControlUI::SetMultiColour(LightZone zone, bool on) {
  if (COptionUI* check = OptionOf(zone, kMultiColourCheck)) check->Selected(on, false);
}

int CLightControlUI::Direction(LightZone zone) const {
  const COptionUI* fxl = OptionOf(zone, kFxlOption);
  // Direction is 1 only when the left option is selected; anything else, a missing control
  // included, reads 0.
  return fxl && fxl->IsSelected() ? 1 : 0;
}

void CLightControlUI::SetDirection(LightZone zone, int direction) {
  COptionUI* fxl = OptionOf(zone, kFxlOption);
  COptionUI* fxr = OptionOf(zone, kFxrOption);
  if (fxl) fxl->Selected(direction == 1, false);
  // Any value other than 1 selects the right option.
  if (fxr) fxr->Selected(direction != 1, false);
}

int CLightControlUI::CustomGroup() const {
  const CComboUI* combo = ComboOf(LightZone::kMain, kCustomCombo);
  return combo ? combo->GetCurSel() : -1;
}

void CLightControlUI::SetCustomGroup(int index) {
  CComboUI* combo = ComboOf(LightZone::kMain, kCustomCombo);
  if (combo && combo->GetCurSel() != index) combo->SelectItem(index, false, false);
}

int CLightControlUI::Area() const {
  const CComboUI* combo = ComboOf(LightZone::kMain, kAreaCombo);
  return combo ? combo->GetCurSel() : -1;
}

void CLightControlUI::SetArea(int index) {
  CComboUI* combo = ComboOf(LightZone::kMain, kAreaCombo);
  if (combo && combo->GetCurSel() != index) combo->SelectItem(index, false, false);
}

int CLightControlUI::LogoRgb() const {
  const COptionUI* check = As<COptionUI>(FindName(kLogoRgbCheck), "Option");
  return check && check->IsSelected() ? 1 : 0;
}

void CLightControlUI::SetLogoRgb(bool on) {
  if (COptionUI* check = As<COptionUI>(FindName(kLogoRgbCheck), "Option")) check->Selected(on, false);
}

std::uint32_t CLightControlUI::PresetColour(int n) const {
  const CControlUI* button = FindName(std::string(kPresetPrefix) + std::to_string(n));
  // A preset's colour is its button's background; 0 when no such button exists.
  return button ? button->GetBkColor() : 0;
}

// Leading digits are enough: "12ab" gives 12, "abc" and "-3" give 0, "999" gives 255, and a number
// past long's range gives 0 or 255 by its sign.
int CLightControlUI::ParseColourText(const std::string& text) {
  if (text.empty()) return 0;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return 0;
  if (errno == ERANGE) return value < 0 ? 0 : 255;
  if (value < 0) return 0;
  if (value > 255) return 255;
  return static_cast<int>(value);
}

bool CLightControlUI::Contains(CControlUI* control) const {
  // Walks up the parents from the sender, so only notifications from this panel's own controls are
  // taken.
  for (CControlUI* c = control; c; c = c->GetParent())
    if (c == this) return true;
  return false;
}

LightZone CLightControlUI::ZoneOf(const std::string& name, std::string* bare) {
  // Only the logo and St prefixes are checked; any other name is taken as main and kept whole.
  for (LightZone zone : {LightZone::kLogo, LightZone::kSt}) {
    const std::string prefix = LightZonePrefix(zone);
    if (name.compare(0, prefix.size(), prefix) == 0) {
      *bare = name.substr(prefix.size());
      return zone;
    }
  }
  *bare = name;
  return LightZone::kMain;
}

bool CLightControlUI::Begin(LightZone zone, LightSetting* record) const {
  // Begin fails without a host or when the host gives no record. Every caller returns before
  // Finish then, so Finish never meets a null host_.
  return host_ && host_->CurrentLightSetting(zone, record);
}

void CLightControlUI::Finish(LightZone zone, const LightSetting& record, LightChange change) {
  host_->LightSettingChanged(zone, record, change);
}

bool CLightControlUI::HandleNotify(TNotifyUI& msg) {
  // updating_ drops the notifications raised by the panel's own setters.
  if (updating_ || !msg.pSender || !Contains(msg.pSender)) return false;
  std::string bare;
  const std::string fullName = msg.pSender->GetName().str();
  const LightZone zone = ZoneOf(fullName, &bare);
  const ZoneFields& f = FieldsOf(zone);
  const CDuiString& type = msg.sType;
  LightSetting record;

  if (type == DUI_MSGTYPE_CLICK) {
    if (bare == kSyncButton) {
      if (host_) host_->SynchroniseLightingRequested();
      return true;
    }
    // Preset buttons belong to the main zone, and a preset's background colour is the colour
    // chosen.
    if (zone == LightZone::kMain && bare.compare(0, std::strlen(kPresetPrefix), kPresetPrefix) == 0) {
      OnColour(zone, msg.pSender->GetBkColor(), LightChange::kPresetColour);
      return true;
    }
    return false;
  }

  if (type == DUI_MSGTYPE_ITEMSELECT) {
    CComboUI* combo = As<CComboUI>(msg.pSender, "Combo");
    // A combo with no selection (-1) sends nothing.
    if (!combo || combo->GetCurSel() < 0) return false;
    const int index = combo->GetCurSel();
    if (bare == kEffectCombo) {
      // The controls follow the effect even when no page takes the change.
      ApplyEnablingRules(zone, index);
      if (!Begin(zone, &record)) return true;
      record.*f.effect = ToByte(index);
      Finish(zone, record, LightChange::kEffect);
      return true;
    }
    if (zone == LightZone::kMain && (bare == kCustomCombo || bare == kAreaCombo)) {
      if (!Begin(zone, &record)) return true;
      // Custom group and area write different record fields and report different change kinds.
      const bool custom = bare == kCustomCombo;
      (custom ? record.customLightModeGroupIndex : record.zzccLedMode) = ToByte(index);
      Finish(zone, record, custom ? LightChange::kCustomGroup : LightChange::kArea);
      return true;
    }
    return false;
  }

  if (type == DUI_MSGTYPE_VALUECHANGED) {
    CSliderUI* slider = As<CSliderUI>(msg.pSender, "Slider");
    const bool brightness = bare == kBrightnessSlider;
    if (!slider || (!brightness && bare != kSpeedSlider)) return false;
    if (!Begin(zone, &record)) return true;
    // The slider value is clamped to a byte before it is stored.
    record.*(brightness ? f.brightness : f.speed) = ToByte(slider->GetValue());
    Finish(zone, record, brightness ? LightChange::kBrightness : LightChange::kSpeed);
    return true;
  }

  if (type == DUI_MSGTYPE_TEXTCHANGED) {
    for (int channel = 0; channel < 3; ++channel) {
      if (bare == kEditNames[channel]) {
        OnColourEdit(zone, channel);
        return true;
      }
    }
    return false;
  }

  if (type == DUI_MSGTYPE_COLORCHANGED) {
    CColorPaletteUI* palette = As<CColorPaletteUI>(msg.pSender, "ColorPalette");
    if (!palette || bare != kPalette) return false;
    OnColour(zone, palette->GetSelectColor(), LightChange::kColour);
    return true;
  }

  if (type == DUI_MSGTYPE_SELECTCHANGED) {
    COptionUI* option = As<COptionUI>(msg.pSender, "Option");
    if (!option) return false;
    if (bare == kFxlOption || bare == kFxrOption) {
      // Both of the pair report a switch; the one now selected carries it.
      if (!option->IsSelected()) return true;
      if (!Begin(zone, &record)) return true;
      record.*f.direction = bare == kFxlOption ? 1 : 0;
      Finish(zone, record, LightChange::kDirection);
      return true;
    }
    if (bare == kMultiColourCheck) {
      if (!Begin(zone, &record)) return true;
      record.*f.multiColour = option->IsSelected() ? 1 : 0;
      Finish(zone, record, LightChange::kMultiColour);
      return true;
    }
    // The logo RGB check is matched by its full name and always changes the logo zone's record.
    if (fullName == kLogoRgbCheck) {
      if (!Begin(LightZone::kLogo, &record)) return true;
      record.rgbDengOffOn = option->IsSelected() ? 1 : 0;
      Finish(LightZone::kLogo, record, LightChange::kLogoRgb);
      return true;
    }
    return false;
  }
  return false;
}

void CLightControlUI::OnColourEdit(LightZone zone, int channel) {
  const std::string text = ColourText(zone, channel);
  // Example: typing 300 stores 255 and the edit is rewritten to 255; typing 007 stores 7 and shows
  // 7.
  const int value = ParseColourText(text);
  const std::string shown = std::to_string(value);
  // The rewrite is wrapped in updating_, so the edit's own text-changed notification is ignored.
  updating_ = true;
  // Out of range, empty or not a number: the edit shows what is stored.
  if (text != shown) SetColourText(zone, channel, shown);
  updating_ = false;
  LightSetting record;
  if (!Begin(zone, &record)) return;
  const ZoneFields& f = FieldsOf(zone);
  // Only the edited channel comes from the text; the other two come from the host's record, and
  // OnColour then asks for the record again.
  record.*f.colour[channel] = static_cast<std::uint8_t>(value);
  OnColour(zone, PackColour(record.*f.colour[0], record.*f.colour[1], record.*f.colour[2]),
           LightChange::kColour);
}

void CLightControlUI::OnColour(LightZone zone, std::uint32_t argb, LightChange change) {
  LightSetting record;
  if (!Begin(zone, &record)) return;
  const ZoneFields& f = FieldsOf(zone);
  // Example: 0xFF10A0C0 gives red 16, green 160 and blue 192; alpha is ignored.
  record.*f.colour[0] = static_cast<std::uint8_t>((argb >> 16) & 0xFF);
  record.*f.colour[1] = static_cast<std::uint8_t>((argb >> 8) & 0xFF);
  record.*f.colour[2] = static_cast<std::uint8_t>(argb & 0xFF);
  // A fixed colour was chosen: the colour wheel gives way to it.
  record.*f.multiColour = 0;
  // The shown colour and the multicolour check are brought in line silently before the host is
  // told.
  updating_ = true;
  ShowColour(zone, record.*f.colour[0], record.*f.colour[1], record.*f.colour[2]);
  SetMultiColour(zone, false);
  updating_ = false;
  // A preset click, a palette change and a colour edit differ only in the change kind passed on.
  Finish(zone, record, change);
}

}  // namespace ostrel
