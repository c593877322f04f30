/*
 * Implements a layout control that builds its children from an XML layout and drives them by name.
 * Its controls are the eq-type options, indexed band sliders with value labels, mic and monitor
 * switches and levels, and a combo of custom items with a name edit box. Controls are found
 * through Find, which caches each hit. Setters do nothing, and getters answer -1 or empty text,
 * when a control is absent. Number labels follow their sliders, either through SetSlider or when
 * the page hands a changed slider to ShowSliderValue.
 */
#include "audio/CVoice6533ControlUI.h"

#include "platform/os/DebugLog.h"
#include "platform/ui/CComboUI.h"
#include "platform/ui/CControlFactory.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/CEditUI.h"
#include "platform/ui/CLabelUI.h"
#include "platform/ui/CListLabelElementUI.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CSliderUI.h"

namespace ostrel {
namespace {

CControlUI* FindByName(CControlUI* control, void* name) {
  return control->GetName() == static_cast<const std::string*>(name)->c_str() ? control : nullptr;
}

// Builds indexed control names, e.g. a prefix with 3 gives the prefix followed by "3".
std::string Numbered(const char* prefix, int number) { return prefix + std::to_string(number); }

}  // namespace

CVoice6533ControlUI::~CVoice6533ControlUI() = default;

void* CVoice6533ControlUI::GetInterface(const char* pstrName) {
  const CDuiString name(pstrName);
  if (name.CompareNoCase(kElementName) == 0 || name.CompareNoCase(kClassName) == 0) return this;
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

CControlUI* CVoice6533ControlUI::CreateControl() { return new CVoice6533ControlUI(); }

void CVoice6533ControlUI::DoInit() {
  // Existing children mean the layout is built, so a second init does not duplicate it.
  if (GetCount() != 0) return;
  CDialogBuilder builder;
  if (!builder.Create(kLayoutFile, nullptr, nullptr, m_pManager, this))
    DebugPrintf("Voice6533Control: layout %s could not be built", kLayoutFile);
}

CControlUI* CVoice6533ControlUI::Find(const std::string& name) {
  auto kept = found_.find(name);
  if (kept != found_.end()) return kept->second;
  CControlUI* control = FindControl(FindByName, const_cast<std::string*>(&name), UIFIND_ALL);
  // Only hits are cached; a missing name is searched again on each call.
  if (control) found_.emplace(name, control);
  return control;
}

CSliderUI* CVoice6533ControlUI::Slider(const std::string& name) { return As<CSliderUI>(Find(name), "Slider"); }
COptionUI* CVoice6533ControlUI::Option(const std::string& name) { return As<COptionUI>(Find(name), "Option"); }
CComboUI* CVoice6533ControlUI::Combo() { return As<CComboUI>(Find(kCustomCombo), "Combo"); }
CEditUI* CVoice6533ControlUI::Edit() { return As<CEditUI>(Find(kCustomEdit), "Edit"); }

void CVoice6533ControlUI::ShowEqType(int type) {
  for (int i = 1; i <= kEqOptionCount; ++i)
    if (COptionUI* option = Option(Numbered(kEqOption, i))) option->Selected(false, false);
  if (COptionUI* option = Option(Numbered(kEqOption, type))) option->Selected(true, false);
  // An out-of-range type leaves every option cleared and keeps 0.
  eqType_ = type >= 1 && type <= kEqOptionCount ? type : 0;
}

void CVoice6533ControlUI::ShowCustomArea(bool on) {
  CControlUI* area = Find(kCustomArea);
  if (!area) return;
  area->SetVisible(on);
  customAreaShown_ = on;
}

void CVoice6533ControlUI::ShowValue(const std::string& label, int value) {
  if (CControlUI* text = Find(label)) text->SetText(std::to_string(value).c_str());
}

void CVoice6533ControlUI::SetSlider(const std::string& slider, const std::string& label, int value) {
  CSliderUI* control = Slider(slider);
  if (!control) return;
  control->SetValue(value);
  // Shows what the slider reports after SetValue rather than the requested number, so the label
  // matches the value the slider actually holds.
  ShowValue(label, control->GetValue());
}

void CVoice6533ControlUI::SetBand(int index, int value) {
  // Indices run from 0 to kBandCount - 1; any others are ignored.
  if (index < 0 || index >= kBandCount) return;
  SetSlider(Numbered(kBandSlider, index), Numbered(kBandValue, index), value);
}

int CVoice6533ControlUI::GetBand(int index) {
  // -1 stands both for an out-of-range index and for a missing slider.
  if (index < 0 || index >= kBandCount) return -1;
  CSliderUI* slider = Slider(Numbered(kBandSlider, index));
  return slider ? slider->GetValue() : -1;
}

void CVoice6533ControlUI::ShowMicState(bool on) {
  if (COptionUI* option = Option(kMicOption)) option->Selected(on, false);
}

void CVoice6533ControlUI::ShowMonitorState(bool on) {
  if (COptionUI* option = Option(kMonitorOption)) option->Selected(on, false);
}

void CVoice6533ControlUI::SetMicLevel(int value) { SetSlider(kMicSlider, kMicValue, value); }

int CVoice6533ControlUI::GetMicLevel() {
  CSliderUI* slider = Slider(kMicSlider);
  return slider ? slider->GetValue() : -1;
}

void CVoice6533ControlUI::SetMonitorLevel(int value) { SetSlider(kMonitorSlider, kMonitorValue, value); }

int CVoice6533ControlUI::GetMonitorLevel() {
  CSliderUI* slider = Slider(kMonitorSlider);
  return slider ? slider->GetValue() : -1;
}

std::string CVoice6533ControlUI::GetCustomNameText() {
  CEditUI* edit = Edit();
  return edit ? edit->GetText().str() : std::string();
}

void CVoice6533ControlUI::SetCustomNameText(const std::string& text) {
  if (CEditUI* edit = Edit()) edit->SetText(text.c_str());
}

void CVoice6533ControlUI::AddCustomItem(const std::string& name) {
  CComboUI* combo = Combo();
  if (!combo) return;
  // A new row is made on every call, so a repeated name becomes a separate row.
  auto* row = new CListLabelElementUI();
  row->SetFixedHeight(kComboRowHeight);
  row->SetText(name.c_str());
  row->SetToolTip(name.c_str());
  combo->Add(row);
}

int CVoice6533ControlUI::SelectedCustomItem() {
  CComboUI* combo = Combo();
  return combo ? combo->GetCurSel() : -1;
}

int CVoice6533ControlUI::CustomItemCount() {
  CComboUI* combo = Combo();
  return combo ? combo->GetCount() : -1;
}

std::string CVoice6533ControlUI::CustomItemText(int index) {
  CComboUI* combo = Combo();
  CControlUI* item = combo ? combo->GetItemAt(index) : nullptr;
  // An index the combo has no item for gives empty text when GetItemAt answers null.
  return item ? item->GetText().str() : std::string();
}

void CVoice6533ControlUI::RemoveCustomItem(int index) {
  CComboUI* combo = Combo();
  if (!combo || index < 0 || index >= combo->GetCount()) return;
  // The selection must not point at a removed row.
  if (combo->GetCurSel() == index) combo->SelectItem(-1, false, false);
  combo->RemoveAt(index);
}

void CVoice6533ControlUI::RemoveAllCustomItems() {
  CComboUI* combo = Combo();
  if (!combo) return;
  // The selection is cleared before all the rows are removed, as with single removal.
  combo->SelectItem(-1, false, false);
  combo->RemoveAll();
}

void CVoice6533ControlUI::SelectCustomItem(int index) {
  if (CComboUI* combo = Combo()) {
    // A row that is not there selects nothing.
    if (index < 0 || index >= combo->GetCount() || !combo->SelectItem(index, false, false))
      combo->SelectItem(-1, false, false);
  }
  // The name edit is cleared on every call, even when the combo is missing.
  SetCustomNameText("");
}

// Returns true when the control is one of this panel's band, mic or monitor sliders and its label
// was refreshed.
bool CVoice6533ControlUI::ShowSliderValue(CControlUI* control) {
  auto* slider = As<CSliderUI>(control, "Slider");
  if (!slider) return false;
  const std::string name = slider->GetName().str();
  for (int i = 0; i < kBandCount; ++i) {
    // The name check is paired with the panel's own lookup, so a slider of the same name outside
    // this panel is not treated as one of its own.
    if (name == Numbered(kBandSlider, i) && Slider(name) == slider) {
      ShowValue(Numbered(kBandValue, i), slider->GetValue());
      return true;
    }
  }
  if (name == kMicSlider && Slider(name) == slider) {
    ShowValue(kMicValue, slider->GetValue());
    return true;
  }
  if (name == kMonitorSlider && Slider(name) == slider) {
    ShowValue(kMonitorValue, slider->GetValue());
    return true;
  }
  return false;
}

void RegisterVoice6533Control() {
  CControlFactory* factory = CControlFactory::GetInstance();
  // Both names map to the same factory function.
  factory->RegistControl(CVoice6533ControlUI::kClassName, &CVoice6533ControlUI::CreateControl);
  factory->RegistControl(CVoice6533ControlUI::kElementName, &CVoice6533ControlUI::CreateControl);
}

}  // namespace ostrel
