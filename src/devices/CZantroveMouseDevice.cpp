/*
 * Runs the mouse settings page of a Zantrove USB device. Once the layout is loaded it binds the
 * page's named controls: key and LED buttons, DPI stage sliders, edits and checks, polling options
 * and pointer settings. It keeps the page's copies of keys, stages, active stage and system
 * settings in step with the profile object m_profile, which writes the profile file. Device reads
 * and writes go through SharedOperations(), and their results come back to the window thread in
 * callbacks. WriteRecord shows the split: it writes at once when the worker is not running and
 * queues the write otherwise. The usual order is InitPage, then ReadDevice, whose answer loads the
 * active profile; after that OnPageNotify turns control events into profile edits, file saves and
 * profile-record writes.
 */
#include "devices/CZantroveMouseDevice.h"

#include <algorithm>
#include <cstring>

#include "controls/CDeviceKeyButtonUI.h"
#include "devices/CKeySetControlUI.h"
#include "devices/FactoryKeyTable.h"
#include "devices/KeyAssignmentEditor.h"
#include "devices/KeySaveToDevice.h"
#include "devices/KeyTextRefresh.h"
#include "devices/KeyTableWriter.h"
#include "devices/LearnedKeySlots.h"
#include "devices/MacroDownload.h"
#include "macros/CMacroControlUI.h"
#include "lighting/CLightControlUI.h"
#include "macros/CShootControlUI.h"
#include "macros/ShootImage.h"
#include "platform/json/JsonFields.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CCheckBoxUI.h"
#include "platform/ui/CControlFactory.h"
#include "platform/ui/CEditUI.h"
#include "platform/ui/CListUI.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/CSliderUI.h"
#include "platform/ui/CTabLayoutUI.h"
#include "platform/ui/INotifyUI.h"
#include "platform/ui/NumberInText.h"
#include "platform/ui/WindowApi.h"
#include "profiles/CDeviceProfileUI.h"
#include "profiles/DataFolders.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel {

namespace {

// The stage slider's look: the active stage stands out.
constexpr const char* kActiveSliderFore = "Control/SliderBar_BK3.png";
// Goes with kActiveSliderFore; setStageControls sets this thumb as the normal, hot and pushed
// thumb of the active stage's slider.
constexpr const char* kActiveSliderThumb = "Control/SliderBar2_Thumb.png";
// The fore and thumb images every stage other than the active one gets.
constexpr const char* kSliderFore = "Control/SliderBar_BK1.png";
constexpr const char* kSliderThumb = "Control/SliderBar1_Thumb.png";

// Control name prefixes. A control's name is the prefix plus a stage or option number:
// FindNumbered builds it, and OnPageNotify splits it with SplitNumbered. For example, stage 2's
// slider is "DPI_slider_2".
constexpr const char* kStageSlider = "DPI_slider_";
constexpr const char* kStageEdit = "DPI_edit_";
constexpr const char* kStageCheck = "DPI_enable_check_";
constexpr const char* kStageLayout = "DPI_layout_";
constexpr const char* kPollingOption = "polling_rate_option_";
// The alternative DPI pair. The slider and edit only update each other; neither writes m_stages or
// the profile.
constexpr const char* kMirrorSlider = "tavix_DPI_slider_";
constexpr const char* kMirrorEdit = "tavix_DPI_edit_";

// Exact comparison of a control's name with a literal, used by OnPageNotify.
bool Is(const std::string& a, const char* b) { return a == b; }

}  // namespace

CZantroveMouseDevice::CZantroveMouseDevice() = default;

// The workers call the page's overrides: they stop before its members go.
CZantroveMouseDevice::~CZantroveMouseDevice() { StopWorkers(); }

// Answers with this page for its own element or class name and hands every other name, including a
// null one, to the USB device base.
void* CZantroveMouseDevice::GetInterface(const char* pstrName) {
  if (pstrName && (std::strcmp(pstrName, kElementName) == 0 || std::strcmp(pstrName, kClassName) == 0))
    return this;
  return CZantroveUSBDevice::GetInterface(pstrName);
}

// Read once on the first call and kept for the rest of the process; BuildRecord puts it into every
// profile record it builds.
int CZantroveMouseDevice::ScreenWidth() {
  static const int width = GetSystemMetrics(SM_CXSCREEN);
  return width;
}

int CZantroveMouseDevice::ScreenHeight() {
  static const int height = GetSystemMetrics(SM_CYSCREEN);
  return height;
}

// True when the traits say wireless or when the channel has a long timeout, which
// DownloadShootData treats as a receiver; the flag changes how profile records are parsed and
// built.
bool CZantroveMouseDevice::IsWireless() const {
  return Traits().wireless || CommandChannel().HasLongTimeout();
}

// ---- Controls ----

CControlUI* CZantroveMouseDevice::FindNumbered(const char* prefix, int number) const {
  // Joins prefix and number into a control name, so ("DPI_edit_", 3) looks up "DPI_edit_3";
  // callers treat null as the control being absent.
  return Find((std::string(prefix) + std::to_string(number)).c_str());
}

// Like the edit and check accessors below, a null result is checked by every caller before use.
CSliderUI* CZantroveMouseDevice::StageSlider(int stage) const {
  return As<CSliderUI>(FindNumbered(kStageSlider, stage), "Slider");
}

CEditUI* CZantroveMouseDevice::StageEdit(int stage) const {
  return As<CEditUI>(FindNumbered(kStageEdit, stage), "Edit");
}

CCheckBoxUI* CZantroveMouseDevice::StageCheck(int stage) const {
  return As<CCheckBoxUI>(FindNumbered(kStageCheck, stage), "CheckBox");
}

// ---- Page operations ----

void CZantroveMouseDevice::InitPage() {
  // With no layout name the base page's set-up runs instead of binding the mouse controls.
  if (GetLayoutName().IsEmpty()) {
    CZantroveUSBDevice::InitPage();
    return;
  }
  BindPageControls();
}

// Registers each DeviceKeyButton child by its name. "logo" becomes the logo button, "key_N" a key
// button, "light_N" an LED button and "light_0_N" a logo zone button. Each kind is taken only
// while N is below that kind's count. Names that do not split into prefix and number are skipped.
void CZantroveMouseDevice::BindSelectPanel(CContainerUI* panel) {
  for (int i = 0; i < panel->GetCount(); ++i) {
    CControlUI* child = panel->GetItemAt(i);
    if (!child || CDuiString(child->GetClass()) != "DeviceKeyButton") continue;
    auto* button = As<CDeviceKeyButtonUI>(child, "DeviceKeyButton");
    if (!button) continue;
    const std::string name = button->GetName().str();
    if (name == "logo") {
      m_pLogoButton = button;
      continue;
    }
    std::string prefix;
    int number = 0;
    if (!SplitNumbered(name, &prefix, &number)) continue;
    if (prefix == "key_" && number < static_cast<int>(kMouseKeyCount)) {
      SetKeyButton(number, button);
    } else if (prefix == "light_" && number < GetLedCount()) {
      SetLedButton(number, button);
      // Each LED button starts white (0xFFFFFF) at 255.
      ShowButtonLight(number, 0xFFFFFF, 255);
    } else if (prefix == "light_0_" && number < ZoneButtonCount(LightZone::kLogo)) {
      SetZoneButton(LightZone::kLogo, number, button);
    }
  }
}

// Walks the settings layout's SelectPanel children and binds the buttons of every one, but only
// the first becomes the select panel. It then finds the side panels by name and wires the key
// panel. Without the layout, nothing at all is bound.
void CZantroveMouseDevice::BindPageControls() {
  CControlUI* layout = Find("mouse_device_seting_layout");
  auto* container = As<CContainerUI>(layout, "Container");
  if (!container) {
    OutputDebugString("mouse: no mouse_device_seting_layout in the page layout");
    return;
  }
  CContainerUI* selectPanel = nullptr;
  for (int i = 0; i < container->GetCount(); ++i) {
    CControlUI* child = container->GetItemAt(i);
    if (!child || CDuiString(child->GetClass()) != "SelectPanel") continue;
    auto* panel = As<CContainerUI>(child, "Container");
    if (!panel) continue;
    if (!selectPanel) selectPanel = panel;
    BindSelectPanel(panel);
  }
  SetSelectPanel(selectPanel);

  m_pDeviceProfilePanel = As<CDeviceProfileUI>(Find("DeviceProfileItem"), CDeviceProfileUI::kElementName);
  SetProfilePanel(m_pDeviceProfilePanel);
  m_pLightControl = As<CLightControlUI>(Find("LightControlItem"), "LightControl");
  SetLightPanel(m_pLightControl);
  m_pMacroPanel = Find("MacroControlItem");
  m_pShootPanel = As<CShootControlUI>(Find("ShootControlItem"), CShootControlUI::kElementName);
  m_pKeySetPanel = As<CKeySetControlUI>(Find("KeySetControlItem"), CKeySetControlUI::kClassName);

  // The key panel edits m_profile directly; its three handlers send messages, stored edits and
  // device saves back to this page.
  m_keyPanel.Bind(m_pKeySetPanel, &m_profile, GetDeviceType());
  if (m_pKeySetPanel) {
    m_pKeySetPanel->SetMessageHandler([this](std::string_view key) { ShowMessage(key); });
    m_pKeySetPanel->SetStoredHandler([this] { RefreshKeyTexts(); });
    m_pKeySetPanel->SetSaveToDeviceHandler([this] { SaveKeysToDevice(); });
  }
  // Starts with no keys; the profile's key list comes in with TakeProfile.
  m_keyPanel.SetKeys({});
  // Set before SetUpProfilePanel, which hands the same default path to the profile panel.
  m_profile.SetDefaultPath(DataFolders::DefaultProfilePath(GetModelName().str()));
  SetUpProfilePanel();
  SetUpShootPanel();
  BindMacroEditor();
}

// Hands the macro editor callbacks into this page instead of the page itself; storing keys
// replaces the panel's entries and also writes them to the profile. With no model name the editor
// is passed as null.
void CZantroveMouseDevice::BindMacroEditor() {
  MacroEditorBinding::Page page;
  page.keys = [this] { return m_keyPanel.Keys().Entries(); };
  page.storeKeys = [this](std::vector<KeyEntry> keys) {
    m_keyPanel.Keys().SetEntries(std::move(keys));
    m_profile.WriteKeyList(m_keyPanel.Keys().Entries());
  };
  page.keyPanel = [this] { return m_pKeySetPanel; };
  page.reloadNames = [this] { ReloadNameLists(); };
  page.refreshKeyTexts = [this] { RefreshKeyTexts(); };
  page.saveToDevice = [this] { SaveKeysToDevice(); };
  // Null when no profile panel was found.
  page.host = [this]() -> IDeviceProfileHost* { return m_pDeviceProfilePanel ? m_pDeviceProfilePanel->Host() : nullptr; };
  auto* editor = As<CMacroControlUI>(Find("macro_control"), CMacroControlUI::kElementName);
  if (GetModelName().IsEmpty()) editor = nullptr;
  m_macroBinding.Bind(editor, DeviceDataFolder(), std::move(page));
}

void CZantroveMouseDevice::SetUpShootPanel() {
  // Needs the panel and also a model name, since the folder is derived from the model.
  if (!m_pShootPanel || GetModelName().IsEmpty()) return;
  m_pShootPanel->SetFolder(DeviceFolder());
  m_pShootPanel->SetDefaultFolder(DataFolders::DefaultDataFolder());
  m_pShootPanel->InitShootPanel();
  // The panel starts on the first gun and the first bullet.
  m_pShootPanel->SelectGun(0);
  m_pShootPanel->SelectBullet(0);
}

void CZantroveMouseDevice::SetShootFileChooser(std::function<bool(bool save, std::string& path)> chooser) {
  // Ignored when no shoot panel is bound.
  if (m_pShootPanel) m_pShootPanel->SetFileChooser(std::move(chooser));
}

void CZantroveMouseDevice::DownloadShootData() {
  if (!m_pShootPanel) return;
  // The files are read here, on the window thread; the image goes out on
  // the device worker. The mouse has no limit to check it against.
  const std::vector<std::uint8_t> image = ShootImage::BuildFromFolder(m_pShootPanel->Folder());
  if (image.empty()) {
    OutputDebugString("shoot: no image to send");
    return;
  }
  // The worker lambda copies the image and the connection state as they are now, so it needs
  // nothing from the page while it runs.
  std::shared_ptr<DeviceOperations> operations = SharedOperations();
  const bool connected = CommandChannel().IsConnected();
  const bool receiver = CommandChannel().HasLongTimeout();
  RunDeviceWrite(
      [operations, image, connected, receiver] {
        // Disconnected: nothing is sent and the result is kResultNoReply.
        if (!connected) return kResultNoReply;
        // The device information is read first, as before every download
        // (its answer does not matter here); a receiver whose mouse is out
        // of reach stops at its QueryLink.
        if (operations->RefreshDeviceInfo() == kResultNoReply && receiver) return kResultNoReply;
        return operations->WriteShootingData(image);
      },
      [](int result) {
        // Only failures are logged; a write that succeeds is silent.
        if (result != kResultOk) DebugPrintf("shoot: guns not written (%d)", result);
      });
}

std::string CZantroveMouseDevice::DeviceFolder() const {
  // The per-model folder; profile files, the light config and the learned key slot file all sit
  // under it.
  return DataFolders::DeviceAppDataFolder(GetModelName().str());
}

std::string CZantroveMouseDevice::KeySlotsPath() const {
  // The slot file's path takes the device's firmware version along with the folder.
  return LearnedKeySlots::PathFor(DeviceFolder(), GetDeviceInfo().FirmwareVersion());
}

void CZantroveMouseDevice::SetUpProfilePanel() {
  // Needs both the panel and a model name. After the list loads, tab 1 is selected and the panel's
  // current profile id, if any, becomes this page's.
  if (!m_pDeviceProfilePanel || GetModelName().IsEmpty()) return;
  m_pDeviceProfilePanel->SetDeviceType(GetDeviceType());
  m_pDeviceProfilePanel->SetPaths(DeviceFolder(), DataFolders::DefaultProfilePath(GetModelName().str()));
  m_pDeviceProfilePanel->LoadProfileList();
  m_pDeviceProfilePanel->SelectTab(1);
  if (!m_pDeviceProfilePanel->CurrentUuid().empty())
    SetProfileId(m_pDeviceProfilePanel->CurrentUuid().c_str());
}

// Always returns 1, whatever the profile held.
int CZantroveMouseDevice::ApplyProfileLighting() {
  // The mouse has one lighting zone; its preview restarts from the record.
  TakeLightRecord(0, m_profile.ReadLightSetting());
  ApplyLightSettings();
  // The profile's lists: the steps of its custom effect and its per-LED modes.
  m_profile.LoadLightConfiguration();
  SetCustomLightSteps(m_profile.ReadLightEffects());
  SetPerLedList(m_profile.ReadLightList());
  return 1;
}

void CZantroveMouseDevice::ReadDevice() {
  // The device is read on the page's worker; what it answered is applied
  // here on the window thread when it comes back.
  struct DeviceRead {
    int result = kResultNoReply;
    DeviceInfo info;
    std::vector<std::uint8_t> keyMap;
  };
  std::shared_ptr<DeviceOperations> operations = SharedOperations();
  DeviceWorker().Post<DeviceRead>(
      [operations] {
        DeviceRead read;
        read.result = operations->ReadDevice();
        read.info = operations->Info();
        const auto keyMap = operations->KeyMap();
        read.keyMap.assign(keyMap.begin(), keyMap.end());
        return read;
      },
      [this](const DeviceRead& read) { ApplyDeviceRead(read.result, read.info, read.keyMap); });
}

void CZantroveMouseDevice::ApplyDeviceRead(int result, const DeviceInfo& info,
                                           std::span<const std::uint8_t> keyMap) {
  // On success the device info is taken, the key slots are resolved from the device's key map
  // against the factory table, and the DPI limits are set.
  if (result == kResultOk) {
    SetDeviceInfo(info);
    LearnedKeySlots::Resolve(m_keyPanel.Slots(), keyMap, MouseFactoryKeyTable, KeySlotsPath());
    m_limits.step = info.DpiStep();
    m_limits.highestSteps = info.HighestDpiSteps();
    m_limits.lowestDpi = info.LowestDpi();
    // Sliders count in steps (0 to highestSteps), while edits count in DPI (0 to HighestDpi).
    for (int stage = 0; stage < kStageCount; ++stage) {
      if (CSliderUI* slider = StageSlider(stage)) {
        slider->SetMinValue(0);
        slider->SetMaxValue(m_limits.highestSteps);
      }
      if (CEditUI* edit = StageEdit(stage)) {
        edit->SetMinNumber(0);
        edit->SetMaxNumber(m_limits.HighestDpi());
      }
    }
  } else {
    // No key table: no key has a slot, so nothing is written over keys the
    // page does not know.
    m_keyPanel.Slots().Clear();
    DebugPrintf("mouse: reading the device failed (%d)", result);
  }
  // Reached on success and on failure alike, so lighting starts and the active profile loads even
  // when the device did not answer.
  StartLightingThreads();
  LoadActiveProfile();
}

void CZantroveMouseDevice::ReadCurrentProfile() {
  // The record arrives in the callback, which applies it on the page.
  PostProfileRecordRead(
      [this](int result, std::span<const std::uint8_t> record) { ApplyProfileRead(result, record); });
}

// Copies the device's current lighting and active stage into the profile, saves it, then restarts
// the preview and refreshes the controls. A failed read, or a record that does not parse, leaves
// everything as it was.
void CZantroveMouseDevice::ApplyProfileRead(int result, std::span<const std::uint8_t> record) {
  if (result != kResultOk) {
    DebugPrintf("mouse: reading the current profile failed (%d)", result);
    return;
  }
  const auto state = MouseProfileRecord::Parse(record, IsWireless());
  if (!state) return;
  LightSetting light = m_profile.ReadLightSetting();
  // A host-animated mode (9 and up) goes to the mouse as 0; reading that 0
  // back must not lose the mode the profile keeps.
  if (!(state->lightMode == 0 && light.selectItem >= MouseProfileRecord::kDeviceModeCount))
    light.selectItem = static_cast<std::uint8_t>(state->lightMode);
  light.light = static_cast<std::uint8_t>(state->brightness);
  light.speed = static_cast<std::uint8_t>(state->speed);
  light.multiColor = static_cast<std::uint8_t>(state->multiColour);
  light.red = static_cast<std::uint8_t>(state->red);
  light.green = static_cast<std::uint8_t>(state->green);
  light.blue = static_cast<std::uint8_t>(state->blue);
  m_profile.WriteLightSetting(light);
  m_activeStage = state->activeStage;
  m_profile.SetActiveStage(m_activeStage);
  SaveActiveProfile();
  TakeLightRecord(0, light);
  ApplyLightSettings();
  RefreshControls();
}

// Sets the paths from the current profile id, loads that file and takes it into the page. It
// returns 1 whatever the load gave.
int CZantroveMouseDevice::LoadActiveProfile() {
  SetProfilePaths();
  m_profile.LoadProfile(m_profile.GetProfilePath());
  TakeProfile();
  // Every control shows the profile now active, whichever way it came.
  RefreshControls();
  return 1;
}

// Copies keys, stages, the active stage and system settings from m_profile into the page's own
// copies. It also sets m_profileLoaded, which SaveActiveProfile and the save step of
// SaveKeysToDevice wait for.
void CZantroveMouseDevice::TakeProfile() {
  m_keyPanel.SetKeys(m_profile.ReadKeyList());
  m_stages = m_profile.ReadDpiStages();
  m_activeStage = m_profile.GetActiveStage();
  m_system = m_profile.ReadSystemSettings();
  // Fills the profile's correction info, which BuildRecord reads back with GetCorrectInfo.
  m_profile.ReadCorrectInfo();
  m_profileLoaded = true;
  ApplyProfileLighting();
}

void CZantroveMouseDevice::LoadDefaultProfile() {
  SetProfilePaths();
  // An empty result from LoadProfile counts as a failed read.
  if (m_profile.LoadProfile(m_profile.GetDefaultPath()).empty()) {
    // Saving nothing over the user's profile would lose it: keep it instead.
    OutputDebugString("mouse: the default profile could not be read, the profile stays");
    LoadActiveProfile();
    return;
  }
  TakeProfile();
  // The defaults become the active profile's content.
  SaveActiveProfile();
  RefreshControls();
}

void CZantroveMouseDevice::ShowStageChecks() {
  for (int stage = 0; stage < kStageCount; ++stage) {
    // Stages past the profile's list show unchecked, disabled and at 0 steps; with two stored
    // stages, stage 2 onward shows that way.
    const bool exists = stage < static_cast<int>(m_stages.size());
    // The checks show what the profile stores.
    const bool on = exists && m_stages[static_cast<std::size_t>(stage)].stageActive != 0;
    if (CControlUI* layout = FindNumbered(kStageLayout, stage)) layout->SetEnabled(on);
    if (CCheckBoxUI* check = StageCheck(stage)) check->SetCheck(on, false);
    setStageControls(stage, exists ? m_stages[static_cast<std::size_t>(stage)].stageDpiX : 0);
  }
  // Runs after every check is set, so a lone checked stage ends up locked.
  ApplyStageChecksRule();
}

// Pushes the page's copies into the controls: key texts, lighting zone 0, stages, pointer speed
// and precision, double click, scroll and polling rate.
void CZantroveMouseDevice::RefreshControls() {
  ReloadNameLists();
  RefreshKeyTexts();
  // The key open in the panel shows its function in this profile.
  if (GetSelectedKey() >= 0) m_keyPanel.ShowKey(GetSelectedKey());
  if (m_pLightControl) m_pLightControl->ShowLightSetting(LightZone::kMain, LightSettingOfZone(0));
  ShowStageChecks();
  if (CSliderUI* slider = As<CSliderUI>(Find("pointer_speed_slider"), "Slider"))
    slider->SetValue(m_system.mouseSpeed);
  if (CCheckBoxUI* check = As<CCheckBoxUI>(Find("pointer_precision_check"), "CheckBox"))
    check->SetCheck(m_system.pointerPrecision != 0, false);
  if (CSliderUI* slider = As<CSliderUI>(Find("double_click_slider"), "Slider"))
    slider->SetValue(m_system.doubleClickTime);
  setScroll(m_system.scrollPage != 0, m_system.wheelScrollLines);
  selectPollingRate(m_system.reportRate);
}

// Macro names are reloaded first, so validation counts the macros as they are now. Keys are
// written and their texts refreshed only when ValidateMacroKeys returns true.
void CZantroveMouseDevice::ValidateMacroKeys() {
  ReloadNameLists();
  if (m_keyPanel.Keys().ValidateMacroKeys(m_keyPanel.MacroNames().size())) {
    m_profile.WriteKeyList(m_keyPanel.Keys().Entries());
    RefreshKeyTexts();
  }
}

int CZantroveMouseDevice::WriteKeyTable(int /*profile*/, const std::vector<KeyEntry>& keys) {
  // The key table is the device's one table (block 0) whatever profile is
  // asked for. Written on the page's worker with the keys and slots of now;
  // the slots learn from the write when it comes back.
  std::shared_ptr<DeviceOperations> operations = SharedOperations();
  return RunDeviceWrite(
      [operations, keys, slots = m_keyPanel.Slots()] {
        return KeyTableWriter::WriteKeyTable(*operations, keys, slots);
      },
      [this, keys](int result) {
        if (result != kResultOk) {
          DebugPrintf("mouse: key table not written (%d)", result);
          // The unreachable message shows only for a save that SaveKeysToDevice started while the
          // worker ran; the flag is cleared either way.
          if (m_keySaveWaiting) ShowMessage(KeySaveToDevice::kUnreachableMessage);
          m_keySaveWaiting = false;
          return;
        }
        m_keySaveWaiting = false;
        std::vector<KeyAction> written;
        for (const KeyEntry& key : keys) written.push_back(key.current);
        LearnedKeySlots::LearnAfterFactoryWrite(m_keyPanel.Slots(), written, MouseFactoryKeyTable,
                                                KeySlotsPath());
      });
}

int CZantroveMouseDevice::DownloadKeys(int profile) {
  // A copy of the current entries, which WriteKeyTable captures for the write.
  const std::vector<KeyEntry> keys = m_keyPanel.Keys().Entries();
  return WriteKeyTable(profile, keys);
}

int CZantroveMouseDevice::DownloadMacros(int /*profile*/) {
  // The macro image is prepared against the device's macro area size; an empty image returns the
  // preparation's result without sending anything.
  MacroDownload::Prepared prepared =
      MacroDownload::Prepare(DeviceDataFolder(), Operations().Info().MacroAreaBytes());
  if (prepared.image.empty()) return prepared.result;
  // A result that arrives from the worker later shows its message there.
  const auto done = [this, queued = DeviceWorker().IsRunning()](int result) {
    if (!queued || result == 0) return;
    if (result == MacroDownload::kUnreachable) {
      ShowMessage(KeySaveToDevice::kUnreachableMessage);
    } else {
      const std::string format = CResourceManager::GetInstance()
                                     ->GetText(std::string(KeySaveToDevice::kTooLargeMessage).c_str())
                                     .str();
      ShowMessage(NumberInText(format, result), false);
    }
  };
  // Asked again for the return value; the test is the same one the callback captured.
  const bool queued = DeviceWorker().IsRunning();
  const int result = RunDeviceWrite(
      [channel = &CommandChannel(), info = Operations().Info(), image = std::move(prepared.image)] {
        return MacroDownload::Send(*channel, info, image);
      },
      done);
  // Queued on the worker: its answer comes to `done`; nothing to tell now.
  return queued ? 0 : result;
}

// Gathers lighting, polling rate, active stage, stages, correction, screen size and the wireless
// flag into one fixed-length record.
std::array<std::uint8_t, MouseProfileRecord::kWriteLength> CZantroveMouseDevice::BuildRecord() const {
  MouseRecordInput input;
  input.light = m_profile.GetLightSetting();
  input.pollingRate = m_system.reportRate;
  input.activeStage = m_activeStage;
  input.stages = m_stages;
  input.correction = m_profile.GetCorrectInfo();
  input.screenWidth = ScreenWidth();
  input.screenHeight = ScreenHeight();
  input.wireless = IsWireless();
  return MouseProfileRecord::Build(input);
}

int CZantroveMouseDevice::WriteRecord(int profile, const std::function<void()>& whileSettling) {
  const auto record = BuildRecord();
  // Failures are logged only while the channel is connected, so an unplugged mouse leaves no log
  // lines.
  const auto logFailure = [this, profile](int result) {
    if (result != kResultOk && CommandChannel().IsConnected())
      DebugPrintf("mouse: profile record %d not written (%d)", profile, result);
  };
  std::shared_ptr<DeviceOperations> operations = SharedOperations();
  if (!DeviceWorker().IsRunning()) {
    // At once: the caller's work runs in the pause the device needs.
    const int result = operations->WriteProfileRecord(profile, record, whileSettling);
    logFailure(result);
    return result;
  }
  // On the worker: the record as it is now goes out there, and the caller's
  // work (saving the file) runs here meanwhile.
  const int queued = RunDeviceWrite(
      [operations, profile, record] { return operations->WriteProfileRecord(profile, record); }, logFailure);
  if (whileSettling) whileSettling();
  return queued;
}

// No work runs during the device's pause.
int CZantroveMouseDevice::WriteProfileRecord(int profile) { return WriteRecord(profile, {}); }

void CZantroveMouseDevice::ReloadNameLists() {
  // The base reads the macro list and the lighting panel's names.
  CZantroveUSBDevice::ReloadNameLists();
  std::vector<std::string> names = MacroNameList();
  // Keeps at most kMaxListEntries names, the first ones. The panel is updated only when the list
  // differs from the one it holds.
  if (names.size() > CBasicProfiledata::kMaxListEntries) names.resize(CBasicProfiledata::kMaxListEntries);
  if (names != m_keyPanel.MacroNames()) m_keyPanel.SetMacroNames(names);
}

void CZantroveMouseDevice::SelectFunctionTab(int kind) {
  if (kind == kShootTabKind) {
    // The guns are the key function area's third page, the one kind 7 shows.
    CZantroveUSBDevice::SelectFunctionTab(7);
  } else {
    // A mouse on the receiver has the same system tab as a wired one (its
    // type's row says so).
    CZantroveUSBDevice::SelectFunctionTab(kind);
  }
  // The hint is hidden after every tab change, whatever the kind.
  if (CControlUI* hint = Find("device_tishi_info")) hint->SetVisible(false);
}

void CZantroveMouseDevice::SetProfilePaths() {
  // Falls back to the profile panel's current uuid when no id is set.
  if (GetProfileId().IsEmpty() && m_pDeviceProfilePanel && !m_pDeviceProfilePanel->CurrentUuid().empty())
    SetProfileId(m_pDeviceProfilePanel->CurrentUuid().c_str());
  // Without an id or a model name, the paths stay as they were.
  if (GetProfileId().IsEmpty() || GetModelName().IsEmpty()) return;
  const std::string folder = DeviceFolder();
  // An id "abc" gives the profile file folder + "abc.Json"; the light config uses the light prefix
  // with ".config".
  m_profile.SetProfilePath(folder + GetProfileId().str() + ".Json");
  m_profile.SetLightConfigPath(folder + GetLightPrefix().str() + ".config");
}

void CZantroveMouseDevice::GetProfilePath(CDuiString& out) const { out = m_profile.GetProfilePath().c_str(); }

void CZantroveMouseDevice::SaveActiveProfile() {
  // Nothing is written until a profile has been taken, so a save before the first load leaves the
  // file alone.
  if (!m_profileLoaded) return;
  if (!m_profile.SaveProfile())
    DebugPrintf("mouse: profile not saved to %s", m_profile.GetProfilePath().c_str());
}

void CZantroveMouseDevice::SetModelNumber(int number) {
  // A new model resets the profile's state and points it at device index 0.
  CZantroveUSBDevice::SetModelNumber(number);
  m_profile.ResetState();
  m_profile.SetDeviceIndex(0);
}

void CZantroveMouseDevice::SetLightSetting(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2,
                                           std::uint32_t w3, std::uint32_t w4, std::uint32_t w5,
                                           std::uint32_t w6, std::uint16_t h, std::uint8_t b) {
  // The base takes the words, and the profile keeps the same setting built from them.
  CZantroveUSBDevice::SetLightSetting(w0, w1, w2, w3, w4, w5, w6, h, b);
  m_profile.WriteLightSetting(MakeLightSetting(w0, w1, w2, w3, w4, w5, w6, h, b));
}

void CZantroveMouseDevice::showKey(int index) {
  // Besides the base's display, the key opens in the key panel and its row is selected in the key
  // list.
  CZantroveUSBDevice::showKey(index);
  m_keyPanel.ShowKey(index);
  SelectKeyListRow();
}

void CZantroveMouseDevice::SelectKeyListRow() {
  // Quietly: the row shows which key is open, wherever it was opened.
  if (auto* list = As<CListUI>(Find(KeyPanelBinding::kKeyInfoListName), "List"))
    list->SelectItem(GetSelectedKey(), false, false);
}

std::vector<KeyButtonText> CZantroveMouseDevice::KeyAssignmentTexts() const {
  // Each text is looked up by key through the resource manager.
  return KeyTextRefresh::Mouse(m_keyPanel.Keys().Entries(), m_keyPanel.MacroNames(), [](std::string_view key) {
    return CResourceManager::GetInstance()->GetText(std::string(key).c_str()).str();
  });
}

void CZantroveMouseDevice::RefreshKeyTexts() {
  m_keyPanel.RefreshKeyTexts(
      KeyButtons(), Find(KeyPanelBinding::kKeyInfoListName), IsEnabled(), [](std::string_view key) {
        return CResourceManager::GetInstance()->GetText(std::string(key).c_str()).str();
      });
  // The row is selected again after the texts are rebuilt.
  SelectKeyListRow();
}

void CZantroveMouseDevice::ShowMessage(std::string_view key, bool isResource) const {
  // Without a sink, the message goes only to the debug log.
  if (m_messageSink) {
    m_messageSink(key, isResource);
  } else {
    DebugPrintf("mouse: message %.*s", static_cast<int>(key.size()), key.data());
  }
}

// Runs KeySaveToDevice with this page's macro download, key download, profile save and revert
// steps. It then shows whatever message the outcome names and disables the key panel's buttons.
void CZantroveMouseDevice::SaveKeysToDevice() {
  KeySaveToDevice::Steps steps;
  steps.downloadMacros = [this] { return DownloadMacros(0); };
  steps.downloadKeys = [this] { return DownloadKeys(0); };
  steps.saveProfile = [this] {
    // No profile taken yet: the save step reports false and nothing is written.
    if (!m_profileLoaded) return false;
    return m_profile.SaveProfile();
  };
  steps.revertSelectedKey = [this] {
    if (!m_pKeySetPanel) return;
    if (KeyAssignmentEditor* editor = m_keyPanel.Editor()) {
      const KeyStoreOutcome outcome = editor->RevertSelectedToDefault();
      if (outcome.view) m_pKeySetPanel->ApplyView(*outcome.view);
      if (outcome.stored()) RefreshKeyTexts();
    }
  };
  // A key table write on the worker answers later: its failure shows the
  // same message from there.
  m_keySaveWaiting = DeviceWorker().IsRunning();
  const KeySaveOutcome outcome = KeySaveToDevice::Run(steps);
  // No key write took place, so no later answer is awaited.
  if (!outcome.keysWritten) m_keySaveWaiting = false;
  if (outcome.messageKey == KeySaveToDevice::kTooLargeMessage) {
    // The translation names where the number goes; it is never a format.
    const std::string format =
        CResourceManager::GetInstance()->GetText(std::string(outcome.messageKey).c_str()).str();
    // For example, a format text with the outcome's argument 300 puts 300 where the text marks the
    // number.
    ShowMessage(NumberInText(format, outcome.messageArgument), false);
  } else if (!outcome.messageKey.empty()) {
    ShowMessage(outcome.messageKey);
  }
  // A key write that ran and did not return kResultOk also shows the unreachable message.
  if (outcome.keysWritten && outcome.keyResult != kResultOk)
    ShowMessage(KeySaveToDevice::kUnreachableMessage);
  if (m_pKeySetPanel) m_pKeySetPanel->setButtonsEnabled(false);
}

// ---- DPI stages ----

bool CZantroveMouseDevice::isStageChecked(int stage) const {
  // A missing check counts as unchecked.
  const CCheckBoxUI* check = StageCheck(stage);
  return check && check->GetCheck();
}

// Disables the check of the only checked stage, so the page cannot clear it. If only stage 3 is
// checked, check 3 is disabled and the rest stay enabled; with none checked, or two or more, every
// check is enabled.
void CZantroveMouseDevice::ApplyStageChecksRule() {
  int checked = 0;
  int last = -1;
  for (int stage = 0; stage < kStageCount; ++stage) {
    if (isStageChecked(stage)) {
      ++checked;
      last = stage;
    }
  }
  for (int stage = 0; stage < kStageCount; ++stage)
    if (CCheckBoxUI* check = StageCheck(stage)) check->SetEnabled(!(checked == 1 && stage == last));
}

void CZantroveMouseDevice::enableStage(int stage, bool on) {
  // Only the layout and the check change; nothing is stored or written.
  if (CControlUI* layout = FindNumbered(kStageLayout, stage)) layout->SetEnabled(on);
  if (CCheckBoxUI* check = StageCheck(stage)) check->SetCheck(on, false);
  ApplyStageChecksRule();
}

void CZantroveMouseDevice::setStageControls(int stage, int steps) {
  // The active stage's slider gets the highlighted fore and thumb images, and every other stage
  // gets the plain ones.
  const bool active = stage == m_activeStage;
  if (CSliderUI* slider = StageSlider(stage)) {
    slider->SetValue(steps);
    slider->SetForeImage(active ? kActiveSliderFore : kSliderFore);
    const char* thumb = active ? kActiveSliderThumb : kSliderThumb;
    slider->SetThumbImage(thumb);
    slider->SetThumbHotImage(thumb);
    slider->SetThumbPushedImage(thumb);
  }
  // The edit shows the steps as DPI text under the current limits.
  if (CEditUI* edit = StageEdit(stage)) edit->SetText(DpiStageRules::DpiText(steps, m_limits).c_str());
  // The stage's own colour, as the mouse shows it while the stage is active.
  if (CControlUI* swatch = FindNumbered("DPI_color_", stage);
      swatch && stage < static_cast<int>(m_stages.size())) {
    const DpiStage& s = m_stages[static_cast<std::size_t>(stage)];
    // Opaque ARGB from the stage's colour; red 255, green 0 and blue 128 give 0xFFFF0080. Stages
    // not in m_stages leave their swatch unchanged.
    swatch->SetBkColor(0xFF000000u | (DWORD{s.red} << 16) | (DWORD{s.green} << 8) | DWORD{s.blue});
  }
}

int CZantroveMouseDevice::stageSliderValue(int stage) const {
  const CSliderUI* slider = StageSlider(stage);
  // Reads 0 when the slider is missing.
  return slider ? slider->GetValue() : 0;
}

int CZantroveMouseDevice::stageEditValue(int stage) const {
  const CEditUI* edit = StageEdit(stage);
  // A missing edit reads as empty text.
  return DpiStageRules::EditValue(edit ? edit->GetText().str() : std::string(), m_limits);
}

void CZantroveMouseDevice::GrowStages(int stage) {
  // Adds default stages so the index is valid: size 2 with stage 4 grows to size 5. The list never
  // shrinks.
  if (stage >= static_cast<int>(m_stages.size())) m_stages.resize(static_cast<std::size_t>(stage) + 1);
}

void CZantroveMouseDevice::StoreStages() { m_profile.WriteDpiStages(m_stages); }

int CZantroveMouseDevice::CommitStageChange() {
  // Writes profile record 0, with the profile file saved during the device's pause or alongside
  // the queued write.
  return WriteRecord(0, [this] { SaveActiveProfile(); });
}

void CZantroveMouseDevice::OnStageSliderReleased(int stage) {
  if (stage < 0 || stage >= kStageCount) return;
  // The slider's value is clamped into the limits, and the controls show the clamped value.
  const int steps = DpiStageRules::ClampSteps(stageSliderValue(stage), m_limits);
  setStageControls(stage, steps);
  GrowStages(stage);
  m_stages[static_cast<std::size_t>(stage)].stageDpiX = static_cast<std::uint16_t>(steps);
  StoreStages();
  CommitStageChange();
}

void CZantroveMouseDevice::OnStageEditLeft(int stage) {
  if (stage < 0 || stage >= kStageCount) return;
  const int current =
      stage < static_cast<int>(m_stages.size()) ? m_stages[static_cast<std::size_t>(stage)].stageDpiX : 0;
  const auto steps = DpiStageRules::StepsFromDpi(stageEditValue(stage), m_limits);
  if (!steps) {
    // The device has not told its DPI step yet: the value cannot be turned
    // into steps, and the edit shows the stage as it is.
    OutputDebugString("mouse: DPI step unknown, the edit is not taken");
    setStageControls(stage, current);
    return;
  }
  setStageControls(stage, *steps);
  // Enter and then leaving the edit commit the same value once.
  if (stage < static_cast<int>(m_stages.size()) && *steps == current) return;
  // A stage past the list is still added, even when the new steps equal its 0.
  GrowStages(stage);
  m_stages[static_cast<std::size_t>(stage)].stageDpiX = static_cast<std::uint16_t>(*steps);
  StoreStages();
  CommitStageChange();
}

// Y is clamped and stored too, but the controls show only X.
void CZantroveMouseDevice::SetStageResolution(int stage, int xSteps, int ySteps) {
  if (stage < 0 || stage >= kStageCount) return;
  xSteps = DpiStageRules::ClampSteps(xSteps, m_limits);
  ySteps = DpiStageRules::ClampSteps(ySteps, m_limits);
  setStageControls(stage, xSteps);
  GrowStages(stage);
  DpiStage& s = m_stages[static_cast<std::size_t>(stage)];
  s.stageDpiX = static_cast<std::uint16_t>(xSteps);
  s.stageDpiY = static_cast<std::uint16_t>(ySteps);
  // Linked while both are the same, so the mouse uses Y of its own only when asked.
  s.stageXY = xSteps == ySteps ? 1 : 0;
  StoreStages();
  CommitStageChange();
}

void CZantroveMouseDevice::OnStageCheckChanged(int stage, bool selected) {
  if (stage < 0 || stage >= kStageCount) return;
  // Unchecking the last checked stage is refused: the check is turned back on, and nothing is
  // stored or written.
  if (!selected) {
    bool another = false;
    for (int other = 0; other < kStageCount; ++other)
      if (other != stage && isStageChecked(other)) another = true;
    if (!another) {
      // The last enabled stage stays on: a mouse needs one stage to run.
      enableStage(stage, true);
      return;
    }
  }
  enableStage(stage, selected);
  GrowStages(stage);
  m_stages[static_cast<std::size_t>(stage)].stageActive = selected ? 1 : 0;
  StoreStages();
  CommitStageChange();
}

void CZantroveMouseDevice::setStages(const std::vector<DpiStage>& stages) {
  // Replaces every stage and stores them in the profile; neither the controls nor the device
  // change here.
  m_stages = stages;
  StoreStages();
}

// ---- Polling rate and pointer settings ----

void CZantroveMouseDevice::selectPollingRate(int index) {
  // An index out of range selects option 0; the other options are cleared.
  if (index < 0 || index >= kPollingRateCount) index = 0;
  for (int i = 0; i < kPollingRateCount; ++i)
    if (auto* option = As<COptionUI>(FindNumbered(kPollingOption, i), "Option"))
      option->Selected(i == index, false);
}

void CZantroveMouseDevice::OnPollingRateSelected(int index) {
  // The option's index itself is stored as the report rate, and it goes out through the same
  // record write as a stage change.
  if (index < 0 || index >= kPollingRateCount) index = 0;
  selectPollingRate(index);
  m_system.reportRate = static_cast<std::uint16_t>(index);
  m_profile.WriteSystemSettings(m_system);
  CommitStageChange();
}

void CZantroveMouseDevice::setPointerSpeed(int speed) {
  // Clamped into 16 bits, so 70000 is stored as 65535 and -5 as 0.
  m_system.mouseSpeed = static_cast<std::uint16_t>(std::clamp(speed, 0, 0xFFFF));
  m_profile.WriteSystemSettings(m_system);
}

void CZantroveMouseDevice::setPointerPrecision(bool on) {
  // Stored in the profile only; the caller saves the file.
  m_system.pointerPrecision = on ? 1 : 0;
  m_profile.WriteSystemSettings(m_system);
}

void CZantroveMouseDevice::setScroll(bool byPage, int lines) {
  // Only the controls change; callers store m_system themselves.
  if (CCheckBoxUI* check = As<CCheckBoxUI>(Find("scrolls_page_check"), "CheckBox"))
    check->SetCheck(byPage, false);
  if (CSliderUI* slider = As<CSliderUI>(Find("scroll_speed_slider"), "Slider")) slider->SetValue(lines);
}

void CZantroveMouseDevice::setDoubleClick(int time) {
  // Clamped into 16 bits, like the pointer speed.
  m_system.doubleClickTime = static_cast<std::uint16_t>(std::clamp(time, 0, 0xFFFF));
  m_profile.WriteSystemSettings(m_system);
}

void CZantroveMouseDevice::setPointerSettings(const MouseSystemSettings& settings) {
  // Replaces every pointer setting and stores them; the controls are not refreshed here.
  m_system = settings;
  m_profile.WriteSystemSettings(m_system);
}

// ---- The alternative DPI controls ----

void CZantroveMouseDevice::OnMirrorSliderMoved(int number) {
  // Copies the slider's value into the edit as plain digits.
  auto* slider = As<CSliderUI>(FindNumbered(kMirrorSlider, number), "Slider");
  auto* edit = As<CEditUI>(FindNumbered(kMirrorEdit, number), "Edit");
  if (slider && edit) edit->SetText(std::to_string(slider->GetValue()).c_str());
}

void CZantroveMouseDevice::OnMirrorEditLeft(int number) {
  // Reads the edit with default limits, clamps it as a mirror value, and writes the result back to
  // both the edit and the slider.
  auto* edit = As<CEditUI>(FindNumbered(kMirrorEdit, number), "Edit");
  if (!edit) return;
  const int value = DpiStageRules::ClampMirror(DpiStageRules::EditValue(edit->GetText().str(), DpiLimits{}));
  edit->SetText(std::to_string(value).c_str());
  if (auto* slider = As<CSliderUI>(FindNumbered(kMirrorSlider, number), "Slider")) slider->SetValue(value);
}

// ---- Notifications ----

void CZantroveMouseDevice::OnPageNotify(TNotifyUI& msg) {
  // Notifications without a sender are dropped.
  if (!msg.pSender) return;
  // The macro editor sees each notification first and the shoot panel next; whatever either
  // handles goes no further.
  if (m_macroBinding.HandleNotify(msg)) return;
  const std::string name = msg.pSender->GetName().str();
  const std::string& type = msg.sType.str();
  if (m_pShootPanel && m_pShootPanel->HandleNotify(msg)) return;
  if (type == DUI_MSGTYPE_CLICK && name == CShootControlUI::kSendName) {
    DownloadShootData();
    return;
  }
  std::string prefix;
  int number = -1;
  // numbered says whether the name split into a prefix and a number; each numbered branch tests it
  // first.
  const bool numbered = SplitNumbered(name, &prefix, &number);

  // valuechanged marks a release, while movevaluechanged comes during a drag. Only the stage and
  // mirror sliders act on a drag.
  if (type == DUI_MSGTYPE_VALUECHANGED || type == "movevaluechanged") {
    const bool released = type == DUI_MSGTYPE_VALUECHANGED;
    if (numbered && prefix == kMirrorSlider) {
      OnMirrorSliderMoved(number);
    } else if (numbered && prefix == kStageSlider) {
      if (released) {
        OnStageSliderReleased(number);
      } else if (CEditUI* edit = StageEdit(number)) {
        // While dragging the edit follows; the stage changes on release.
        edit->SetText(DpiStageRules::DpiText(stageSliderValue(number), m_limits).c_str());
      }
    } else if (released && Is(name, "pointer_speed_slider")) {
      // Stores the new speed in the profile, then saves the file.
      setPointerSpeed(As<CSliderUI>(msg.pSender, "Slider")->GetValue());
      SaveActiveProfile();
    } else if (released && Is(name, "double_click_slider")) {
      setDoubleClick(As<CSliderUI>(msg.pSender, "Slider")->GetValue());
      SaveActiveProfile();
    } else if (released && Is(name, "scroll_speed_slider")) {
      // The wheel lines come from the slider; the scroll-by-page flag stays as stored.
      m_system.wheelScrollLines =
          static_cast<std::uint16_t>(As<CSliderUI>(msg.pSender, "Slider")->GetValue());
      setScroll(m_system.scrollPage != 0, m_system.wheelScrollLines);
      m_profile.WriteSystemSettings(m_system);
      SaveActiveProfile();
    }
  } else if (type == DUI_MSGTYPE_ITEMSELECT && Is(name, KeyPanelBinding::kKeyInfoListName)) {
    // A row of the key list opens its key as the picture's button does.
    const int row = static_cast<int>(msg.wParam);
    // Rows past the key count are ignored.
    if (row >= 0 && row < static_cast<int>(kMouseKeyCount)) showKey(row);
  } else if (type == DUI_MSGTYPE_KILLFOCUS || type == DUI_MSGTYPE_RETURN) {
    // Enter commits an edit as leaving it does.
    if (numbered && prefix == kMirrorEdit) {
      OnMirrorEditLeft(number);
    } else if (numbered && prefix == kStageEdit) {
      OnStageEditLeft(number);
    }
  } else if (type == DUI_MSGTYPE_SELECTCHANGED) {
    auto* option = As<COptionUI>(msg.pSender, "Option");
    if (!option) return;
    if (numbered && prefix == kStageCheck) {
      OnStageCheckChanged(number, option->IsSelected());
    } else if (numbered && prefix == kPollingOption) {
      // Only the option that became selected commits, not the one losing its selection.
      if (option->IsSelected()) OnPollingRateSelected(number);
    } else if (Is(name, "pointer_precision_check")) {
      setPointerPrecision(option->IsSelected());
      SaveActiveProfile();
    } else if (Is(name, "scrolls_page_check")) {
      m_system.scrollPage = option->IsSelected() ? 1 : 0;
      // The slider's current lines are taken along, so the stored pair matches what the page
      // shows.
      if (CSliderUI* slider = As<CSliderUI>(Find("scroll_speed_slider"), "Slider"))
        m_system.wheelScrollLines = static_cast<std::uint16_t>(slider->GetValue());
      setScroll(m_system.scrollPage != 0, m_system.wheelScrollLines);
      m_profile.WriteSystemSettings(m_system);
      SaveActiveProfile();
    }
  }
  // The key panel's own controls ("key_butt_…", its combos and edits) are
  // handled by the panel itself.
}

// Registers one creator under both the class name and the element name, so either name in a layout
// builds this page.
void RegisterMouseDevicePage() {
  CControlFactory* factory = CControlFactory::GetInstance();
  CreateClass create = []() -> CControlUI* { return new CZantroveMouseDevice; };
  factory->RegistControl(CZantroveMouseDevice::kClassName, create);
  factory->RegistControl(CZantroveMouseDevice::kElementName, create);
}

}  // namespace ostrel
