/*
 * Connects a device page's layout of key and LED buttons to a command channel, a background device
 * worker, a notification reader and a lighting animator. Lighting frames flow one way:
 * PushLightFrame runs the steps that are due, paints the buttons, and on streaming devices hands a
 * built frame to the worker, whose frame sender writes it and pauses after a failure. Panel edits
 * flow the other way: HandleLightNotify passes them to the panel, and LightSettingChanged commits
 * them by storing the record, saving the profile, reapplying the records and writing the device's
 * profile record. Device reads such as power and profile records run on the worker against a
 * shared DeviceOperations snapshot and deliver through callbacks. StopWorkers, which the
 * destructor calls, stops the notification reader, then the worker, then the lighting threads.
 */
#include "devices/CZantroveUSBDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "controls/CDeviceKeyButtonUI.h"
#include "controls/CMpDevicePowerUI.h"
#include "lighting/CLightControlUI.h"
#include "lighting/KeyboardLightHost.h"
#include "lighting/LightEffectCodes.h"
#include "lighting/LightFrame.h"
#include "lighting/LightNameList.h"
#include "lighting/LightSteps.h"
#include "lighting/LightTables.h"
#include "lighting/SteadyLightClock.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CTabLayoutUI.h"
#include "platform/ui/UIEvents.h"
#include "profiles/DataFolders.h"
#include "macros/MacroListFile.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel {

namespace {

// Predicate for FindControl: it returns the control itself when it exposes the lighting panel's
// interface, and nullptr so the search continues; the second argument is unused.
CControlUI* FindLightPanel(CControlUI* control, void*) {
  return control->GetInterface(CLightControlUI::kElementName) ? control : nullptr;
}

// Index order matches the record numbers 0, 1 and 2 used by SetRecord and Record, so
// ShowRecordsInPanel can turn a record index into its zone.
constexpr LightZone kZones[kLightZoneCount] = {LightZone::kMain, LightZone::kLogo, LightZone::kSt};

}  // namespace

// Lets const members look up child controls through the non-const FindSubControl.
CControlUI* CZantroveUSBDevice::Find(const char* name) const {
  return const_cast<CZantroveUSBDevice*>(this)->FindSubControl(name);
}

// Splits at the last underscore: "key_light_07" gives prefix "key_light_" and number 7. It fails
// with no underscore, no digits, more than nine digits (which keeps the value below the int
// limit), or any non-digit after the underscore, and on failure the outputs are left untouched.
bool CZantroveUSBDevice::SplitNumbered(std::string_view text, std::string* prefix, int* number) {
  const std::size_t at = text.rfind('_');
  if (at == std::string_view::npos) return false;
  const std::string_view digits = text.substr(at + 1);
  if (digits.empty() || digits.size() > 9) return false;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *prefix = std::string(text.substr(0, at + 1));
  *number = value;
  return true;
}

// What the keyboard's per-key colouring needs, answered by the page: the
// panel's custom-effect combo, the command channel and the profile's groups
// through the page's virtual profile operations.
class CZantroveUSBDevice::KeyboardHost : public KeyboardLightHost {
 public:
  // Holds a reference to the page that creates it; the page owns this host through m_keyboardHost.
  explicit KeyboardHost(CZantroveUSBDevice& page) : page_(page) {}

  // Returns -1 when the page has no lighting panel.
  int SelectedCustomGroup() const override {
    CLightControlUI* panel = page_.LightPanel();
    return panel ? panel->CustomGroup() : -1;
  }
  bool HasLongTimeout() const override { return page_.m_commandChannel.HasLongTimeout(); }
  // The frame is copied into the job, so the caller's buffer can be reused at once. When the
  // worker is running this returns kResultOk as soon as the job is queued, and only the completion
  // sees the real result.
  int WriteLedColours(const std::uint8_t* frame, std::size_t length) override {
    // The table goes out on the page's worker; the pause after a failure
    // holds the worker, not the caller.
    std::vector<std::uint8_t> table(frame, frame + length);
    CZantroveUSBDevice& page = page_;
    return page.RunDeviceWrite(
        [&page, table = std::move(table)] {
          const int result = page.m_commandChannel.WriteLedColours(table.data(), table.size(), 0, kLedFrameBytes);
          if (result != kResultOk) page.PauseAfterFailedWrite();
          return result;
        },
        [](int result) {
          if (result != kResultOk) DebugPrintf("lighting: the key colours were not written (%d)", result);
        });
  }
  // A failed store is only logged; the active profile is saved either way.
  void StoreCustomColours(int group, std::span<const CustomColor> colours) override {
    if (!page_.StoreCustomColours(group, std::vector<CustomColor>(colours.begin(), colours.end())))
      DebugPrintf("lighting: colour group %d was not stored", group);
    page_.SaveActiveProfile();
  }
  void ReadCustomColours(int group, std::span<CustomColor> out) override {
    const std::vector<CustomColor> stored = page_.ReadCustomColours(group, static_cast<int>(out.size()));
    // Slots beyond what was stored are reset to a default CustomColor, so every slot of out is
    // written: 8 requested with 5 stored leaves the last 3 defaulted.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = i < stored.size() ? stored[i] : CustomColor{};
  }
  void SelectCustomGroup(int group) override {
    if (CLightControlUI* panel = page_.LightPanel()) panel->SetCustomGroup(group);
  }
  void SetProfileCustomGroup(int group) override { page_.SetProfileCustomGroup(group); }

 private:
  CZantroveUSBDevice& page_;
};

// Operations start with device type 0 until SetInterfaceRow supplies the real type. PageLighting
// takes a reference to the keyboard host, so m_keyboardHost must exist before m_lighting is built.
CZantroveUSBDevice::CZantroveUSBDevice()
    : m_operations(std::make_shared<DeviceOperations>(m_commandChannel, 0)),
      m_keyboardHost(std::make_unique<KeyboardHost>(*this)),
      m_lighting(std::make_unique<PageLighting>(*m_keyboardHost)) {
  // Runs on the device worker; a failed stream write pauses the worker, not the lighting thread.
  m_deviceWorker.SetFrameSender([this](const std::uint8_t* frame, std::size_t length) {
    if (m_commandChannel.StreamLedFrame(frame, length) != kResultOk) PauseAfterFailedWrite();
  });
}

// The worker jobs, the frame sender and the notification callback all capture this, so every
// worker must stop before the members go away.
CZantroveUSBDevice::~CZantroveUSBDevice() { StopWorkers(); }

// Answers its own interface name; any other name goes to the base layout.
void* CZantroveUSBDevice::GetInterface(const char* pstrName) {
  if (pstrName && CDuiString(pstrName) == "ZantroveUSBDevice") return this;
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

// ---- Page operations ----

void CZantroveUSBDevice::InitPage() {
  // Without a layout, every button list and count is emptied, so later painting and lookups find
  // nothing.
  if (m_layoutName.IsEmpty()) {
    SetKeyCount(0);
    SetLedCount(0);
    m_keyButtons.clear();
    m_ledButtons.clear();
    m_zone2Buttons.clear();
    m_zone3Buttons.clear();
    return;
  }
  // The select panel is found again on each call: the first child whose class is SelectPanel.
  m_pSelectPanel = nullptr;
  for (CControlUI* child : m_items) {
    if (child && CDuiString(child->GetClass()) == "SelectPanel") {
      m_pSelectPanel = static_cast<CContainerUI*>(child->GetInterface("Container"));
      break;
    }
  }
  if (!m_pSelectPanel) return;
  for (int i = 0; i < m_pSelectPanel->GetCount(); ++i) {
    CControlUI* child = m_pSelectPanel->GetItemAt(i);
    if (!child || CDuiString(child->GetClass()) != "DeviceKeyButton") continue;
    auto* button = static_cast<CDeviceKeyButtonUI*>(child->GetInterface("DeviceKeyButton"));
    if (!button) continue;
    std::string prefix;
    int number = 0;
    // A button named "key_N" fills key slot N, and one whose user data is "light_N" fills LED slot
    // N and is shown white at level 255; one button may fill both. Numbers at or above the counts
    // are skipped, and SplitNumbered never yields a negative number.
    if (SplitNumbered(button->GetName().str(), &prefix, &number) && prefix == "key_" && number < m_keyCount)
      m_keyButtons[number] = button;
    if (SplitNumbered(button->GetUserData().str(), &prefix, &number) && prefix == "light_" &&
        number < m_ledCount) {
      m_ledButtons[number] = button;
      ShowButtonLight(number, 0xFFFFFF, 255);
    }
  }
}

// Always reports 0 here.
int CZantroveUSBDevice::ApplyProfileLighting() { return 0; }

// The common steps on the page's LED list, under the animator's lock.
void CZantroveUSBDevice::StepBreathing() {
  // Each Step wrapper runs one LightSteps function on the animator's state while holding its lock.
  m_lighting->WithState([](LightEffectState& state, const LightSetting& r) { LightSteps::StepBreathing(state, r); });
}
void CZantroveUSBDevice::StepBreathingFour() {
  m_lighting->WithState(
      [](LightEffectState& state, const LightSetting& r) { LightSteps::StepBreathingFour(state, r); });
}
void CZantroveUSBDevice::StepStatic() {
  m_lighting->WithState([](LightEffectState& state, const LightSetting& r) { LightSteps::StepStatic(state, r); });
}
void CZantroveUSBDevice::StepSpectrum() {
  m_lighting->WithState([](LightEffectState& state, const LightSetting& r) { LightSteps::StepSpectrum(state, r); });
}
void CZantroveUSBDevice::StepFlash() {
  // The time is read before the lock is taken and passed into the step.
  const std::int64_t now = NowMs();
  m_lighting->WithState(
      [now](LightEffectState& state, const LightSetting& r) { LightSteps::StepFlash(state, r, now); });
}
void CZantroveUSBDevice::StepFlashFour() {
  const std::int64_t now = NowMs();
  m_lighting->WithState(
      [now](LightEffectState& state, const LightSetting& r) { LightSteps::StepFlashFour(state, r, now); });
}
void CZantroveUSBDevice::StepOff() {
  m_lighting->WithState([](LightEffectState& state, const LightSetting&) { LightSteps::StepOff(state); });
}

// Paints only up to the shorter of the two lists, and skips null and hidden buttons.
void CZantroveUSBDevice::PaintButtons(const std::vector<CDeviceKeyButtonUI*>& buttons,
                                      std::span<const LedColour> leds) {
  for (std::size_t i = 0; i < leds.size() && i < buttons.size(); ++i)
    if (buttons[i] && buttons[i]->IsVisible())
      buttons[i]->SetLightTint(true, LightFrame::PackButtonColour(leds[i]), leds[i].brightness);
}

void CZantroveUSBDevice::PushLightFrame() {
  // Nothing is painted or sent unless the host drives the lighting.
  if (!IsHostLighting()) return;
  // The steps due by now run first (every zone's): the frame shows the
  // state of its own time, and the lighting thread need not wake for them.
  m_lighting->RunBeforeFrame();
  // One copy of the list under the animator's lock: a frame is always one step.
  const std::span<const LedColour> leds = m_lighting->FrameLeds();
  PaintButtons(m_ledButtons, leds);
  // The keyboard runs its effects itself: its page only paints.
  if (!Traits().streamsFrames) return;
  // A length of 0 means no stream frame was built, and nothing is posted.
  const std::size_t length = m_lighting->BuildStreamFrame(leds);
  // A wireless link cannot carry the stream.
  if (m_commandChannel.HasLongTimeout() || length == 0) return;
  // Sent by the page's worker; a frame still waiting there is replaced.
  m_deviceWorker.PostFrame(m_lighting->LastFrame().data(), length);
}

// The logo zone paints its own button list, and only when the copy succeeds; zone 3 does the same
// for kSt.
void CZantroveUSBDevice::PushLightFrameZone2() {
  if (!IsHostLighting()) return;
  std::array<LedColour, kLogoLedCount> leds{};
  if (m_lighting->CopyLogoLeds(leds)) PaintButtons(m_zone2Buttons, leds);
}

void CZantroveUSBDevice::PushLightFrameZone3() {
  if (!IsHostLighting()) return;
  std::array<LedColour, kStLedCount> leds{};
  if (m_lighting->CopyStLeds(leds)) PaintButtons(m_zone3Buttons, leds);
}

void CZantroveUSBDevice::PauseAfterFailedWrite() const {
  // A device that is gone gets no pause: nothing will be sent to it.
  if (m_commandChannel.IsConnected()) m_deviceWorker.Pause(std::chrono::milliseconds(kLightFailurePauseMs));
}

// With no running worker, the write and its completion run on the caller's thread and the real
// result is returned. Otherwise both are queued and kResultOk comes back at once, so callers
// cannot learn of a failure from the return value.
int CZantroveUSBDevice::RunDeviceWrite(std::function<int()> write, std::function<void(int)> done) {
  if (!m_deviceWorker.IsRunning()) {
    const int result = write();
    if (done) done(result);
    return result;
  }
  m_deviceWorker.Post<int>(std::move(write), done ? std::function<void(const int&)>(std::move(done))
                                                  : std::function<void(const int&)>());
  return kResultOk;
}

// When the channel is disconnected nothing is queued, false is returned and apply is never called.
// The record bytes are copied inside the job, so the completion receives a value fixed when the
// job ended.
bool CZantroveUSBDevice::PostProfileRecordRead(ProfileRecordApply apply) {
  if (!m_commandChannel.IsConnected()) return false;
  struct ProfileRead {
    int result = kResultNoReply;
    std::vector<std::uint8_t> record;
  };
  // The copied shared pointer keeps these operations alive for the job even if SetInterfaceRow
  // replaces m_operations before it runs.
  std::shared_ptr<DeviceOperations> operations = m_operations;
  m_deviceWorker.Post<ProfileRead>(
      [operations] {
        ProfileRead read;
        read.result = operations->ReadCurrentProfile();
        const auto record = operations->ProfileRecord();
        read.record.assign(record.begin(), record.end());
        return read;
      },
      [apply = std::move(apply)](const ProfileRead& read) { apply(read.result, read.record); });
  return true;
}

// The delivery given here decides where completions of posted jobs run.
void CZantroveUSBDevice::StartDeviceWorker(PageDeviceWorker::Delivery delivery) {
  m_deviceWorker.Start(std::move(delivery));
}

// Indices outside [0, m_ledCount) are ignored; GetLedColour returns a default colour for them.
void CZantroveUSBDevice::SetLedColour(int index, LedColour colour) {
  if (index < 0 || index >= m_ledCount) return;
  m_lighting->SetLedColour(index, colour);
}

LedColour CZantroveUSBDevice::GetLedColour(int index) const {
  if (index < 0 || index >= m_ledCount) return {};
  return m_lighting->GetLedColour(index);
}

// Reads with no completion callback.
void CZantroveUSBDevice::ReadPowerState() { ReadPowerState(PowerStateDone()); }

void CZantroveUSBDevice::ReadPowerState(PowerStateDone done) {
  // Disconnected: done receives an all-zero status at once and nothing is queued.
  if (!m_commandChannel.IsConnected()) {
    if (done) done({});
    return;
  }
  struct PowerRead {
    int result = kResultNoReply;
    std::array<std::uint8_t, kPowerStatusSize> status{};
  };
  std::shared_ptr<DeviceOperations> operations = m_operations;
  m_deviceWorker.Post<PowerRead>(
      [operations] {
        PowerRead read;
        read.result = operations->ReadPowerStatus();
        read.status = operations->PowerStatus();
        return read;
      },
      [this, done](const PowerRead& read) {
        // A failed read leaves the indicator as it was.
        if (read.result != kResultOk) {
          if (done) done({});
          return;
        }
        // The indicator is also told whether power polling is on.
        if (m_pPowerIndicator) m_pPowerIndicator->UpdatePowerStatus(read.status, m_powerPolling != 0);
        if (done) done(read.status);
      });
}

void CZantroveUSBDevice::SetKeyLedMap(const std::map<int, int>& map) { m_lighting->SetKeyLedMap(map); }

// The page keeps its own copy of the map, and the lighting gets one too.
void CZantroveUSBDevice::SetKeySlotMap(const std::map<int, int>& map) {
  m_uiKeyToSlot = map;
  m_lighting->SetKeySlotMap(map);
}

void CZantroveUSBDevice::FadeKey(int key) {
  m_lighting->WithState([&](LightEffectState& state, const LightSetting&) { state.FadeKey(key); });
}
// The base page's ring covers nine positions; the mouse pad and headset
// pages light one per LED.
void CZantroveUSBDevice::LightRingKeys() {
  m_lighting->WithState([](LightEffectState& state, const LightSetting&) { state.LightRingKeys(9); });
}
void CZantroveUSBDevice::RotateRing(int length, int direction) {
  m_lighting->WithState([&](LightEffectState& state, const LightSetting&) { state.RotateRing(length, direction); });
}
void CZantroveUSBDevice::ClearEffectBuffers() {
  m_lighting->WithState([](LightEffectState& state, const LightSetting&) { state.ClearEffectBuffers(); });
}

// Caches the tab layout in the caller's pointer. It searches under this page first, then the whole
// window. If the control found has no TabLayout interface, the cache stays null and the next call
// searches again.
CTabLayoutUI* CZantroveUSBDevice::FindTabLayout(CTabLayoutUI*& cache, const char* name) {
  if (!cache && m_pManager) {
    CControlUI* control = m_pManager->FindSubControlByName(this, name);
    if (!control && m_pManager) control = m_pManager->FindControl(name);
    if (control) cache = static_cast<CTabLayoutUI*>(control->GetInterface("TabLayout"));
  }
  return cache;
}

// Kinds 2 and 6 select key page 1; 3 and 8 select function page 1; 4 selects function page 3 when
// the traits put the system tab there, else key page 2; 5 selects function page 2; 7 selects key
// page 2; any other kind selects key page 0. The function switch is always set, so kind 2 also
// returns it to page 0.
void CZantroveUSBDevice::SelectFunctionTab(int kind) {
  m_functionTab = kind;
  CTabLayoutUI* function = FindTabLayout(m_pFunctionSwitch, "device_function_switch");
  CTabLayoutUI* keyFunction = FindTabLayout(m_pKeyFunctionSwitch, "device_key_function_switch");
  int functionPage = 0;
  int keyPage = -1;  // -1: unchanged
  switch (kind) {
    case 2:
    case 6:
      keyPage = 1;
      break;
    case 3:
    case 8:
      functionPage = 1;
      break;
    case 4:
      if (Traits().systemTabOnFunctionSwitch) {
        functionPage = 3;
      } else {
        keyPage = 2;
      }
      break;
    case 5:
      functionPage = 2;
      break;
    case 7:
      keyPage = 2;
      break;
    default:
      keyPage = 0;
      break;
  }
  if (function) function->SelectItem(functionPage);
  if (keyFunction && keyPage >= 0) keyFunction->SelectItem(keyPage);
}

// Packs the record little-endian: word w fills bytes 4w to 4w+3, low byte first, h fills bytes 28
// and 29, and b fills byte 30. The rest stays zero, and LightSetting must be at least 31 bytes.
// For example, w0 = 0x11223344 gives bytes 0 to 3 as 44 33 22 11.
LightSetting CZantroveUSBDevice::MakeLightSetting(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2,
                                                  std::uint32_t w3, std::uint32_t w4, std::uint32_t w5,
                                                  std::uint32_t w6, std::uint16_t h, std::uint8_t b) {
  std::array<std::uint8_t, sizeof(LightSetting)> bytes{};
  const std::uint32_t words[7] = {w0, w1, w2, w3, w4, w5, w6};
  for (int w = 0; w < 7; ++w)
    for (int k = 0; k < 4; ++k) bytes[w * 4 + k] = static_cast<std::uint8_t>(words[w] >> (8 * k));
  bytes[28] = static_cast<std::uint8_t>(h);
  bytes[29] = static_cast<std::uint8_t>(h >> 8);
  bytes[30] = b;
  LightSetting setting;
  std::memcpy(&setting, bytes.data(), sizeof(setting));
  return setting;
}

void CZantroveUSBDevice::SetLightSetting(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2,
                                         std::uint32_t w3, std::uint32_t w4, std::uint32_t w5,
                                         std::uint32_t w6, std::uint16_t h, std::uint8_t b) {
  // The main zone is record 0. Every record is applied again, not just this one.
  m_lighting->SetRecord(0, MakeLightSetting(w0, w1, w2, w3, w4, w5, w6, h, b));
  m_lighting->ApplyRecords();
}

void CZantroveUSBDevice::SetLightSettingZone2(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2,
                                              std::uint32_t w3, std::uint32_t w4, std::uint32_t w5,
                                              std::uint32_t w6, std::uint16_t h, std::uint8_t b) {
  // The logo zone is record 1.
  m_lighting->SetRecord(1, MakeLightSetting(w0, w1, w2, w3, w4, w5, w6, h, b));
  m_lighting->ApplyRecords();
}

void CZantroveUSBDevice::SetLightSettingZone3(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2,
                                              std::uint32_t w3, std::uint32_t w4, std::uint32_t w5,
                                              std::uint32_t w6, std::uint16_t h, std::uint8_t b) {
  // The kSt zone is record 2.
  m_lighting->SetRecord(2, MakeLightSetting(w0, w1, w2, w3, w4, w5, w6, h, b));
  m_lighting->ApplyRecords();
}

void CZantroveUSBDevice::ApplyLightSettings() {
  m_lighting->ApplyRecords();
  ShowRecordsInPanel();
}

// Shows no more zones than both the device traits and kLightZoneCount allow.
void CZantroveUSBDevice::ShowRecordsInPanel() {
  CLightControlUI* panel = LightPanel();
  if (!panel) return;
  const int zones = std::min(Traits().lightingZones, kLightZoneCount);
  for (int zone = 0; zone < zones; ++zone) panel->ShowLightSetting(kZones[zone], m_lighting->Record(zone));
}

void CZantroveUSBDevice::SetCustomLightSteps(std::vector<LightEffectStep> steps) {
  m_lighting->SetCustomSteps(std::move(steps));
}

void CZantroveUSBDevice::SetPerLedList(std::vector<LightListEntry> list) { m_lighting->SetPerLedList(std::move(list)); }

// ---- The lighting panel's changes ----

CLightControlUI* CZantroveUSBDevice::LightPanel() {
  if (!m_pLightPanel) {
    m_pLightPanel = FindControl(FindLightPanel, nullptr, UIFIND_ALL);
    if (auto* panel = static_cast<CLightControlUI*>(
            m_pLightPanel ? m_pLightPanel->GetInterface(CLightControlUI::kElementName) : nullptr)) {
      panel->SetHost(this);
      panel->SetDeviceType(m_deviceType);
      panel->SetSyncAllowed(m_lightSyncAllowed);
    }
  }
  return m_pLightPanel
             ? static_cast<CLightControlUI*>(m_pLightPanel->GetInterface(CLightControlUI::kElementName))
             : nullptr;
}

// When this returns false, record is left untouched.
bool CZantroveUSBDevice::CurrentLightSetting(LightZone zone, LightSetting* record) {
  // Only a connected page takes changes: there is no device to write to else.
  if (!m_commandChannel.IsConnected()) return false;
  *record = m_lighting->Record(static_cast<int>(zone));
  return true;
}

void CZantroveUSBDevice::LightSettingChanged(LightZone zone, const LightSetting& record, LightChange change) {
  // A change that leaves synchronisation resumes paused lighting before it is committed.
  if (LeavesSynchronisation(change) && IsLightingPaused()) SetLightingPaused(false);
  // A custom-group change counts only when the lighting has keyboard effects. The group is set
  // before the commit and reloaded after it.
  const bool customGroup = change == LightChange::kCustomGroup && m_lighting->HasKeyboardEffects();
  if (customGroup) SetCustomGroup(record.customLightModeGroupIndex);
  CommitLightSetting(zone, record);
  // Byte 30 alone does not restart effect 20: the group is shown and sent here.
  if (customGroup) ReloadCustomGroup();
}

// Reverses MakeLightSetting, so a record round-trips through the SetLightSetting entry points:
// bytes 44 33 22 11 become 0x11223344.
void CZantroveUSBDevice::StoreZoneRecord(LightZone zone, const LightSetting& r) {
  std::array<std::uint8_t, sizeof(LightSetting)> bytes{};
  std::memcpy(bytes.data(), &r, sizeof(r));
  std::uint32_t w[7];
  for (int i = 0; i < 7; ++i)
    w[i] = static_cast<std::uint32_t>(bytes[4 * i]) | static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24;
  const auto h = static_cast<std::uint16_t>(bytes[28] | bytes[29] << 8);
  // Through the page operations: the pages keep the record in their profile too.
  switch (zone) {
    case LightZone::kMain:
      SetLightSetting(w[0], w[1], w[2], w[3], w[4], w[5], w[6], h, bytes[30]);
      break;
    case LightZone::kLogo:
      SetLightSettingZone2(w[0], w[1], w[2], w[3], w[4], w[5], w[6], h, bytes[30]);
      break;
    case LightZone::kSt:
      SetLightSettingZone3(w[0], w[1], w[2], w[3], w[4], w[5], w[6], h, bytes[30]);
      break;
  }
}

// The order is store, save the profile, apply and show, then write profile record 0 to the device.
// A failed write returns false, but the saved profile keeps the change.
bool CZantroveUSBDevice::CommitLightSetting(LightZone zone, const LightSetting& record) {
  StoreZoneRecord(zone, record);
  SaveActiveProfile();
  ApplyLightSettings();
  // The device's profile record carries the lighting bytes.
  const int result = WriteProfileRecord(0);
  if (result != kResultOk) {
    DebugPrintf("lighting: the profile record was not written (%d); the profile keeps the change", result);
    return false;
  }
  return true;
}

void CZantroveUSBDevice::SynchroniseLightingRequested() {
  // Without a registered callback the request is dropped.
  if (m_lightSyncRequest) m_lightSyncRequest(*this);
}

void CZantroveUSBDevice::SetLightingPaused(bool paused) {
  // The channel and the animator are paused together.
  m_commandChannel.SetPaused(paused);
  m_lighting->SetPaused(paused);
}

void CZantroveUSBDevice::SetLightSyncAllowed(bool allowed) {
  m_lightSyncAllowed = allowed;
  if (CLightControlUI* panel = LightPanel()) panel->SetSyncAllowed(allowed);
  // Turning synchronisation off also lifts any pause it left behind.
  if (!allowed && IsLightingPaused()) SetLightingPaused(false);
}

LightSyncTarget& CZantroveUSBDevice::SyncTarget() { return m_lighting->SyncTarget(); }

namespace {

// Matches the red, green and blue edit names either bare or with the "LightTab1_" or "LightTab2_"
// prefix.
bool IsColourEdit(const std::string& name) {
  for (const char* prefix : {"", "LightTab1_", "LightTab2_"})
    for (const char* edit :
         {CLightControlUI::kRedEdit, CLightControlUI::kGreenEdit, CLightControlUI::kBlueEdit})
      if (name == std::string(prefix) + edit) return true;
  return false;
}

}  // namespace

// On pages with keyboard effects, three notifications are handled here: the fill buttons, the end
// of a drag selection on "keyboard_device_key_light_0", and key clicks while function tab 1 is
// shown. Everything else goes to the lighting panel. It returns true only when something handled
// the message.
bool CZantroveUSBDevice::HandleLightNotify(TNotifyUI& msg) {
  if (!msg.pSender) return false;
  const std::string name = msg.pSender->GetName().str();
  const CDuiString& type = msg.sType;
  if (m_lighting->HasKeyboardEffects()) {
    if (type == DUI_MSGTYPE_CLICK && (name == "custom_bright_color_btn" || name == "custom_off_color_btn")) {
      FillCustomColours(name == "custom_bright_color_btn");
      return true;
    }
    if (type == "click_select_end" && name == "keyboard_device_key_light_0") {
      std::vector<int> keys;
      if (auto* panel = static_cast<CContainerUI*>(msg.pSender->GetInterface("Container"))) {
        for (int i = 0; i < panel->GetCount(); ++i) {
          CControlUI* child = panel->GetItemAt(i);
          auto* button =
              child ? static_cast<CDeviceKeyButtonUI*>(child->GetInterface("DeviceKeyButton")) : nullptr;
          std::string prefix;
          int number = 0;
          // The selection path accepts a number after any prefix, while the click path below
          // requires "key_".
          if (button && button->IsSelected() && SplitNumbered(button->GetName().str(), &prefix, &number))
            keys.push_back(number);
        }
      }
      ColourSelectedKeys(keys);
      return true;
    }
    if (type == DUI_MSGTYPE_CLICK && GetFunctionTab() == 1) {
      std::string prefix;
      int number = 0;
      if (SplitNumbered(msg.pSender->GetName().str(), &prefix, &number) && prefix == "key_") {
        ColourKey(number);
        return true;
      }
    }
  }
  CLightControlUI* panel = LightPanel();
  if (!panel) return false;
  // The window hands the colour edits over when they lose the focus or take
  // Enter: the panel reads, clamps and rewrites them as it does for typed
  // text.
  if ((type == DUI_MSGTYPE_KILLFOCUS || type == DUI_MSGTYPE_RETURN) && IsColourEdit(name)) {
    // A copy is retyped as a text change; the original message is left unchanged.
    TNotifyUI edited = msg;
    edited.sType = DUI_MSGTYPE_TEXTCHANGED;
    return panel->HandleNotify(edited);
  }
  return panel->HandleNotify(msg);
}

// ---- Per-key colours of the keyboard's effect 20 ----

void CZantroveUSBDevice::SetCustomGroup(int group) { m_lighting->SetCustomGroup(group); }
void CZantroveUSBDevice::LoadCustomGroup(int group) { m_lighting->LoadCustomGroup(group); }
void CZantroveUSBDevice::ReloadCustomGroup() { m_lighting->ReloadCustomGroup(); }
// The fill buttons belong to effect 20; the lighting ignores them elsewhere.
void CZantroveUSBDevice::FillCustomColours(bool on) { m_lighting->FillCustomColours(on); }
void CZantroveUSBDevice::ColourKey(int key) { m_lighting->ColourKey(key); }
void CZantroveUSBDevice::ColourSelectedKeys(const std::vector<int>& keys) { m_lighting->ColourSelectedKeys(keys); }

int CZantroveUSBDevice::DownloadLedColours() { return m_lighting->DownloadLedColours(); }

// ---- Name lists ----

void CZantroveUSBDevice::ReloadNameLists() {
  // Default names come from the shared data folder, and user names and macros from the device's
  // own folder.
  const std::string defaults = DataFolders::DefaultDataFolder();
  const std::string own = DeviceDataFolder();
  // The mouse pad and headset keep their macro names under the brand's name.
  const bool brandMacros = Traits().brandMacroFile;
  m_macroNames = JsonFileUtil::ReadJson(own + (brandMacros ? MacroListFile::kBrandFileName : MacroListFile::kFileName));
  m_defaultLightNames = JsonFileUtil::ReadJson(defaults + LightNameList::kDefaultFileName);
  // The user light-name file is the light prefix plus ".config" in the device folder.
  m_userLightNames = JsonFileUtil::ReadJson(own + m_lightPrefix.str() + ".config");
  LightNameList lists;
  lists.LoadDefaults(defaults, m_modelNumber);
  lists.LoadUserNames(own, m_modelNumber);
  CLightControlUI* panel = LightPanel();
  // Without a panel the files are still read into the members, but nothing is shown.
  if (!panel) return;
  panel->SetDeviceType(m_deviceType);
  panel->SetNameLists(lists);
  ShowRecordsInPanel();
}

// Adds a separator only when the folder is non-empty and lacks a trailing '/'. "data" with model
// "M1" gives "data/M1/", an empty folder gives "M1/", and an empty model name leaves the folder
// unchanged.
std::string CZantroveUSBDevice::DeviceDataFolder() const {
  std::string folder = m_dataFolder.str();
  if (m_modelName.IsEmpty()) return folder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + m_modelName.str() + "/";
}

std::vector<std::string> CZantroveUSBDevice::MacroNameList() const { return MacroListFile::Names(m_macroNames); }

// ---- Workers ----

void CZantroveUSBDevice::OnNotificationUsage(std::uint16_t usage) {
  const DeviceTypeTraits& traits = Traits();
  const bool keyboard = traits.keyboardUsages;
  if (usage == 0x0401) {
    OutputDebugString("接收到自动添加设备的同步信息要求");
    RequestEntryTimer(1002, traits.profileRereadDelayMs);
  } else if (usage == 0x0402) {
    if (!keyboard) return;
    OnProfileReloadRequest();
    OutputDebugString("接收到自动添加设备的同步信息要求");
    RequestEntryTimer(1002, traits.profileRereadDelayMs);
  } else if (usage >= 0x0500 && usage <= 0x05FF) {
    if (keyboard) OnDeviceKey(1, usage - 0x0500);
  } else if (usage >= 0x0600 && usage <= 0x06FF) {
    if (keyboard) OnDeviceKey(2, usage - 0x0600);
  }
}

void CZantroveUSBDevice::OnDeviceKey(int event, int key) { m_lighting->OnDeviceKey(event, key); }

void CZantroveUSBDevice::StartLightingThreads() { m_lighting->Start(); }

void CZantroveUSBDevice::StopLightingThreads() { m_lighting->Stop(); }

void CZantroveUSBDevice::WakeLightingThreads() { m_lighting->Wake(); }

bool CZantroveUSBDevice::LightingThreadsRunning() const { return m_lighting->Running(); }

std::uint64_t CZantroveUSBDevice::LightingPasses() const { return m_lighting->Passes(); }

// The link is opened under the transport lock only when it is not already connected, and the
// reader starts only once. It returns false when opening failed. The reader's callback uses this.
bool CZantroveUSBDevice::OpenNotificationChannel(const std::string& path) {
  if (!m_notificationChannel.IsConnected()) {
    m_notificationChannel.LockTransport();
    if (m_notificationChannel.Link().Open(path, true, true, true, false))
      m_notificationChannel.SetConnected(true);
    m_notificationChannel.UnlockTransport();
  }
  if (!m_notificationChannel.IsConnected()) return false;
  if (!m_notificationReader.IsRunning())
    m_notificationReader.Start(m_notificationChannel,
                               [this](std::uint16_t usage) { OnNotificationUsage(usage); });
  return true;
}

void CZantroveUSBDevice::CloseNotificationChannel() {
  // The reader waits in a read without time-out: signal it, then close the
  // link, which ends that read at once, then wait for it.
  m_notificationReader.Signal();
  m_notificationChannel.LockTransport();
  m_notificationChannel.SetConnected(false);
  m_notificationChannel.Link().Close();
  m_notificationChannel.UnlockTransport();
  m_notificationReader.Stop();
}

void CZantroveUSBDevice::StopWorkers() {
  // The notification link is closed only when its reader is running; the device worker and the
  // lighting threads stop either way, in that order.
  if (m_notificationReader.IsRunning()) CloseNotificationChannel();
  m_deviceWorker.Stop();
  StopLightingThreads();
}

// ---- Plain operations ----

void CZantroveUSBDevice::SetKeyCount(int count) {
  // Negative counts become 0. Every key slot is reset to null, even when the count does not
  // change.
  if (count < 0) count = 0;
  m_keyCount = count;
  m_keyButtons.assign(static_cast<std::size_t>(count), nullptr);
}

void CZantroveUSBDevice::SetLedCount(int count) {
  if (count < 0) count = 0;
  if (count != m_ledCount) {
    m_ledCount = count;
    m_ledButtons.resize(static_cast<std::size_t>(count), nullptr);
    // The zone 2 and zone 3 lists always take their fixed sizes, whatever the LED count.
    m_zone2Buttons.resize(kZone2LedCount, nullptr);
    m_zone3Buttons.resize(kZone3LedCount, nullptr);
  }
  // The list resizes only on a change; every LED and the per-LED state are
  // cleared either way.
  m_lighting->SetLedCount(count);
}

void CZantroveUSBDevice::StoreKeyTables(std::span<const std::uint8_t> keyMap,
                                        std::span<const std::uint8_t> attributes) {
  // Copies at most the fixed table sizes; a shorter input leaves the rest of each table as it was.
  std::copy_n(keyMap.begin(), std::min(keyMap.size(), m_keyMap.size()), m_keyMap.begin());
  std::copy_n(attributes.begin(), std::min(attributes.size(), m_keyAttributes.size()), m_keyAttributes.begin());
}

void CZantroveUSBDevice::SetKeyButton(int number, CDeviceKeyButtonUI* button) {
  if (number < 0) return;
  // Grows the list to fit the number, whereas SetLedButton ignores out-of-range numbers.
  if (number >= static_cast<int>(m_keyButtons.size())) m_keyButtons.resize(static_cast<std::size_t>(number) + 1);
  m_keyButtons[static_cast<std::size_t>(number)] = button;
}

void CZantroveUSBDevice::SetLedButton(int number, CDeviceKeyButtonUI* button) {
  if (number < 0 || number >= m_ledCount || number >= static_cast<int>(m_ledButtons.size())) return;
  m_ledButtons[static_cast<std::size_t>(number)] = button;
}

void CZantroveUSBDevice::ClearKeyButtons() { std::fill(m_keyButtons.begin(), m_keyButtons.end(), nullptr); }

void CZantroveUSBDevice::ClearLedButtons() { std::fill(m_ledButtons.begin(), m_ledButtons.end(), nullptr); }

std::vector<CDeviceKeyButtonUI*>& CZantroveUSBDevice::ZoneButtons(LightZone zone) {
  switch (zone) {
    case LightZone::kLogo:
      return m_zone2Buttons;
    case LightZone::kSt:
      return m_zone3Buttons;
    case LightZone::kMain:
      break;
  }
  // The main zone, and any value not matched above, use the LED buttons.
  return m_ledButtons;
}

int CZantroveUSBDevice::ZoneButtonCount(LightZone zone) const {
  const std::size_t count = zone == LightZone::kLogo ? m_zone2Buttons.size()
                            : zone == LightZone::kSt ? m_zone3Buttons.size()
                                                     : m_ledButtons.size();
  return static_cast<int>(count);
}

void CZantroveUSBDevice::SetZoneButton(LightZone zone, int index, CDeviceKeyButtonUI* button) {
  std::vector<CDeviceKeyButtonUI*>& buttons = ZoneButtons(zone);
  if (index >= 0 && index < static_cast<int>(buttons.size())) buttons[static_cast<std::size_t>(index)] = button;
}

// The same panel is a no-op. A panel without the lighting interface clears the cache, so
// LightPanel searches again.
void CZantroveUSBDevice::SetLightPanel(CControlUI* panel) {
  if (panel == m_pLightPanel) return;
  m_pLightPanel = nullptr;
  if (!panel || !panel->GetInterface(CLightControlUI::kElementName)) return;
  m_pLightPanel = panel;
  auto* light = static_cast<CLightControlUI*>(panel->GetInterface(CLightControlUI::kElementName));
  light->SetHost(this);
  light->SetDeviceType(m_deviceType);
  light->SetSyncAllowed(m_lightSyncAllowed);
}

void CZantroveUSBDevice::SetPowerPolling(int polling) {
  m_powerPolling = polling;
  // The indicator's inner layout, not the indicator: the power container
  // is a tab layout that shows and hides its items itself.
  if (m_pPowerIndicator)
    if (CControlUI* whole = m_pPowerIndicator->FindSubControl("device_power_Layout"))
      whole->SetVisible(polling != 0);
}

void CZantroveUSBDevice::SetInterfaceRow(const DeviceCatalogueRow& row) {
  m_interfaceRow = row;
  m_role = row.role;
  // The row and role are always stored. The operations are rebuilt only for a new device type or
  // when there are none, and jobs already holding the old pointer keep using it.
  if (m_deviceType != row.deviceType || !m_operations) {
    SetDeviceType(row.deviceType);
    m_operations = std::make_shared<DeviceOperations>(m_commandChannel, m_deviceType);
  }
}

void CZantroveUSBDevice::SetDeviceType(int type) {
  // The same type is a no-op, so the animator is not rebuilt.
  if (type == m_deviceType) return;
  m_deviceType = type;
  // The thread starts again on the new animator when it was running.
  m_lighting->SetDeviceType(type, m_ledCount, LightingExitText(), m_commandChannel.IsPaused());
  if (CLightControlUI* panel = LightPanel()) panel->SetDeviceType(type);
}

void CZantroveUSBDevice::SetHostLighting(bool on) {
  m_hostLighting = on ? 1 : 0;
  // The start command is queued only when switching on and the traits call for it; switching off
  // sends nothing.
  if (on && Traits().hostLightingCommand) m_deviceWorker.PostJob([this] { m_commandChannel.StartHostLighting(); });
}

void CZantroveUSBDevice::RequestEntryTimer(unsigned timerId, unsigned delayMs) const {
  // Without a registered callback the request is dropped.
  if (m_timerRequest) m_timerRequest(timerId, delayMs);
}

void CZantroveUSBDevice::ShowButtonLight(int ledIndex, DWORD colour, int level) {
  // Out-of-range indices and empty slots are ignored.
  if (ledIndex < 0 || ledIndex >= static_cast<int>(m_ledButtons.size()) || !m_ledButtons[ledIndex]) return;
  // The button repaints only when the tint changed.
  m_ledButtons[ledIndex]->SetLightTint(true, colour, level);
}

// Keeps the phase in [0, limit) using 8-bit wrap. Forward with limit 10, phase 8 and delta 3 gives
// 11, which wraps to 0. Backward with phase 1 and delta 3 gives 254, which is replaced by limit −
// delta, 7.
std::uint8_t CZantroveUSBDevice::StepPhase(bool forward, std::uint8_t limit, std::uint8_t phase,
                                           std::uint8_t delta) {
  if (forward) {
    const std::uint8_t next = static_cast<std::uint8_t>(phase + delta);
    return next < limit ? next : 0;
  }
  const std::uint8_t next = static_cast<std::uint8_t>(phase - delta);
  return next < limit ? next : static_cast<std::uint8_t>(limit - delta);
}

// The same wrap with a step of 1: going back from index 0 with limit 5 gives 4.
std::uint8_t CZantroveUSBDevice::StepIndex(bool forward, std::uint8_t limit, std::uint8_t index) {
  if (forward) {
    const std::uint8_t next = static_cast<std::uint8_t>(index + 1);
    return next < limit ? next : 0;
  }
  const std::uint8_t next = static_cast<std::uint8_t>(index - 1);
  return next < limit ? next : static_cast<std::uint8_t>(limit - 1);
}

// The time comes from the lighting's clock, so steps and frames share one time base.
std::int64_t CZantroveUSBDevice::NowMs() const { return m_lighting->NowMs(); }

}  // namespace ostrel
