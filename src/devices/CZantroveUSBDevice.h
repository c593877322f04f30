#pragma once
// The common base of the device pages. A page is a container of the UI
// (its layout's root) and the owner of everything known about one model:
// the command and notification channels, its sizes from the catalogue, its
// key and LED buttons, its lighting (one PageLighting: the animator of the
// device type, the paced thread that steps it, the frame output) and the
// notification reader. What differs by device type is read from the type's
// traits row (Traits()); the base's data is private, and a page reaches it
// through the named operations of its protected section.
//
// The page operations below are virtual in a fixed order; a device type
// overrides what differs and the window, the device-list timers and the
// workers drive any page through this base. Operations a type lacks answer
// harmlessly here (0 or nothing).

#include <json/value.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devicelink/DeviceCatalogue.h"
#include "devicelink/DeviceChannel.h"
#include "devicelink/DeviceInfo.h"
#include "devicelink/DeviceOperations.h"
#include "devicelink/DeviceProtocol.h"
#include "devicelink/DeviceTypeTraits.h"
#include "devicelink/NotificationReader.h"
#include "devices/KeyTextRefresh.h"
#include "devices/PageDeviceWorker.h"
#include "lighting/ILightControlHost.h"
#include "lighting/LedColour.h"
#include "lighting/PageLighting.h"
#include "platform/ui/CDuiString.h"
#include "platform/ui/CHorizontalLayoutUI.h"
#include "profiles/CustomColor.h"
#include "profiles/KeyEntry.h"
#include "profiles/LightEffectStep.h"
#include "profiles/LightListEntry.h"
#include "profiles/LightSetting.h"

namespace ostrel {

class CContainerUI;
class CDeviceKeyButtonUI;
class CDeviceOptionUI;
class CLightControlUI;
class CMpDevicePowerUI;
class CKeySetControlUI;
class KeyList;
class MacroEditorBinding;
class CTabLayoutUI;
struct TNotifyUI;

class CZantroveUSBDevice : public CHorizontalLayoutUI, public ILightControlHost {
 public:
  static constexpr int kZone2LedCount = 15;
  static constexpr int kZone3LedCount = 6;
  static constexpr int kLedFrameBytes = PageLighting::kFrameBytes;
  // LED 126 has no place in the 512-byte frame's colour triplets (it would
  // reach into the last bytes the frame keeps for the device).
  static constexpr int kUnstreamedLed = 126;
  static constexpr int kFunctionTabDefault = 1;
  // LEDs a frame can carry (512 bytes, three per LED).
  static constexpr int kMaxFrameLeds = PageLighting::kMaxFrameLeds;

  // The window's lighting synchronisation, asked for from this page's
  // "deng_same_mode".
  using LightSyncRequest = std::function<void(CZantroveUSBDevice& source)>;

  // Asks the window thread to arm one of the page's list-entry timers;
  // safe from any thread.
  using TimerRequest = std::function<void(unsigned timerId, unsigned delayMs)>;

  CZantroveUSBDevice();
  ~CZantroveUSBDevice() override;

  const char* GetClass() const override { return "ZantroveUSBDevice"; }
  void* GetInterface(const char* pstrName) override;

  // ---- Page operations, in their fixed order ----
  virtual void InitPage();                                 // 1
  virtual int ApplyProfileLighting();                      // 2
  virtual void StepBreathing();                            // 3
  virtual void StepBreathingFour();                        // 4
  virtual void StepStatic();                               // 5
  virtual void StepSpectrum();                             // 6
  virtual void StepFlash();                                // 7
  virtual void StepFlashFour();                            // 8
  virtual void StepOff();                                  // 9
  virtual void PushLightFrame();                           // 10
  virtual void PushLightFrameZone2();                      // 11
  virtual void PushLightFrameZone3();                      // 12
  virtual void SetLedColour(int index, LedColour colour);  // 13
  virtual LedColour GetLedColour(int index) const;         // 14
  virtual void ReadDevice() {}                             // 15
  virtual void ReadCurrentProfile() {}                     // 16
  virtual void ReservedOperation17() {}                    // 17
  virtual void ReservedOperation18() {}                    // 18
  // Every page type reads and shows the power state the same way.
  virtual void ReadPowerState();                                                                   // 19
  // The same read, then `done` on the window thread with the record the
  // indicator was given (empty when the read failed or nothing is connected).
  using PowerStateDone = std::function<void(std::span<const std::uint8_t> record)>;
  void ReadPowerState(PowerStateDone done);
  virtual int LoadActiveProfile() { return 0; }                                                    // 20
  virtual void RefreshControls() {}                                                                // 21
  virtual void ValidateMacroKeys() {}                                                              // 22
  virtual void LoadDefaultProfile() {}                                                             // 23
  virtual int WriteKeyTable(int /*profile*/, const std::vector<KeyEntry>& /*keys*/) { return 0; }  // 24
  virtual int DownloadKeys(int /*profile*/) { return 0; }                                          // 25
  virtual int DownloadMacros(int /*profile*/) { return 0; }                                        // 26
  virtual int WriteProfileRecord(int /*profile*/) { return 0; }                                    // 27
  virtual int DownloadLedColours();                                                                // 28
  virtual void ReloadNameLists();                                                                  // 29
  virtual void SetKeyLedMap(const std::map<int, int>& map);                                        // 30
  virtual void FadeKey(int key);                                                                   // 31
  virtual void LightRingKeys();                                                                    // 32
  virtual void RotateRing(int length, int direction);                                              // 33
  virtual void ClearEffectBuffers();                                                               // 34
  virtual void SelectFunctionTab(int kind);                                                        // 35
  virtual int GetFunctionTab() const { return m_functionTab; }                                     // 36
  virtual void SetProfilePaths() {}                                                                // 37
  virtual void GetProfilePath(CDuiString& out) const { out.Empty(); }                              // 38
  virtual void SaveActiveProfile() {}                                                              // 39
  virtual void SetModelNumber(int number) { m_modelNumber = number; }                              // 40
  virtual int GetModelNumber() const { return m_modelNumber; }                                     // 41
  // 31 bytes as seven 32-bit words (bytes 0-27, little-endian), one 16-bit
  // word (28-29) and one byte (30).
  virtual void SetLightSetting(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3,
                               std::uint32_t w4, std::uint32_t w5, std::uint32_t w6, std::uint16_t h,
                               std::uint8_t b);  // 42
  virtual void SetLightSettingZone2(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3,
                                    std::uint32_t w4, std::uint32_t w5, std::uint32_t w6, std::uint16_t h,
                                    std::uint8_t b);  // 43
  virtual void SetLightSettingZone3(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3,
                                    std::uint32_t w4, std::uint32_t w5, std::uint32_t w6, std::uint16_t h,
                                    std::uint8_t b);          // 44
  virtual void showKey(int index) { m_selectedKey = index; }  // 45

  // ---- Key assignments, as the key panel shows and changes them
  // The page's key assignment panel; null on a page without one.
  virtual CKeySetControlUI* KeyAssignmentPanel() const { return nullptr; }
  // The keys' entries in key button order; null on a page without keys.
  virtual const KeyList* KeyAssignments() const { return nullptr; }
  // The texts the key buttons show for the keys, in the same order.
  virtual std::vector<KeyButtonText> KeyAssignmentTexts() const { return {}; }
  // The macro names the key panel offers.
  virtual std::vector<std::string> KeyMacroNames() const { return {}; }
  // What a click on the panel's "key_butt_prosave" does: macros and keys
  // to the device, the profile to its file.
  virtual void SaveKeyAssignments() {}
  // The macro editor's sequences; null on a page without macros.
  virtual MacroEditorBinding* MacroEditor() { return nullptr; }

  // ---- Window notifications routed to the current page ----
  // The lighting panel's controls, the per-key colouring of the keyboard's
  // effect 20 ("custom_bright_color_btn", "custom_off_color_btn", the
  // rubber band "click_select_end" on "keyboard_device_key_light_0", key
  // clicks on the lighting tab); true when the notification was one of them
  // and has been handled.
  virtual bool HandleLightNotify(TNotifyUI& msg);
  // Everything else the window routes to the page (its own controls, the
  // key panel's buttons, the function tabs).
  virtual void OnPageNotify(TNotifyUI& /*msg*/) {}

  // ---- The keyboard's per-key colour groups, kept in its profile ----
  // The other page types keep none: they store nothing and read nothing.
  // False when the group was not stored (no profile loaded, group refused).
  virtual bool StoreCustomColours(int /*group*/, const std::vector<CustomColor>& /*colours*/) {
    return false;
  }
  // `count` colours of the group; empty when the page keeps no groups.
  virtual std::vector<CustomColor> ReadCustomColours(int /*group*/, int /*count*/) { return {}; }
  // The group the profile names as its current one.
  virtual void SetProfileCustomGroup(int /*group*/) {}

  // ---- Worker operations (after the fixed list) ----
  // A usage from the notification reader, on the reader's thread: 0x0401
  // asks for the current profile again (timer 1002); the keyboard's own
  // usages go to OnProfileReloadRequest and OnDeviceKey.
  virtual void OnNotificationUsage(std::uint16_t usage);
  virtual void OnProfileReloadRequest() {}
  // Key event 1 (down) or 2 (up) of a device key slot (keyboard).
  // The keyboard's key reactions (effects 7, 8, 9).
  virtual void OnDeviceKey(int event, int key);
  // Lighting zones of the page (the keyboard has three; one thread runs them).
  virtual int LightingZoneCount() const { return Traits().lightingZones; }
  virtual const char* LightingExitText() const { return Traits().lightingExitText; }
  // Starts (restarting) the page's lighting thread; ReadDevice of a page
  // calls it. The thread sleeps until the animator's next step is due.
  void StartLightingThreads();
  void StopLightingThreads();
  // The records changed: the thread runs the animator again now.
  void WakeLightingThreads();
  bool LightingThreadsRunning() const;
  // The clock the lighting thread reads and sleeps on (tests give their
  // own); takes effect at the next start.
  void SetLightClock(LightClock& clock) { m_lighting->SetClock(clock); }
  LightClock& GetLightClock() const { return m_lighting->Clock(); }
  std::uint64_t LightingPasses() const;

  // ---- Lighting ----
  // ILightControlHost: the lighting panel's record of a zone and its news.
  bool CurrentLightSetting(LightZone zone, LightSetting* record) override;
  void LightSettingChanged(LightZone zone, const LightSetting& record, LightChange change) override;
  void SynchroniseLightingRequested() override;
  // A zone's new record, the way every change goes: stored with
  // SetLightSetting / Zone2 / Zone3 (the pages also keep it in their
  // profile), the profile saved, the preview restarted and shown in the
  // panel, the device's profile record 0 written. False when the device
  // write failed (the profile keeps the change).
  bool CommitLightSetting(LightZone zone, const LightSetting& record);
  // Synchronisation: a paused page shows what the window's synchronisation
  // writes into it; its own steps stop. Also the command channel's flag.
  void SetLightingPaused(bool paused);
  // Reading the device's current profile clears the channel's flag; the
  // page stays in synchronisation until it leaves it (its animator is the
  // one that knows).
  bool IsLightingPaused() const { return m_commandChannel.IsPaused() || m_lighting->Paused(); }
  // "deng_same_mode" is offered while two or more devices are connected;
  // without it the page leaves synchronisation.
  void SetLightSyncAllowed(bool allowed);
  void SetLightSyncRequest(LightSyncRequest request) { m_lightSyncRequest = std::move(request); }
  // What the window's synchronisation writes into.
  LightSyncTarget& SyncTarget();
  // The page's lists from its profile: the custom animation's steps and the
  // per-LED modes.
  void SetCustomLightSteps(std::vector<LightEffectStep> steps);
  void SetPerLedList(std::vector<LightListEntry> list);
  // UI key -> device key slot, for the keyboard's key reactions.
  void SetKeySlotMap(const std::map<int, int>& map);
  // The lighting panel inside the page (null when the layout has none).
  CLightControlUI* LightPanel();
  // The page's lighting: animator, thread and clock, records, frames.
  PageLighting& Lighting() { return *m_lighting; }
  const PageLighting& Lighting() const { return *m_lighting; }
  // The animator of the page's device type: one of the two is set.
  LightAnimator* Animator() { return m_lighting->Animator(); }
  KeyboardLightAnimator* KeyboardAnimator() { return m_lighting->KeyboardAnimator(); }
  // Copies the page's LED list (what the next frame shows); returns how many.
  std::size_t CopyLeds(std::span<LedColour> out) const { return m_lighting->CopyLeds(out); }
  // The documents ReloadNameLists read ("macro.config" or
  // "tavix_macro.config", "default_light.json", the light prefix + ".config").
  const Json::Value& MacroNames() const { return m_macroNames; }
  // "MacroInfo"[i]."MacroName" in order.
  // The model's folder in the data folder: its macro list and light names.
  std::string DeviceDataFolder() const;
  std::vector<std::string> MacroNameList() const;
  const Json::Value& DefaultLightNames() const { return m_defaultLightNames; }
  const Json::Value& UserLightNames() const { return m_userLightNames; }

  // ---- The keyboard's per-key colour groups (effect 20) ----
  // Nothing happens on other page types.
  void SetCustomGroup(int group);
  void LoadCustomGroup(int group);
  void ReloadCustomGroup();
  void FillCustomColours(bool on);
  void ColourKey(int key);
  void ColourSelectedKeys(const std::vector<int>& keys);

  // Notification channel: opened on the role-0xFF slot's path, then the
  // reader starts; closing ends a blocked read at once.
  bool OpenNotificationChannel(const std::string& path);
  void CloseNotificationChannel();
  bool NotificationReaderRunning() const { return m_notificationReader.IsRunning(); }
  // Every worker of the page, before the page goes.
  void StopWorkers();

  // ---- Device work ----
  // The page's device worker: once started, every transfer of the page
  // runs there and its result comes back to the window thread through
  // `delivery`, which asks the window thread to call RunDeviceResults.
  // Before it starts (a page used on its own) the work runs at once.
  void StartDeviceWorker(PageDeviceWorker::Delivery delivery);
  void StopDeviceWorker() { m_deviceWorker.Stop(); }
  void RunDeviceResults() { m_deviceWorker.RunResults(); }
  PageDeviceWorker& DeviceWorker() { return m_deviceWorker; }

  // ---- Plain operations ----
  const CDuiString& GetLayoutName() const { return m_layoutName; }
  void SetLayoutName(const char* name) { m_layoutName = name; }
  HWND GetWindowHandle() const { return m_hWnd; }
  void SetWindowHandle(HWND hWnd) { m_hWnd = hWnd; }
  const CDuiString& GetLightPrefix() const { return m_lightPrefix; }
  void SetLightPrefix(const char* prefix) { m_lightPrefix = prefix; }
  const CDuiString& GetModelName() const { return m_modelName; }
  void SetModelName(const char* name) { m_modelName = name; }
  const CDuiString& GetProfileId() const { return m_profileId; }
  void SetProfileId(const char* id) { m_profileId = id; }
  const CDuiString& GetDataFolder() const { return m_dataFolder; }
  void SetDataFolder(const char* folder) { m_dataFolder = folder; }
  int GetKeyCount() const { return m_keyCount; }
  void SetKeyCount(int count);
  int GetLedCount() const { return m_ledCount; }
  void SetLedCount(int count);
  int GetPowerPolling() const { return m_powerPolling; }
  // Also shows or hides the power indicator.
  void SetPowerPolling(int polling);
  int GetReserved() const { return m_reserved; }
  void SetReserved(int value) { m_reserved = value; }
  CMpDevicePowerUI* GetPowerIndicator() const { return m_pPowerIndicator; }
  void SetPowerIndicator(CMpDevicePowerUI* indicator) { m_pPowerIndicator = indicator; }
  CDeviceOptionUI* GetDeviceOption() const { return m_pDeviceOption; }
  void SetDeviceOption(CDeviceOptionUI* option) { m_pDeviceOption = option; }
  // Copies the slot record; device type and role come from it.
  void SetInterfaceRow(const DeviceCatalogueRow& row);
  const DeviceCatalogueRow& GetInterfaceRow() const { return m_interfaceRow; }
  int GetDeviceType() const { return m_deviceType; }
  // What the page's device type has of its own.
  const DeviceTypeTraits& Traits() const { return TraitsOf(m_deviceType); }
  // A new type makes the page's animator anew (the running thread stops).
  void SetDeviceType(int type);
  int GetRole() const { return m_role; }
  void SetRole(int role) { m_role = role; }
  bool IsHostLighting() const { return m_hostLighting != 0; }
  // On a keyboard, switching it on also sends StartHostLighting.
  void SetHostLighting(bool on);
  bool IsPreviewRepaint() const { return m_previewRepaint != 0; }
  void SetPreviewRepaint(bool on) { m_previewRepaint = on ? 1 : 0; }
  int GetSelectedKey() const { return m_selectedKey; }
  CContainerUI* GetSelectPanel() const { return m_pSelectPanel; }
  void SetTimerRequest(TimerRequest request) { m_timerRequest = std::move(request); }
  // Arms a list-entry timer through the window thread.
  void RequestEntryTimer(unsigned timerId, unsigned delayMs) const;

  DeviceChannel& CommandChannel() { return m_commandChannel; }
  const DeviceChannel& CommandChannel() const { return m_commandChannel; }
  DeviceChannel& NotificationChannel() { return m_notificationChannel; }
  DeviceOperations& Operations() { return *m_operations; }

  const std::vector<CDeviceKeyButtonUI*>& KeyButtons() const { return m_keyButtons; }
  const std::vector<CDeviceKeyButtonUI*>& LedButtons() const { return m_ledButtons; }
  // The frame PushLightFrame built last (512 bytes).
  const std::array<std::uint8_t, kLedFrameBytes>& LastFrame() const { return m_lighting->LastFrame(); }
  // The main zone's state: direct access for tests and single-threaded use.
  LightEffectState& LightState() { return m_lighting->State(); }
  const LightSetting& MainLightSetting() const { return m_lighting->Record(0); }
  const LightSetting& LightSettingOfZone(int zone) const { return m_lighting->Record(zone); }
  const std::map<int, int>& KeyLedMap() const { return m_lighting->KeyLedMap(); }

  // The effect functions: phase stepping with wrap, index stepping.
  static std::uint8_t StepPhase(bool forward, std::uint8_t limit, std::uint8_t phase, std::uint8_t delta);
  static std::uint8_t StepIndex(bool forward, std::uint8_t limit, std::uint8_t index);

 protected:
  // A control of the page by name, at any depth, hidden ones too.
  CControlUI* Find(const char* name) const;
  // "key_12" -> ("key_", 12): false for a name without "_" or without a
  // plain decimal number after its last "_".
  static bool SplitNumbered(std::string_view text, std::string* prefix, int* number);
  // A zone's record as the page read it (profile, device); ApplyLightSettings
  // hands the records on.
  void TakeLightRecord(int zone, const LightSetting& record) { m_lighting->SetRecord(zone, record); }
  // The page changed its records (a profile was read, a control moved):
  // the animator takes the new records (a changed effect starts anew, a
  // changed speed retimes it), the thread runs it now and the lighting
  // panel shows the records.
  void ApplyLightSettings();
  static LightSetting MakeLightSetting(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3,
                                       std::uint32_t w4, std::uint32_t w5, std::uint32_t w6, std::uint16_t h,
                                       std::uint8_t b);
  // Gives a key button the lighting preview's colour and level.
  void ShowButtonLight(int ledIndex, DWORD colour, int level);
  std::int64_t NowMs() const;
  // A device write on the page's worker: `write` runs there, `done` gets its
  // result on the window thread. Returns the result when the write ran at
  // once (no worker), else kResultOk for "queued": a failure then reaches
  // `done`, which logs it.
  int RunDeviceWrite(std::function<int()> write, std::function<void(int)> done);
  // Reads the device's current profile record on the page's worker; `apply`
  // gets the result and the record on the window thread. False, with
  // nothing posted, when the device is not connected.
  using ProfileRecordApply = std::function<void(int result, std::span<const std::uint8_t> record)>;
  bool PostProfileRecordRead(ProfileRecordApply apply);
  // The operations as a worker job keeps them (the type may change meanwhile).
  std::shared_ptr<DeviceOperations> SharedOperations() const { return m_operations; }
  // The device information the page read last.
  const DeviceInfo& GetDeviceInfo() const { return m_deviceInfo; }
  void SetDeviceInfo(const DeviceInfo& info) { m_deviceInfo = info; }
  // The key map and key attributes the device gave (the keyboard's read).
  void StoreKeyTables(std::span<const std::uint8_t> keyMap, std::span<const std::uint8_t> attributes);
  // The device key slots of the UI keys and the LED of each slot, as the
  // page learnt them from the device.
  void SetSlotAttributes(const std::map<int, int>& slotToAttribute) { m_slotToAttribute = slotToAttribute; }

  // ---- The page's controls, bound by its InitPage ----
  // A key button (the list grows to reach it) and an LED button (below the
  // LED count; others are ignored).
  void SetKeyButton(int number, CDeviceKeyButtonUI* button);
  void SetLedButton(int number, CDeviceKeyButtonUI* button);
  void ClearKeyButtons();
  void ClearLedButtons();
  // The LED buttons of the logo (kLogo) and side-strip (kSt) zones.
  int ZoneButtonCount(LightZone zone) const;
  void SetZoneButton(LightZone zone, int index, CDeviceKeyButtonUI* button);
  void SetSelectPanel(CContainerUI* panel) { m_pSelectPanel = panel; }
  // The lighting panel the page found in its layout: a new one gets the
  // page as its host.
  void SetLightPanel(CControlUI* panel);
  void SetProfilePanel(CControlUI* panel) { m_pProfilePanel = panel; }

 private:
  class KeyboardHost;
  CTabLayoutUI* FindTabLayout(CTabLayoutUI*& cache, const char* name);
  std::vector<CDeviceKeyButtonUI*>& ZoneButtons(LightZone zone);
  void PaintButtons(const std::vector<CDeviceKeyButtonUI*>& buttons, std::span<const LedColour> leds);
  void ShowRecordsInPanel();
  void StoreZoneRecord(LightZone zone, const LightSetting& record);
  void PauseAfterFailedWrite() const;

  // Device link and identity.
  DeviceChannel m_commandChannel;
  DeviceChannel m_notificationChannel;
  // Made again when the device type changes (the sequences depend on it);
  // a job on the device worker keeps the one it was given.
  std::shared_ptr<DeviceOperations> m_operations;
  // Every transfer of the page once the page host started it (mutable: the
  // pause after a failed write waits on it).
  mutable PageDeviceWorker m_deviceWorker;
  CDuiString m_layoutName;
  CDuiString m_profileId;
  CDuiString m_lightPrefix{"tavix_light"};
  CDuiString m_modelName;
  CDuiString m_dataFolder;
  int m_deviceType = 0;
  int m_role = 0;
  int m_modelNumber = 0;
  DeviceCatalogueRow m_interfaceRow;
  HWND m_hWnd = nullptr;
  int m_powerPolling = 0;
  int m_reserved = 0;
  CMpDevicePowerUI* m_pPowerIndicator = nullptr;
  DeviceInfo m_deviceInfo;
  std::array<std::uint8_t, 512> m_keyMap{};
  std::array<std::uint8_t, 512> m_keyAttributes{};

  // Sizes and controls.
  int m_keyCount = 0;
  int m_ledCount = 0;
  int m_selectedKey = -1;
  int m_functionTab = kFunctionTabDefault;
  std::vector<CDeviceKeyButtonUI*> m_keyButtons;
  std::vector<CDeviceKeyButtonUI*> m_ledButtons;
  std::vector<CDeviceKeyButtonUI*> m_zone2Buttons;
  std::vector<CDeviceKeyButtonUI*> m_zone3Buttons;
  std::map<int, int> m_uiKeyToSlot;
  std::map<int, int> m_slotToAttribute;
  CContainerUI* m_pSelectPanel = nullptr;
  CControlUI* m_pLightPanel = nullptr;  // the CLightControlUI, found on first use
  CControlUI* m_pProfilePanel = nullptr;
  CDeviceOptionUI* m_pDeviceOption = nullptr;
  CTabLayoutUI* m_pFunctionSwitch = nullptr;
  CTabLayoutUI* m_pKeyFunctionSwitch = nullptr;

  // Lighting flags: the host animates, the preview repaints the page.
  std::atomic<int> m_hostLighting{1};
  std::atomic<int> m_previewRepaint{1};
  Json::Value m_macroNames;
  Json::Value m_defaultLightNames;
  Json::Value m_userLightNames;

  TimerRequest m_timerRequest;
  NotificationReader m_notificationReader;

  // What the lighting's per-key colouring asks of the page, then the
  // lighting itself (it keeps the LED lists and the effect state behind
  // its animator's lock, so the page needs none).
  std::unique_ptr<KeyboardHost> m_keyboardHost;
  std::unique_ptr<PageLighting> m_lighting;
  bool m_lightSyncAllowed = false;
  LightSyncRequest m_lightSyncRequest;
};

}  // namespace ostrel
