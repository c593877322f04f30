#pragma once
// The headset's sound panel, built from
// "XML\CustomControlXML\Voice6533Control.xml": the thirteen equaliser
// options (twelve fixed curves and the custom one), the ten band sliders,
// the custom curve area (name combo, name edit, save and delete), and the
// microphone and monitor switches with their level sliders. Every slider has
// a label beside it showing its value.
//
// The panel only shows and answers what its controls hold; the headset page
// runs the operations. Each control is found by name inside the panel on
// first use and kept; a getter of a missing control answers -1 ("" for
// texts), a setter does nothing.

#include <map>
#include <string>

#include "platform/ui/CHorizontalLayoutUI.h"

namespace ostrel {

class CComboUI;
class CEditUI;
class COptionUI;
class CSliderUI;

class CVoice6533ControlUI : public CHorizontalLayoutUI {
 public:
  static constexpr const char* kClassName = "CVoice6533ControlUI";
  static constexpr const char* kElementName = "Voice6533Control";
  static constexpr const char* kLayoutFile = "XML\\CustomControlXML\\Voice6533Control.xml";

  // Control names; numbered families end in "_" and take the number.
  static constexpr const char* kEqOption = "6533_eq_option_";          // 1-13
  static constexpr const char* kBandSlider = "6533_eq_hz_slider_";     // 0-9
  static constexpr const char* kBandValue = "6533_eq_hz_value_";       // 0-9
  static constexpr const char* kCustomArea = "custom_eq_option_layout";
  static constexpr const char* kCustomCombo = "custom_eq_name_combo";
  static constexpr const char* kCustomEdit = "custom_eq_name_edit";
  static constexpr const char* kSaveButton = "hs_EQ_btn_save";
  static constexpr const char* kDeleteButton = "hs_EQ_btn_delete";
  static constexpr const char* kMicOption = "6533_MicIn_option";
  static constexpr const char* kMicSlider = "6533_MicIn_slider";
  static constexpr const char* kMicValue = "6533_MicIn_value";
  static constexpr const char* kMonitorOption = "6533_MicMoniter_option";
  static constexpr const char* kMonitorSlider = "6533_MicMoniter_slider";
  static constexpr const char* kMonitorValue = "6533_MicMoniter_value";
  static constexpr int kEqOptionCount = 13;
  static constexpr int kBandCount = 10;
  static constexpr int kComboRowHeight = 30;

  CVoice6533ControlUI() = default;
  ~CVoice6533ControlUI() override;

  const char* GetClass() const override { return kElementName; }
  void* GetInterface(const char* pstrName) override;
  // Builds the panel's layout into it when the page's layout gave it no children.
  void DoInit() override;
  static CControlUI* CreateControl();

  void SetDeviceType(int type) { deviceType_ = type; }
  int GetDeviceType() const { return deviceType_; }

  // All thirteen options unselected, then option `type` selected; the kept
  // type is `type`, or 0 outside 1-13.
  void ShowEqType(int type);
  int GetEqType() const { return eqType_; }
  void ShowCustomArea(bool on);
  // Whether the area is shown when the panel is (not whether the panel's tab is).
  bool IsCustomAreaShown() const { return customAreaShown_; }

  // Band slider `index` (0-9).
  void SetBand(int index, int value);
  int GetBand(int index);

  // The switches show "on" (selected) when not muted.
  void ShowMicState(bool on);
  void ShowMonitorState(bool on);
  void SetMicLevel(int value);
  int GetMicLevel();
  void SetMonitorLevel(int value);
  int GetMonitorLevel();

  std::string GetCustomNameText();
  void SetCustomNameText(const std::string& text);
  void AddCustomItem(const std::string& name);
  int SelectedCustomItem();
  int CustomItemCount();
  std::string CustomItemText(int index);
  void RemoveCustomItem(int index);
  void RemoveAllCustomItems();
  // Selects item `index` (-1: none) and empties the name edit.
  void SelectCustomItem(int index);

  // The value label of a slider of this panel follows the slider; false for
  // a control that is not one of its sliders.
  bool ShowSliderValue(CControlUI* slider);

 private:
  CControlUI* Find(const std::string& name);
  CSliderUI* Slider(const std::string& name);
  COptionUI* Option(const std::string& name);
  CComboUI* Combo();
  CEditUI* Edit();
  void SetSlider(const std::string& slider, const std::string& label, int value);
  void ShowValue(const std::string& label, int value);

  std::map<std::string, CControlUI*> found_;
  int deviceType_ = 0;
  int eqType_ = 0;
  bool customAreaShown_ = false;
};

// "CVoice6533ControlUI" and "Voice6533Control" in the control factory.
void RegisterVoice6533Control();

}  // namespace ostrel
