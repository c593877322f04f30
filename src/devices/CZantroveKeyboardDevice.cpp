/*
 * Implements the keyboard's device page: it binds the layout's key, LED, zone and panel controls,
 * keeps the page's key list, system settings and lighting zones, and moves them between the
 * profile object, the profile file and the device. Device reads and writes run on the page's
 * worker. Their results come back on the window thread through ApplyDeviceRead, ApplyProfileRecord
 * and the completion lambdas, which capture `this`; the destructor stops the workers first for
 * that reason. Saving to the file is refused until a profile has been loaded (m_profileLoaded),
 * and SetModelNumber clears that flag again.
 */
#include "devices/CZantroveKeyboardDevice.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "controls/CDeviceKeyButtonUI.h"
#include "devicelink/DeviceProtocol.h"
#include "devices/CKeySetControlUI.h"
#include "devices/FactoryKeyTable.h"
#include "devices/KeySaveToDevice.h"
#include "devices/KeyTableWriter.h"
#include "devices/KeyTextRefresh.h"
#include "devices/KeyboardProfileRecord.h"
#include "devices/LearnedKeySlots.h"
#include "devices/MacroDownload.h"
#include "macros/CMacroControlUI.h"
#include "lighting/LightNameList.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CControlFactory.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/CSliderUI.h"
#include "platform/ui/NumberInText.h"
#include "platform/ui/UIEvents.h"
#include "profiles/CDeviceProfileUI.h"
#include "profiles/DataFolders.h"
#include "profiles/DefaultProfileBuilder.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel {
namespace {

// The number after the last "_" of a control name or user data, when the
// part before it (with the "_") is `prefix`.
bool NumberAfter(const CDuiString& text, const char* prefix, int* number) {
  // Only the part through the last "_" is compared with the whole prefix. "key_12" with "key_"
  // gives 12; "logo_key_3" fails because "logo_key_" is not "key_"; "key_" alone and "key_1a" fail
  // too.
  const std::string s = text.str();
  const std::size_t cut = s.rfind('_');
  if (cut == std::string::npos || s.compare(0, cut + 1, prefix) != 0 || cut + 1 >= s.size()) return false;
  int value = 0;
  for (std::size_t i = cut + 1; i < s.size(); ++i) {
    // The cap is checked before each multiply, so value stays at most 100000 before it grows and
    // cannot overflow an int: at most 1000009.
    if (s[i] < '0' || s[i] > '9' || value > 100000) return false;
    value = value * 10 + (s[i] - '0');
  }
  *number = value;
  return true;
}

std::string Translate(std::string_view key) {
  // Looks the key up in the resource manager's language text and returns it as a std::string; used
  // as the translator for key texts and messages.
  return CResourceManager::GetInstance()->GetText(std::string(key).c_str()).str();
}

}  // namespace

CZantroveKeyboardDevice::CZantroveKeyboardDevice()
    : m_slots(kKeyboardKeyCount, kKeyboardNoSlot), m_controls(this) {}

CZantroveKeyboardDevice::~CZantroveKeyboardDevice() {
  // The workers call this page's overrides: they end before its members go.
  StopWorkers();
  // The key panel is a child and goes after this page's members: it must
  // not reach the editor or the page meanwhile.
  if (m_pKeySetPanel) {
    m_pKeySetPanel->Model().SetEditor(nullptr);
    m_pKeySetPanel->SetStoredHandler({});
    m_pKeySetPanel->SetMessageHandler({});
    m_pKeySetPanel->SetSaveToDeviceHandler({});
  }
}

CControlUI* CZantroveKeyboardDevice::CreateControl() { return new CZantroveKeyboardDevice; }

void* CZantroveKeyboardDevice::GetInterface(const char* pstrName) {
  // Only the exact element name answers with this page; any other name, or a null one, goes to the
  // base.
  if (pstrName && CDuiString(pstrName) == kElementName) return this;
  return CZantroveUSBDevice::GetInterface(pstrName);
}

void CZantroveKeyboardDevice::DoInit() {
  CZantroveUSBDevice::DoInit();
  // m_pKeySetPanel is null until BindPageControls has run, so this call only acts when the page
  // was bound before it joined the window.
  SetUpKeyPanel();
}

// ---- Binding ----

void CZantroveKeyboardDevice::InitPage() {
  // A page without a layout name is left entirely to the base, and none of the keyboard's bindings
  // happen.
  if (GetLayoutName().IsEmpty()) {
    CZantroveUSBDevice::InitPage();
    return;
  }
  BindPageControls();
}

void CZantroveKeyboardDevice::BindPageControls() {
  // The first key panel is bound before anything else, so the key and LED buttons exist when the
  // panels set up below refresh their texts.
  SelectKeyPanel(0);
  auto find = [this](const char* name) { return FindSubControl(name); };
  CControlUI* keySet = find(kKeySetPanelName);
  // A control with the right name but another type also leaves the pointer null, because
  // GetInterface answers no.
  m_pKeySetPanel =
      keySet ? static_cast<CKeySetControlUI*>(keySet->GetInterface(CKeySetControlUI::kElementName)) : nullptr;
  CControlUI* profile = find(kProfilePanelName);
  m_pDeviceProfilePanel =
      profile ? static_cast<CDeviceProfileUI*>(profile->GetInterface(CDeviceProfileUI::kElementName))
              : nullptr;
  SetProfilePanel(m_pDeviceProfilePanel);
  SetLightPanel(find(kLightPanelName));
  m_pMacroPanel = find(kMacroPanelName);
  BindZoneLights(LightZone::kLogo, kLogoLightPrefix);
  BindZoneLights(LightZone::kSt, kStLightPrefix);
  // A missing panel is only logged; every later use of these pointers checks for null.
  if (!m_pKeySetPanel) DebugPrintf("keyboard: the layout has no %s", kKeySetPanelName);
  if (!m_pDeviceProfilePanel) DebugPrintf("keyboard: the layout has no %s", kProfilePanelName);
  // Must follow the lookup of m_pKeySetPanel above, since it does nothing without that panel.
  SetUpKeyPanel();
  SetUpProfilePanel();
  BindMacroEditor();
}

void CZantroveKeyboardDevice::BindMacroEditor() {
  MacroEditorBinding::Page page;
  // Each callback captures `this`; m_macroBinding is a member, so it ends with the page.
  page.keys = [this] { return m_keys.Entries(); };
  page.storeKeys = [this](std::vector<KeyEntry> keys) {
    m_keys.SetEntries(std::move(keys));
    // Stores into the profile object only; the file is written by a later save.
    m_profile.WriteKeyList(m_keys.Entries());
  };
  page.keyPanel = [this] { return m_pKeySetPanel; };
  page.reloadNames = [this] { ReloadNameLists(); };
  page.refreshKeyTexts = [this] { refreshKeyTexts(); };
  page.saveToDevice = [this] { SaveKeysToDevice(); };
  page.host = [this]() -> IDeviceProfileHost* {
    return m_pDeviceProfilePanel ? m_pDeviceProfilePanel->Host() : nullptr;
  };
  CControlUI* found = FindSubControl("macro_control");
  auto* editor = found ? static_cast<CMacroControlUI*>(found->GetInterface(CMacroControlUI::kElementName)) : nullptr;
  // Without a model name the editor is bound as null, and MacroEditor then reports none.
  if (GetModelName().IsEmpty()) editor = nullptr;
  m_macroBinding.Bind(editor, DeviceDataFolder(), std::move(page));
}

void CZantroveKeyboardDevice::BindZoneLights(LightZone zone, const char* prefix) {
  for (int i = 0; i < ZoneButtonCount(zone); ++i) {
    // Names run from prefix + "0" up to ZoneButtonCount(zone) - 1, e.g. "logo_light_0".
    CControlUI* found = FindSubControl((prefix + std::to_string(i)).c_str());
    // A missing or mistyped control sets that zone slot to null instead of skipping it, so no
    // older button stays bound.
    SetZoneButton(zone, i,
                  found ? static_cast<CDeviceKeyButtonUI*>(found->GetInterface("DeviceKeyButton")) : nullptr);
  }
}

bool CZantroveKeyboardDevice::SelectKeyPanel(int panel) {
  // Panel 0 is "keyboard_device_key_light_0".
  const std::string name = kKeyPanelPrefix + std::to_string(panel);
  CControlUI* found = FindSubControl(name.c_str());
  auto* container = found ? static_cast<CContainerUI*>(found->GetInterface("Container")) : nullptr;
  if (!container) {
    DebugPrintf("keyboard: the layout has no %s", name.c_str());
    // On failure m_keyPanel and the earlier key and LED bindings stay as they were.
    return false;
  }
  m_keyPanel = panel;
  SetSelectPanel(container);
  // The old bindings are cleared first, so keys absent from the new panel end unbound rather than
  // pointing at the old panel's buttons.
  ClearKeyButtons();
  ClearLedButtons();
  // Only direct children of the panel are scanned; buttons nested deeper are not bound.
  for (int i = 0; i < container->GetCount(); ++i) {
    CControlUI* child = container->GetItemAt(i);
    if (!child || CDuiString(child->GetClass()) != "DeviceKeyButton") continue;
    auto* button = static_cast<CDeviceKeyButtonUI*>(child->GetInterface("DeviceKeyButton"));
    if (!button) continue;
    int number = 0;
    // One button can be both: a name "key_5" binds key 5, and user data "light_7" binds LED 7 as
    // well; numbers at or above the counts are ignored.
    if (NumberAfter(button->GetName(), "key_", &number) && number < GetKeyCount()) SetKeyButton(number, button);
    if (NumberAfter(button->GetUserData(), "light_", &number) && number < GetLedCount()) {
      SetLedButton(number, button);
      // Each bound LED button is shown with colour 0xFFFFFF at level 255 until lighting data
      // arrives.
      ShowButtonLight(number, 0xFFFFFF, 255);
    }
  }
  return true;
}

void CZantroveKeyboardDevice::SetUpKeyPanel() {
  if (!m_pKeySetPanel) return;
  m_pKeySetPanel->bindControls();
  m_pKeySetPanel->setDeviceType(kDeviceKeyboard);
  m_pKeySetPanel->setEditorVisible(false);
  m_pKeySetPanel->setMacroNames(MacroNames());
  // The editor works on the panel's model, the page's key list and the profile object together, so
  // edits in the panel reach m_keys and the profile.
  m_keyEditor.Attach(m_pKeySetPanel->Model(), m_keys, &m_profile);
  // These handlers capture `this`; the destructor replaces them with empty ones before the panel
  // outlives the page.
  m_pKeySetPanel->SetStoredHandler([this] { refreshKeyTexts(); });
  m_pKeySetPanel->SetMessageHandler([this](std::string_view key) { ShowMessage(std::string(key), true); });
  m_pKeySetPanel->SetSaveToDeviceHandler([this] { SaveKeysToDevice(); });
}

void CZantroveKeyboardDevice::SetUpProfilePanel() {
  if (!m_pDeviceProfilePanel) return;
  m_pDeviceProfilePanel->SetDeviceType(kDeviceKeyboard);
  m_pDeviceProfilePanel->SetPaths(DeviceFolder(), DefaultProfilePath());
  // The list is loaded before the current uuid is read, so the id below comes from the freshly
  // loaded list.
  m_pDeviceProfilePanel->LoadProfileList();
  m_pDeviceProfilePanel->SelectTab(kLightingTab);
  SetProfileId(m_pDeviceProfilePanel->CurrentUuid().c_str());
}

std::string CZantroveKeyboardDevice::KeySlotsPath() const {
  // The path also depends on the firmware version, so each firmware keeps its own learnt slot
  // order.
  return LearnedKeySlots::PathFor(DeviceFolder(), SharedOperations()->Info().FirmwareVersion());
}

std::string CZantroveKeyboardDevice::DeviceFolder() const {
  // Example: data folder "a/b" and model "M" give "a/b/M/"; an empty folder adds no slash and
  // gives the relative "M/".
  std::string folder = GetDataFolder().IsEmpty() ? DataFolders::AppDataFolder() : GetDataFolder().str();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  folder += GetModelName().IsEmpty() ? DefaultProfileBuilder::kKeyboardName : GetModelName().str();
  folder += '/';
  std::error_code error;
  // Called on every use; the error_code overload does not throw, and a failure is ignored, leaving
  // the path returned anyway.
  std::filesystem::create_directories(folder, error);
  return folder;
}

std::string CZantroveKeyboardDevice::DefaultProfilePath() const {
  return DataFolders::DefaultProfilePath(GetModelName().IsEmpty() ? DefaultProfileBuilder::kKeyboardName
                                                               : GetModelName().str());
}

// ---- Profile ----

void CZantroveKeyboardDevice::SetProfilePaths() {
  // The default path is set even without a valid id; the profile and light config paths then keep
  // their earlier values.
  m_profile.SetDefaultPath(DefaultProfilePath());
  if (!JsonFileUtil::IsValidId(GetProfileId().str())) return;
  const std::string folder = DeviceFolder();
  // E.g. id X gives "<folder>X.Json", and the light config goes to "<folder><light
  // prefix>.config".
  m_profile.SetProfilePath(folder + GetProfileId().str() + ".Json");
  m_profile.SetLightConfigPath(folder + GetLightPrefix().str() + ".config");
}

void CZantroveKeyboardDevice::GetProfilePath(CDuiString& out) const {
  out = m_profile.GetProfilePath().c_str();
}

int CZantroveKeyboardDevice::LoadActiveProfile() {
  if (!JsonFileUtil::IsValidId(GetProfileId().str())) {
    OutputDebugString("keyboard: no profile chosen, nothing loaded");
    return 0;
  }
  SetProfilePaths();
  m_profile.LoadProfile(m_profile.GetProfilePath());
  // Set after the load whatever it returned, which allows later saves to this path.
  m_profileLoaded = true;
  TakeProfile();
  // A profile chosen in the profile panel shows at once.
  RefreshControls();
  return 1;
}

void CZantroveKeyboardDevice::LoadDefaultProfile() {
  SetProfilePaths();
  // The default file is read into the profile object in place of the user's profile section.
  const Json::Value& section = m_profile.LoadProfile(DefaultProfilePath());
  if (section.empty()) {
    // Saving nothing over the user's profile would lose it: keep it instead.
    OutputDebugString("keyboard: the default profile could not be read, the profile stays");
    LoadActiveProfile();
    return;
  }
  // Without a valid id no profile file has a place, so the flag stays false and the save below
  // does nothing.
  m_profileLoaded = JsonFileUtil::IsValidId(GetProfileId().str());
  TakeProfile();
  // With a valid id the default contents now overwrite the user's profile file.
  SaveActiveProfile();
  RefreshControls();
}

void CZantroveKeyboardDevice::TakeProfile() {
  std::vector<KeyEntry> keys = m_profile.ReadKeyList();
  // A profile with fewer keys leaves the rest their factory functions.
  keys.resize(std::min<std::size_t>(keys.size(), kKeyboardKeyCount));
  for (std::size_t i = keys.size(); i < kKeyboardKeyCount; ++i)
    keys.push_back({KeyboardFactoryKeyTable[i], KeyboardFactoryKeyTable[i]});
  m_keys.SetEntries(std::move(keys));
  m_system = m_profile.ReadSystemSettings();
  m_profile.ReadCustomGroupIndex();
  ApplyProfileLighting();
}

int CZantroveKeyboardDevice::ApplyProfileLighting() {
  // Zones 0, 1 and 2 are the main keys, the logo and the strip; all three are taken before one
  // ApplyLightSettings.
  TakeLightRecord(0, m_profile.ReadLightSetting());
  TakeLightRecord(1, m_profile.ReadLogoLightSetting());
  TakeLightRecord(2, m_profile.ReadStLightSetting());
  ApplyLightSettings();
  // The profile's lists: the steps of its custom effect and its per-LED modes.
  m_profile.LoadLightConfiguration();
  SetCustomLightSteps(m_profile.ReadLightEffects());
  SetPerLedList(m_profile.ReadLightList());
  // Always reports 1.
  return 1;
}

void CZantroveKeyboardDevice::SaveActiveProfile() { SaveProfileFile(); }

bool CZantroveKeyboardDevice::SaveProfileFile() {
  if (!m_profileLoaded) {
    // Before a load the profile object holds nothing of the user's profile;
    // saving it would overwrite the file with an empty section.
    OutputDebugString("keyboard: no profile loaded, nothing saved");
    return false;
  }
  if (m_profile.SaveProfile()) return true;
  DebugPrintf("keyboard: the profile %s could not be saved", m_profile.GetProfilePath().c_str());
  return false;
}

void CZantroveKeyboardDevice::SetModelNumber(int number) {
  CZantroveUSBDevice::SetModelNumber(number);
  // Resets the profile object and clears the loaded flag, so nothing is saved over the new model's
  // file before it has been loaded.
  m_profile.ResetState();
  m_profile.SetDeviceIndex(0);
  m_profileLoaded = false;
}

// ---- Device ----

void CZantroveKeyboardDevice::ReadDevice() {
  // The device is read on the page's worker; what it answered is applied
  // here on the window thread when it comes back.
  struct DeviceRead {
    // Stays false when the channel is disconnected or the read does not answer kResultOk.
    bool ok = false;
    std::vector<std::uint8_t> keyMap;
    std::vector<std::uint8_t> attributes;
  };
  // The worker holds its own shared owner of the operations object, so it stays valid while the
  // read runs.
  std::shared_ptr<DeviceOperations> operations = SharedOperations();
  DeviceChannel* channel = &CommandChannel();
  DeviceWorker().Post<DeviceRead>(
      [operations, channel] {
        DeviceRead read;
        read.ok = channel->IsConnected() && operations->ReadDevice() == kResultOk;
        // The tables are copied even after a failed read, so the result owns its bytes once the
        // worker returns.
        const auto keyMap = operations->KeyMap();
        const auto attributes = operations->KeyAttributes();
        read.keyMap.assign(keyMap.begin(), keyMap.end());
        read.attributes.assign(attributes.begin(), attributes.end());
        return read;
      },
      [this](const DeviceRead& read) { ApplyDeviceRead(read.ok, read.keyMap, read.attributes); });
}

void CZantroveKeyboardDevice::ApplyDeviceRead(bool ok, std::span<const std::uint8_t> keyMap,
                                              std::span<const std::uint8_t> attributes) {
  std::map<int, int> keyLeds;
  if (ok) {
    StoreKeyTables(keyMap, attributes);
    // Resolves the UI key to device slot order against the factory table and keeps what it learns
    // at KeySlotsPath.
    LearnedKeySlots::Resolve(m_slots, keyMap, KeyboardFactoryKeyTable, KeySlotsPath());
  } else {
    // A failed read forgets all slots, so no key keeps a slot from an earlier device.
    m_slots.Clear();
  }
  const std::vector<std::uint8_t> leds = m_slots.SlotAttributes(attributes);
  std::map<int, int> uiKeyToSlot;
  std::map<int, int> slotToAttribute;
  for (std::size_t key = 0; key < m_slots.KeyCount(); ++key) {
    // Keys beyond the attribute list get kNoLed.
    const int led = key < leds.size() ? leds[key] : KeySlotMap::kNoLed;
    keyLeds[static_cast<int>(key)] = led;
    if (m_slots.HasSlot(key)) {
      uiKeyToSlot[static_cast<int>(key)] = m_slots.Slot(key);
      // Key 3 with slot 7 and LED 12 gives keyLeds[3] = 12, uiKeyToSlot[3] = 7, slotToAttribute[7]
      // = 12; if two keys share a slot, the later key's LED wins.
      slotToAttribute[m_slots.Slot(key)] = led;
    }
    DebugPrintf("%d,%d", static_cast<int>(key), led);
  }
  SetKeyLedMap(keyLeds);
  SetKeySlotMap(uiKeyToSlot);
  SetSlotAttributes(slotToAttribute);
  // The profile is loaded before the record read, so the device's zones laid over it by
  // ApplyProfileRecord take precedence.
  LoadActiveProfile();
  ReadProfileRecord([this] {
    RefreshControls();
    // Lighting threads start only after the record has been taken, or right away when it could not
    // be posted.
    StartLightingThreads();
  });
}

void CZantroveKeyboardDevice::ReadCurrentProfile() {
  // exchange clears the flag in the same step it reads it, so a request that arrives during this
  // reload is kept for the next call.
  if (m_profileReload.exchange(false)) {
    // The device switched profiles itself: the panel's list may have
    // changed on disk too.
    if (m_pDeviceProfilePanel) {
      m_pDeviceProfilePanel->LoadProfileList();
      SetProfileId(m_pDeviceProfilePanel->CurrentUuid().c_str());
    }
    LoadActiveProfile();
  }
  ReadProfileRecord([this] { RefreshControls(); });
}

void CZantroveKeyboardDevice::ReadProfileRecord(std::function<void()> then) {
  const bool posted = PostProfileRecordRead([this, then](int result, std::span<const std::uint8_t> record) {
    ApplyProfileRecord(result, record);
    if (then) then();
  });
  // When nothing was posted, `then` runs here at once on the calling thread.
  if (!posted && then) then();
}

void CZantroveKeyboardDevice::ApplyProfileRecord(int result, std::span<const std::uint8_t> record) {
  if (result != kResultOk) {
    DebugPrintf("keyboard: reading the current profile failed (%d)", result);
    return;
  }
  // Starts from the current zones, so the fields ReadZones does not set keep their values.
  LightSetting main = LightSettingOfZone(0), logo = LightSettingOfZone(1), strip = LightSettingOfZone(2);
  // An unreadable record changes no zone.
  if (!KeyboardProfileRecord::ReadZones(record, main, logo, strip)) return;
  TakeLightRecord(0, main);
  TakeLightRecord(1, logo);
  TakeLightRecord(2, strip);
  ApplyLightSettings();
}

int CZantroveKeyboardDevice::WriteProfileRecord(int profile) {
  const KeyboardProfileRecord::Bytes record =
      KeyboardProfileRecord::Build(LightSettingOfZone(0), LightSettingOfZone(1), LightSettingOfZone(2), m_system, 0);
  // Returns 0 when disconnected or for a negative profile, and nothing is written.
  if (!CommandChannel().IsConnected() || profile < 0) return 0;
  // Written on the page's worker; a failure is logged when it comes back.
  std::shared_ptr<DeviceOperations> operations = SharedOperations();
  return RunDeviceWrite([operations, profile, record] { return operations->WriteProfileRecord(profile, record); },
                        [this, profile](int result) {
                          // Failures are logged only while the channel is still connected; a write
                          // lost to a disconnect stays silent.
                          if (result != kResultOk && CommandChannel().IsConnected())
                            DebugPrintf("keyboard: profile record %d not written (%d)", profile, result);
                        });
}

int CZantroveKeyboardDevice::WriteKeyTable(int /*profile*/, const std::vector<KeyEntry>& keys) {
  if (!CommandChannel().IsConnected()) return 0;
  // Written on the page's worker; the slots learn from the write when it
  // comes back.
  std::shared_ptr<DeviceOperations> operations = SharedOperations();
  return RunDeviceWrite(
      [operations, keys, slots = m_slots] { return KeyTableWriter::WriteKeyTable(*operations, keys, slots); },
      [this, keys](int result) {
        // A failed write teaches nothing; the slot map stays as it was.
        if (result != kResultOk) return;
        std::vector<KeyAction> written;
        for (const KeyEntry& key : keys) written.push_back(key.current);
        // Only the current actions of the written keys are passed to the learning step.
        LearnedKeySlots::LearnAfterFactoryWrite(m_slots, written, KeyboardFactoryKeyTable, KeySlotsPath());
      });
}

int CZantroveKeyboardDevice::DownloadKeys(int profile) {
  // A copy, so later edits to m_keys do not touch what is written.
  const std::vector<KeyEntry> keys = m_keys.Entries();
  return WriteKeyTable(profile, keys);
}

int CZantroveKeyboardDevice::DownloadMacros(int /*profile*/) {
  MacroDownload::Prepared prepared =
      MacroDownload::Prepare(DeviceDataFolder(), Operations().Info().MacroAreaBytes());
  // Nothing to send: the prepared result is returned directly.
  if (prepared.image.empty()) return prepared.result;
  // A result that arrives from the worker later shows its message there.
  const auto done = [this, queued = DeviceWorker().IsRunning()](int result) {
    // When the write was not queued, the result is returned to the caller instead, so no message
    // is shown here; 0 shows none either way.
    if (!queued || result == 0) return;
    if (result == MacroDownload::kUnreachable) {
      ShowMessage(std::string(KeySaveToDevice::kUnreachableMessage), true);
    } else {
      const std::string format = CResourceManager::GetInstance()
                                     ->GetText(std::string(KeySaveToDevice::kTooLargeMessage).c_str())
                                     .str();
      // The translated text receives the number from `result`.
      ShowMessage(NumberInText(format, result), false);
    }
  };
  const bool queued = DeviceWorker().IsRunning();
  const int result = RunDeviceWrite(
      [channel = &CommandChannel(), info = Operations().Info(), image = std::move(prepared.image)] {
        return MacroDownload::Send(*channel, info, image);
      },
      done);
  // Queued on the worker: its answer comes to `done`; nothing to tell now.
  return queued ? 0 : result;
}

// ---- Controls ----

std::vector<std::string> CZantroveKeyboardDevice::MacroNames() const { return MacroNameList(); }

void CZantroveKeyboardDevice::ReloadNameLists() {
  // Runs first, so the base's reload below can already read a configuration written here.
  ProvideUserLightNames();
  // The base reads the macro list and the lighting panel's names.
  CZantroveUSBDevice::ReloadNameLists();
  if (m_pKeySetPanel) m_pKeySetPanel->setMacroNames(MacroNames());
}

void CZantroveKeyboardDevice::ProvideUserLightNames() {
  // The colour groups of effect 20 are the names of the user's light
  // configuration; without one the group combo would be empty and no key
  // colour could be kept. A first start gets the shipped configuration.
  if (GetModelName().IsEmpty()) return;
  // Uses DeviceDataFolder, not DeviceFolder, for the user's light configuration.
  const std::string path = DeviceDataFolder() + GetLightPrefix().str() + ".config";
  std::error_code error;
  // An existing file is never replaced.
  if (std::filesystem::exists(path, error)) return;
  const Json::Value shipped =
      JsonFileUtil::ReadJson(DataFolders::DefaultDataFolder() + LightNameList::kUserFileName);
  if (shipped.isNull()) return;
  // A creation error is ignored here; the write below reports any failure.
  std::filesystem::create_directories(DeviceDataFolder(), error);
  if (!JsonFileUtil::WriteJson(path, shipped))
    DebugPrintf("keyboard: the light configuration %s could not be written", path.c_str());
}

void CZantroveKeyboardDevice::RefreshControls() {
  // Names first, because the key texts use the macro names.
  ReloadNameLists();
  refreshKeyTexts();
  m_controls.Show(m_system);
}

std::vector<KeyButtonText> CZantroveKeyboardDevice::KeyAssignmentTexts() const {
  return KeyTextRefresh::Keyboard(m_keys.Entries(), MacroNames(), &Translate);
}

void CZantroveKeyboardDevice::refreshKeyTexts() {
  const std::vector<std::string> names = MacroNames();
  const std::vector<KeyButtonText> texts = KeyTextRefresh::Keyboard(m_keys.Entries(), names, &Translate);
  const std::vector<CDeviceKeyButtonUI*>& keyButtons = KeyButtons();
  // Buttons and texts are paired by index up to the shorter list; unbound keys are skipped.
  for (std::size_t i = 0; i < texts.size() && i < keyButtons.size(); ++i) {
    CDeviceKeyButtonUI* button = keyButtons[i];
    if (!button) continue;
    button->SetUserToolTipTitle(texts[i].toolTitle.c_str());
    button->SetUserToolTipText(texts[i].toolText.c_str());
    // The image state changes and the button redraws only when it differs.
    if (button->IsKeySetImageHidden() != texts[i].sameAsLabel) {
      button->SetKeySetImageHidden(texts[i].sameAsLabel);
      button->Invalidate();
    }
  }
}

void CZantroveKeyboardDevice::ValidateMacroKeys() {
  ReloadNameLists();
  // The names are reloaded first so the check uses the current macro count; when ValidateMacroKeys
  // returns false nothing is stored or redrawn.
  if (!m_keys.ValidateMacroKeys(MacroNames().size())) return;
  // Only the profile object is updated here; the file is not saved.
  m_profile.WriteKeyList(m_keys.Entries());
  refreshKeyTexts();
}

void CZantroveKeyboardDevice::SelectFunctionTab(int kind) {
  CZantroveUSBDevice::SelectFunctionTab(kind);
  // Other tabs leave the Fn key's enabled state as it is.
  if (kind != kLightingTab && kind != kKeyTab) return;
  const std::vector<CDeviceKeyButtonUI*>& keyButtons = KeyButtons();
  if (static_cast<std::size_t>(kFnKey) < keyButtons.size() && keyButtons[kFnKey])
    keyButtons[kFnKey]->SetEnabled(kind == kLightingTab);
}

void CZantroveKeyboardDevice::showKey(int index) {
  CZantroveUSBDevice::showKey(index);
  // The key panel follows the same key as the base's view.
  if (m_pKeySetPanel) m_pKeySetPanel->showKey(index);
}

void CZantroveKeyboardDevice::setKeyboardSettings(const KeyboardSystemSettings& settings) {
  m_system = settings;
  m_profile.WriteSystemSettings(m_system);
  m_controls.Show(m_system);
}

void CZantroveKeyboardDevice::StoreSystemSettings(bool writeRecord) {
  m_profile.WriteSystemSettings(m_system);
  // Refused before any profile load; the record below is still written.
  SaveProfileFile();
  // The onboard record is always written as profile 0.
  if (writeRecord) WriteProfileRecord(0);
}

void CZantroveKeyboardDevice::OnPageNotify(TNotifyUI& msg) {
  if (!msg.pSender) return;
  // The macro editor sees each message first; a message it handled goes no further.
  if (m_macroBinding.HandleNotify(msg)) return;
  const std::string name = msg.pSender->GetName().str();
  const std::string type = msg.sType.str();
  using C = KeyboardSettingControls;
  if (type == DUI_MSGTYPE_SELECTCHANGED) {
    auto* option = static_cast<COptionUI*>(msg.pSender->GetInterface("Option"));
    if (!option) return;
    const bool selected = option->IsSelected();
    std::uint16_t* flag = name == C::kWinLockName  ? &m_system.winFlag
                          : name == C::kWFlagName  ? &m_system.wFlag
                          : name == C::kSixKeyName ? &m_system.key6Flag
                                                   : nullptr;
    if (flag) {
      *flag = selected ? 1 : 0;
      StoreSystemSettings(true);
      return;
    }
    // A group reports the option that was cleared as well: only the chosen one counts.
    if (!selected) return;
    // Each prefix is tried in turn, and the first non-negative number is taken as the chosen
    // option's index.
    if (int n = C::OptionNumber(name, C::kPollingRatePrefix); n >= 0) {
      m_system.pollingRate = static_cast<std::uint16_t>(n);
      m_controls.selectPollingRate(n);
      StoreSystemSettings(true);
    } else if (int d = C::OptionNumber(name, C::kScanDelayPrefix); d >= 0) {
      m_system.scanDelay = static_cast<std::uint16_t>(d);
      m_controls.selectScanDelay(d);
      StoreSystemSettings(true);
    } else if (int r = C::OptionNumber(name, C::kRepeatDelayPrefix); r >= 0) {
      m_system.repeatDelay = static_cast<std::uint16_t>(r);
      m_controls.selectRepeatDelay(r);
      // The repeat delay goes only to the profile, not to the device record.
      StoreSystemSettings(false);
    }
  } else if (type == DUI_MSGTYPE_VALUECHANGED && name == C::kRepeatRateName) {
    if (auto* slider = static_cast<CSliderUI*>(msg.pSender->GetInterface("Slider"))) {
      // A negative slider value is stored as 0.
      m_system.repeat = static_cast<std::uint16_t>(std::max(0, slider->GetValue()));
      StoreSystemSettings(false);
    }
  } else if (type == DUI_MSGTYPE_CLICK && name == C::kResetRepeatName) {
    m_controls.clearRepeatTest();
  }
}

// ---- Lighting records ----

void CZantroveKeyboardDevice::SetLightSetting(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2,
                                              std::uint32_t w3, std::uint32_t w4, std::uint32_t w5,
                                              std::uint32_t w6, std::uint16_t h, std::uint8_t b) {
  // The base takes the values first, and then the profile object gets zone 0's resulting setting;
  // the file is not saved here.
  CZantroveUSBDevice::SetLightSetting(w0, w1, w2, w3, w4, w5, w6, h, b);
  m_profile.WriteLightSetting(LightSettingOfZone(0));
}

void CZantroveKeyboardDevice::SetLightSettingZone2(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2,
                                                   std::uint32_t w3, std::uint32_t w4, std::uint32_t w5,
                                                   std::uint32_t w6, std::uint16_t h, std::uint8_t b) {
  CZantroveUSBDevice::SetLightSettingZone2(w0, w1, w2, w3, w4, w5, w6, h, b);
  m_profile.WriteLogoLightSetting(LightSettingOfZone(1));
}

void CZantroveKeyboardDevice::SetLightSettingZone3(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2,
                                                   std::uint32_t w3, std::uint32_t w4, std::uint32_t w5,
                                                   std::uint32_t w6, std::uint16_t h, std::uint8_t b) {
  CZantroveUSBDevice::SetLightSettingZone3(w0, w1, w2, w3, w4, w5, w6, h, b);
  m_profile.WriteStLightSetting(LightSettingOfZone(2));
}

// ---- Per-key colour groups ----

bool CZantroveKeyboardDevice::StoreCustomColours(int group, const std::vector<CustomColor>& colours) {
  // Rejected before a profile load and for a group outside 0 to kMaxCustomGroups - 1.
  if (!m_profileLoaded || group < 0 || group >= CKeyboardProfiledata::kMaxCustomGroups) return false;
  m_profile.WriteCustomColors(colours, group);
  return true;
}

std::vector<CustomColor> CZantroveKeyboardDevice::ReadCustomColours(int group, int count) {
  if (!m_profileLoaded || group < 0 || group >= CKeyboardProfiledata::kMaxCustomGroups || count <= 0)
    return {};
  // At most kMaxListEntries colours are read, whatever count asks for.
  return m_profile.ReadCustomColors(group,
                                    std::min(count, static_cast<int>(CBasicProfiledata::kMaxListEntries)));
}

void CZantroveKeyboardDevice::SetProfileCustomGroup(int group) {
  if (!m_profileLoaded || group < 0 || group >= CKeyboardProfiledata::kMaxCustomGroups) return;
  m_profile.WriteCustomGroupIndex(group);
}

// ---- Saving the keys ----

void CZantroveKeyboardDevice::SaveKeysToDevice() {
  KeySaveToDevice::Steps steps;
  steps.downloadMacros = [this] { return DownloadMacros(0); };
  steps.downloadKeys = [this] { return DownloadKeys(0); };
  steps.saveProfile = [this] { return SaveProfileFile(); };
  // Reverts only the selected key to its default and shows the panel view that results.
  steps.revertSelectedKey = [this] {
    const std::optional<KeyPanelView> view = m_keyEditor.RevertSelectedToDefault();
    if (view && m_pKeySetPanel) m_pKeySetPanel->ApplyView(*view);
    refreshKeyTexts();
  };
  const KeySaveOutcome outcome = KeySaveToDevice::Run(steps);
  // Only the too-large message carries a number; any other non-empty key is shown as a language
  // key, and an empty one shows nothing.
  if (outcome.messageKey == KeySaveToDevice::kTooLargeMessage) {
    // The translation names where the number goes; it is never a format.
    const std::string text = NumberInText(Translate(outcome.messageKey), outcome.messageArgument);
    ShowMessage(text, false);
  } else if (!outcome.messageKey.empty()) {
    ShowMessage(std::string(outcome.messageKey), true);
  }
  // The panel's buttons end disabled whatever the outcome.
  if (m_pKeySetPanel) m_pKeySetPanel->setButtonsEnabled(false);
}

void CZantroveKeyboardDevice::ShowMessage(const std::string& text, bool isResource) {
  // An installed handler takes every message; otherwise the profile panel's host shows it with an
  // OK button, and without one it is only logged.
  if (m_messageHandler) {
    m_messageHandler(text, isResource);
  } else if (m_pDeviceProfilePanel && m_pDeviceProfilePanel->Host()) {
    m_pDeviceProfilePanel->Host()->ShowMessage(text, isResource, IDeviceProfileHost::kButtonsOk);
  } else {
    DebugPrintf("keyboard: message %s", text.c_str());
  }
}

void RegisterKeyboardDevice() {
  CControlFactory* factory = CControlFactory::GetInstance();
  // Both the class name and the element name create the same page, so a layout may use either.
  factory->RegistControl(CZantroveKeyboardDevice::kClassName, &CZantroveKeyboardDevice::CreateControl);
  factory->RegistControl(CZantroveKeyboardDevice::kElementName, &CZantroveKeyboardDevice::CreateControl);
}

}  // namespace ostrel
