#pragma once
// The headset's voice effect panel, built from
// "XML\CustomControlXML\MagicControl.xml": the on/off switch and the four
// voices, whose area shows only while the effect is on.
//
// The panel only shows and answers what its controls hold; the headset page
// runs the operations. Controls are found by name inside the panel on first
// use and kept; a missing control answers 0 and takes nothing.

#include <map>
#include <string>

#include "platform/ui/CHorizontalLayoutUI.h"

namespace ostrel {

class COptionUI;

class CMagicControlUI : public CHorizontalLayoutUI {
 public:
  static constexpr const char* kClassName = "CMagicControlUI";
  static constexpr const char* kElementName = "MagicControl";
  static constexpr const char* kLayoutFile = "XML\\CustomControlXML\\MagicControl.xml";

  static constexpr const char* kEnableOption = "magic_enable_option";
  static constexpr const char* kVoicesArea = "magic_option_layout";
  static constexpr const char* kVoiceOption = "magic_option_";  // 1-4
  static constexpr int kVoiceCount = 4;

  CMagicControlUI() = default;
  ~CMagicControlUI() override;

  const char* GetClass() const override { return kElementName; }
  void* GetInterface(const char* pstrName) override;
  void DoInit() override;
  static CControlUI* CreateControl();

  void SetDeviceType(int type) { deviceType_ = type; }
  int GetDeviceType() const { return deviceType_; }

  void ShowVoicesArea(bool on);
  // Whether the area is shown when the panel is (not whether the panel's tab is).
  bool IsVoicesAreaShown() const { return voicesAreaShown_; }
  // The switch selected as `on` and the voices area shown as `on`.
  void ShowEnabled(bool on);
  bool IsEnabled();
  // All four voices unselected, then voice `voice` selected; the kept voice
  // is `voice`, or 0 outside 1-4.
  void ShowVoice(int voice);
  int GetVoice() const { return voice_; }

 private:
  CControlUI* Find(const std::string& name);
  COptionUI* Option(const std::string& name);

  std::map<std::string, CControlUI*> found_;
  int deviceType_ = 0;
  int voice_ = 0;
  bool voicesAreaShown_ = false;
};

// "CMagicControlUI" and "MagicControl" in the control factory.
void RegisterMagicControl();

}  // namespace ostrel
