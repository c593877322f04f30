#pragma once
// The page of a mouse, wired or behind the wireless receiver: its ten keys
// with the key assignment panel, five DPI stages, the polling rate, the
// pointer settings kept only in the profile, and the lighting record. It
// turns them into the mouse's onboard profile record and key table and
// reads them back.
//
// Every change the user makes follows one path: the page's copy and its
// controls, the profile object, the device, the profile file. The record
// write and the file save overlap: the file is written in the pause the
// mouse needs between the record's last frame and EndConfig, so neither
// waits for the other.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/CZantroveUSBDevice.h"
#include "devices/DpiStageRules.h"
#include "devices/KeyPanelBinding.h"
#include "devices/MacroEditorBinding.h"
#include "devices/MouseProfileRecord.h"
#include "profiles/CMouseProfiledata.h"

namespace ostrel {

class CCheckBoxUI;
class CDeviceProfileUI;
class CEditUI;
class CKeySetControlUI;
class CLightControlUI;
class CShootControlUI;
class CSliderUI;

class CZantroveMouseDevice : public CZantroveUSBDevice {
 public:
  static constexpr int kStageCount = MouseProfileRecord::kStageCount;
  static constexpr int kPollingRateCount = MouseProfileRecord::kPollingRateCount;
  static constexpr const char* kClassName = "CZantroveMouseDevice";
  static constexpr const char* kElementName = "ZantroveMouseDevice";

  CZantroveMouseDevice();
  ~CZantroveMouseDevice() override;

  const char* GetClass() const override { return kElementName; }
  void* GetInterface(const char* pstrName) override;

  // ---- Page operations ----
  void InitPage() override;
  int ApplyProfileLighting() override;
  void ReadDevice() override;
  void ReadCurrentProfile() override;
  int LoadActiveProfile() override;
  void RefreshControls() override;
  void ValidateMacroKeys() override;
  void LoadDefaultProfile() override;
  int WriteKeyTable(int profile, const std::vector<KeyEntry>& keys) override;
  int DownloadKeys(int profile) override;
  // The device folder's macros into the macro area (devices/MacroDownload.h).
  int DownloadMacros(int profile) override;
  int WriteProfileRecord(int profile) override;
  void ReloadNameLists() override;
  void SelectFunctionTab(int kind) override;
  void SetProfilePaths() override;
  void GetProfilePath(CDuiString& out) const override;
  void SaveActiveProfile() override;
  void SetModelNumber(int number) override;
  void SetLightSetting(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3,
                       std::uint32_t w4, std::uint32_t w5, std::uint32_t w6, std::uint16_t h,
                       std::uint8_t b) override;
  void showKey(int index) override;
  void OnPageNotify(TNotifyUI& msg) override;
  CKeySetControlUI* KeyAssignmentPanel() const override { return m_pKeySetPanel; }
  const KeyList* KeyAssignments() const override { return &m_keyPanel.Keys(); }
  std::vector<KeyButtonText> KeyAssignmentTexts() const override;
  std::vector<std::string> KeyMacroNames() const override { return m_keyPanel.MacroNames(); }
  void SaveKeyAssignments() override { SaveKeysToDevice(); }
  MacroEditorBinding* MacroEditor() override { return m_macroBinding.Editor() ? &m_macroBinding : nullptr; }

  // The page's own first operation: finds the key and light buttons and the
  // sub-panels of the layout.
  virtual void BindPageControls();

  // The function tab of the shooting panel ("shoot_Op_tab"): the key
  // function area's shooting page.
  static constexpr int kShootTabKind = 9;
  // Sends the four guns of the shooting panel to the mouse as one image
  // (on the page's device worker; a failure is logged).
  void DownloadShootData();
  // How the shooting panel's import and export ask for a file.
  void SetShootFileChooser(std::function<bool(bool save, std::string& path)> chooser);
  CShootControlUI* ShootPanel() const { return m_pShootPanel; }

  // ---- Operations the window calls ----
  void enableStage(int stage, bool on);
  bool isStageChecked(int stage) const;
  void setStageControls(int stage, int steps);
  int stageSliderValue(int stage) const;
  int stageEditValue(int stage) const;
  void selectPollingRate(int index);
  void setPointerSpeed(int speed);
  int pointerSpeed() const { return m_system.mouseSpeed; }
  void setPointerPrecision(bool on);
  bool pointerPrecision() const { return m_system.pointerPrecision != 0; }
  void setScroll(bool byPage, int lines);
  bool scrollByPage() const { return m_system.scrollPage != 0; }
  int scrollLines() const { return m_system.wheelScrollLines; }
  void setDoubleClick(int time);
  int doubleClick() const { return m_system.doubleClickTime; }
  const std::vector<DpiStage>& getStages() const { return m_stages; }
  void setStages(const std::vector<DpiStage>& stages);
  const MouseSystemSettings& getPointerSettings() const { return m_system; }
  void setPointerSettings(const MouseSystemSettings& settings);

  // The user's changes, as the window's notifications deliver them.
  void OnStageSliderReleased(int stage);
  void OnStageEditLeft(int stage);
  void OnStageCheckChanged(int stage, bool selected);
  void OnPollingRateSelected(int index);
  // A stage's X and Y resolution in steps, set as the stage's edit sets X
  // (its controls, the profile, the device, the file); the window itself
  // offers only X. Steps beyond the device's limits are kept within them.
  void SetStageResolution(int stage, int xSteps, int ySteps);
  void OnMirrorSliderMoved(int number);
  void OnMirrorEditLeft(int number);

  // Messages the user must see (a language text key, or finished text when
  // `isResource` is false); the main window shows them in its message box.
  using MessageSink = std::function<void(std::string_view text, bool isResource)>;
  void SetMessageSink(MessageSink sink) { m_messageSink = std::move(sink); }

  // What the page works with, for the window and the tests.
  CMouseProfiledata& Profile() { return m_profile; }
  const KeyPanelBinding& KeyPanel() const { return m_keyPanel; }
  int ActiveStage() const { return m_activeStage; }
  const DpiLimits& Limits() const { return m_limits; }
  bool IsWireless() const;
  // The record the page would write now.
  std::array<std::uint8_t, MouseProfileRecord::kWriteLength> BuildRecord() const;
  // The screen size the record carries (taken once, at the first page).
  static int ScreenWidth();
  static int ScreenHeight();

 protected:
  // What the page uses of the base beside its public operations: the
  // lighting records, device work on the page's worker, what the device
  // read, and the controls its InitPage binds.
  using CZantroveUSBDevice::ApplyLightSettings;
  using CZantroveUSBDevice::MakeLightSetting;
  using CZantroveUSBDevice::TakeLightRecord;
  using CZantroveUSBDevice::PostProfileRecordRead;
  using CZantroveUSBDevice::RunDeviceWrite;
  using CZantroveUSBDevice::SharedOperations;
  using CZantroveUSBDevice::GetDeviceInfo;
  using CZantroveUSBDevice::SetDeviceInfo;
  using CZantroveUSBDevice::SetKeyButton;
  using CZantroveUSBDevice::SetLedButton;
  using CZantroveUSBDevice::SetLightPanel;
  using CZantroveUSBDevice::SetProfilePanel;
  using CZantroveUSBDevice::SetSelectPanel;
  using CZantroveUSBDevice::SetZoneButton;
  using CZantroveUSBDevice::ShowButtonLight;
  using CZantroveUSBDevice::ZoneButtonCount;

 private:
  CControlUI* FindNumbered(const char* prefix, int number) const;
  CSliderUI* StageSlider(int stage) const;
  CEditUI* StageEdit(int stage) const;
  CCheckBoxUI* StageCheck(int stage) const;
  void BindSelectPanel(CContainerUI* panel);
  void SetUpProfilePanel();
  void SetUpShootPanel();
  std::string DeviceFolder() const;
  // Where the firmware's learnt key slot order is kept.
  std::string KeySlotsPath() const;
  // The stage list reaches stage `stage`; missing stages are all zero.
  void GrowStages(int stage);
  // The page's copies from the profile object just loaded.
  void TakeProfile();
  void StoreStages();
  // The device, then the file (saved while the device settles).
  int CommitStageChange();
  int WriteRecord(int profile, const std::function<void()>& whileSettling);
  // What the worker read, applied on the window thread.
  void ApplyDeviceRead(int result, const DeviceInfo& info, std::span<const std::uint8_t> keyMap);
  void ApplyProfileRead(int result, std::span<const std::uint8_t> record);
  // "key_butt_prosave" waits for its key table write on the worker: a
  // failure coming back shows the unreachable message.
  bool m_keySaveWaiting = false;
  void ApplyStageChecksRule();
  void ShowStageChecks();
  void RefreshKeyTexts();
  void SelectKeyListRow();
  void ShowMessage(std::string_view text, bool isResource = true) const;
  void SaveKeysToDevice();
  void BindMacroEditor();

  CMouseProfiledata m_profile;
  KeyPanelBinding m_keyPanel;
  MacroEditorBinding m_macroBinding;
  std::vector<DpiStage> m_stages;
  int m_activeStage = 0;
  MouseSystemSettings m_system;
  DpiLimits m_limits;

  CKeySetControlUI* m_pKeySetPanel = nullptr;
  CControlUI* m_pMacroPanel = nullptr;
  CShootControlUI* m_pShootPanel = nullptr;
  CDeviceProfileUI* m_pDeviceProfilePanel = nullptr;
  CLightControlUI* m_pLightControl = nullptr;
  CDeviceKeyButtonUI* m_pLogoButton = nullptr;
  bool m_profileLoaded = false;
  MessageSink m_messageSink;
};

// "CZantroveMouseDevice" and "ZantroveMouseDevice" in the control factory.
void RegisterMouseDevicePage();

}  // namespace ostrel
