/*
 * Runs the illuminated mouse pad's page: it binds the picture's light buttons, the profile panel
 * and the lighting panel, loads the active profile file, and copies its lighting into the base's
 * lighting records and into the pad's onboard profile record. Device reads and record writes are
 * posted to the page's device worker. The first lambda works only on the shared DeviceOperations
 * object, and the second hands the result back to the page. ReadDevice always ends in
 * FinishDeviceRead, whether or not the pad answered. A record write made before the pad's own
 * bytes are known reads them first on the worker.
 */
#include "devices/CZantroveMousePadDevice.h"

#include <cstring>
#include <vector>

#include "controls/CDeviceKeyButtonUI.h"
#include "lighting/CLightControlUI.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CControlFactory.h"
#include "profiles/CDeviceProfileUI.h"
#include "profiles/DataFolders.h"

namespace ostrel {

// The default page uses a plain CBasicProfiledata; pages of the same kind pass a profile object of
// their own type through the protected constructor.
CZantroveMousePadDevice::CZantroveMousePadDevice()
    : CZantroveMousePadDevice(std::make_unique<CBasicProfiledata>()) {}

CZantroveMousePadDevice::CZantroveMousePadDevice(std::unique_ptr<CBasicProfiledata> profile)
    : m_profile(std::move(profile)) {}

// The workers call the page's overrides: they stop before its members go.
CZantroveMousePadDevice::~CZantroveMousePadDevice() { StopWorkers(); }

// Both the element name and the class name find this page; a null or other name goes to the base's
// lookup.
void* CZantroveMousePadDevice::GetInterface(const char* pstrName) {
  if (pstrName && (std::strcmp(pstrName, kElementName) == 0 || std::strcmp(pstrName, kClassName) == 0))
    return this;
  return CZantroveUSBDevice::GetInterface(pstrName);
}

void CZantroveMousePadDevice::InitPage() {
  // A page with no layout name has none of its own controls to bind, so the base's InitPage runs
  // instead.
  if (GetLayoutName().IsEmpty()) {
    CZantroveUSBDevice::InitPage();
    return;
  }
  BindPageControls();
}

void CZantroveMousePadDevice::BindPageControls() {
  auto* picture = As<CContainerUI>(Find(PictureName()), "Container");
  // The picture is handed to the base before the null check, so the base also receives a missing
  // picture.
  SetSelectPanel(picture);
  if (!picture) {
    DebugPrintf("devices: no %s in the page layout", PictureName());
  } else {
    for (int i = 0; i < picture->GetCount(); ++i) {
      auto* button = As<CDeviceKeyButtonUI>(picture->GetItemAt(i), "DeviceKeyButton");
      if (!button) continue;
      std::string prefix;
      int number = 0;
      // A button named "key_3" splits into prefix "key_" and number 3 and becomes key button 3
      // only if 3 is below GetKeyCount(); names that do not split, or numbers past the counts, are
      // skipped.
      if (!SplitNumbered(button->GetName().str(), &prefix, &number)) continue;
      if (prefix == "key_" && number < GetKeyCount()) {
        SetKeyButton(number, button);
      } else if (prefix == "light_" && number < GetLedCount()) {
        SetLedButton(number, button);
        ShowButtonLight(number, 0xFFFFFF, 255);
      }
    }
  }
  m_pDeviceProfilePanel = As<CDeviceProfileUI>(Find("DeviceProfileItem"), CDeviceProfileUI::kElementName);
  SetProfilePanel(m_pDeviceProfilePanel);
  m_pLightControl = As<CLightControlUI>(Find("LightControlItem"), "LightControl");
  SetLightPanel(m_pLightControl);
  // The default path is set before SetUpProfilePanel, which reads the model name for its own
  // paths.
  m_profile->SetDefaultPath(DataFolders::DefaultProfilePath(GetModelName().str()));
  SetUpProfilePanel();
}

std::string CZantroveMousePadDevice::DeviceFolder() const {
  return DataFolders::DeviceAppDataFolder(GetModelName().str());
}

void CZantroveMousePadDevice::SetUpProfilePanel() {
  // Both the panel and the model name are needed, because the folder and the default path are
  // derived from the model.
  if (!m_pDeviceProfilePanel || GetModelName().IsEmpty()) return;
  m_pDeviceProfilePanel->SetDeviceType(GetDeviceType());
  m_pDeviceProfilePanel->SetPaths(DeviceFolder(), DataFolders::DefaultProfilePath(GetModelName().str()));
  m_pDeviceProfilePanel->LoadProfileList();
  m_pDeviceProfilePanel->SelectTab(1);
  // The panel's current profile, if any, becomes the page's profile id, which SetProfilePaths
  // needs to name the files.
  if (!m_pDeviceProfilePanel->CurrentUuid().empty())
    SetProfileId(m_pDeviceProfilePanel->CurrentUuid().c_str());
}

int CZantroveMousePadDevice::ApplyProfileLighting() {
  const LightSetting light = m_profile->ReadLightSetting();
  // The same setting goes to zone 0 of the base's records and to the pad record, and only then is
  // it applied; this always returns 1.
  TakeLightRecord(0, light);
  m_record.TakeLighting(light);
  ApplyLightSettings();
  // The profile's lists: the steps of its custom effect and its per-LED modes.
  m_profile->LoadLightConfiguration();
  SetCustomLightSteps(m_profile->ReadLightEffects());
  SetPerLedList(m_profile->ReadLightList());
  return 1;
}

void CZantroveMousePadDevice::ReadDevice() {
  if (!CommandChannel().IsConnected()) {
    // Without a connection the worker is skipped, but the profile is still loaded and the lighting
    // threads still start.
    FinishDeviceRead();
    return;
  }
  struct DeviceRead {
    int result = kResultNoReply;
    DeviceInfo info;
  };
  // The worker lambda captures the shared operations and not the page, so device work never
  // touches page members.
  std::shared_ptr<DeviceOperations> operations = SharedOperations();
  DeviceWorker().Post<DeviceRead>(
      [operations] {
        DeviceRead read;
        read.result = operations->ReadDevice();
        read.info = operations->Info();
        return read;
      },
      [this](const DeviceRead& read) {
        // A failed read keeps the earlier device info and only logs it.
        if (read.result == kResultOk) {
          SetDeviceInfo(read.info);
        } else {
          DebugPrintf("devices: reading the %s failed (%d)", GetModelName().str().c_str(), read.result);
        }
        FinishDeviceRead();
      });
}

void CZantroveMousePadDevice::FinishDeviceRead() {
  LoadActiveProfile();
  RefreshControls();
  // The lighting threads start only after the profile's lighting is in the base's records.
  StartLightingThreads();
}

void CZantroveMousePadDevice::ReadCurrentProfile() {
  // Without a connection nothing is read and the record stays as it is.
  if (!CommandChannel().IsConnected()) return;
  struct RecordRead {
    int result = kResultNoReply;
    std::uint8_t profile = 0;
    std::vector<std::uint8_t> bytes;
  };
  std::shared_ptr<DeviceOperations> operations = SharedOperations();
  DeviceWorker().Post<RecordRead>(
      [operations] {
        RecordRead read;
        read.result = operations->ReadCurrentProfile();
        read.profile = static_cast<std::uint8_t>(operations->ProfileIndex());
        const auto record = operations->ProfileRecord();
        read.bytes.assign(record.begin(), record.end());
        return read;
      },
      [this](const RecordRead& read) { ApplyRecordRead(read.result, read.profile, read.bytes); });
}

void CZantroveMousePadDevice::ApplyRecordRead(int result, std::uint8_t profile,
                                              std::span<const std::uint8_t> read) {
  // A failed result, or bytes the record refuses, is only logged.
  if (result != kResultOk || !m_record.TakeRead(profile, read))
    DebugPrintf("devices: reading the %s's current profile failed (%d)", GetModelName().str().c_str(), result);
}

int CZantroveMousePadDevice::WriteProfileRecord(int profile) {
  if (!CommandChannel().IsConnected()) return kResultNoReply;
  // The record carries bytes of the device's own (4, 9-20) that must go back
  // as they are: until they have been read, the write reads them first, so
  // a change never overwrites them with zeros.
  struct RecordWrite {
    int result = kResultNoReply;
    bool readFirst = false;
    int readResult = kResultNoReply;
    std::uint8_t readProfile = 0;
    std::vector<std::uint8_t> read;
  };
  std::shared_ptr<DeviceOperations> operations = SharedOperations();
  // The worker receives copies of the record and the lighting, so page changes made during the
  // write do not alter it; m_record itself changes only in the reply.
  PadProfileRecord record = m_record;
  const LightSetting light = MainLightSetting();
  const bool readFirst = !m_record.IsRead();
  DeviceWorker().Post<RecordWrite>(
      [operations, record, light, readFirst, profile]() mutable {
        RecordWrite write;
        write.readFirst = readFirst;
        if (readFirst) {
          write.readResult = operations->ReadCurrentProfile();
          // If the read fails, that error becomes the result and nothing is written.
          if (write.readResult != kResultOk) {
            write.result = write.readResult;
            return write;
          }
          write.readProfile = static_cast<std::uint8_t>(operations->ProfileIndex());
          const auto bytes = operations->ProfileRecord();
          write.read.assign(bytes.begin(), bytes.end());
          // If the record refuses the bytes, the result stays kResultNoReply and nothing is
          // written; the reply logs this.
          if (!record.TakeRead(write.readProfile, write.read)) return write;
          // Lighting goes back on after TakeRead, so the pad receives the page's lighting and not
          // the lighting it just reported.
          record.TakeLighting(light);
        }
        const PadProfileRecord::Bytes bytes = record.DeviceBytes();
        write.result = operations->WriteProfileRecord(profile, bytes);
        return write;
      },
      [this, light](const RecordWrite& write) {
        // The reply stores the read bytes in the page's own record as well, so later writes skip
        // the read.
        if (write.readFirst && write.readResult == kResultOk && m_record.TakeRead(write.readProfile, write.read))
          m_record.TakeLighting(light);
        if (write.result != kResultOk)
          DebugPrintf("devices: the %s's profile record was not written (%d)", GetModelName().str().c_str(),
                      write.result);
      });
  // This reports success once the write is queued; the pad's answer only reaches the log.
  return kResultOk;
}

void CZantroveMousePadDevice::LoadProfileFile() {
  SetProfilePaths();
  m_profile->LoadProfile(m_profile->GetProfilePath());
  // The flag is what lets SaveActiveProfile write the file.
  m_profileLoaded = true;
  ApplyProfileLighting();
}

int CZantroveMousePadDevice::LoadActiveProfile() {
  LoadProfileFile();
  // Every control shows the profile now active, whichever way it came.
  RefreshControls();
  return 1;
}

void CZantroveMousePadDevice::RefreshControls() {
  ReloadNameLists();
  if (m_pLightControl) m_pLightControl->ShowLightSetting(LightZone::kMain, MainLightSetting());
}

void CZantroveMousePadDevice::LoadDefaultProfile() {
  SetProfilePaths();
  // An empty result means the default file was not read.
  if (m_profile->LoadProfile(m_profile->GetDefaultPath()).empty()) {
    // Saving nothing over the user's profile would lose it: keep it instead.
    DebugPrintf("devices: the %s's default profile could not be read, the profile stays",
                GetModelName().str().c_str());
    LoadActiveProfile();
    return;
  }
  m_profileLoaded = true;
  ApplyProfileLighting();
  // The defaults become the active profile's content.
  SaveActiveProfile();
  RefreshControls();
}

void CZantroveMousePadDevice::SetProfilePaths() {
  // Without an id of its own, the page takes the profile panel's current profile.
  if (GetProfileId().IsEmpty() && m_pDeviceProfilePanel && !m_pDeviceProfilePanel->CurrentUuid().empty())
    SetProfileId(m_pDeviceProfilePanel->CurrentUuid().c_str());
  if (GetProfileId().IsEmpty() || GetModelName().IsEmpty()) return;
  const std::string folder = DeviceFolder();
  // With id "abc" the profile is "<folder>abc.Json"; without an id or a model name, the paths stay
  // as they were.
  m_profile->SetProfilePath(folder + GetProfileId().str() + ".Json");
  m_profile->SetLightConfigPath(folder + GetLightPrefix().str() + ".config");
}

void CZantroveMousePadDevice::GetProfilePath(CDuiString& out) const {
  out = m_profile->GetProfilePath().c_str();
}

void CZantroveMousePadDevice::SaveActiveProfile() {
  // Nothing is saved before a profile has been loaded, so an empty profile object never replaces a
  // file.
  if (!m_profileLoaded) return;
  if (!m_profile->SaveProfile())
    DebugPrintf("devices: profile not saved to %s", m_profile->GetProfilePath().c_str());
}

void CZantroveMousePadDevice::SetModelNumber(int number) {
  CZantroveUSBDevice::SetModelNumber(number);
  // A new model resets the profile object's state and sets device index 0, after the base has
  // taken the number.
  m_profile->ResetState();
  m_profile->SetDeviceIndex(0);
}

void CZantroveMousePadDevice::SetLightSetting(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2,
                                              std::uint32_t w3, std::uint32_t w4, std::uint32_t w5,
                                              std::uint32_t w6, std::uint16_t h, std::uint8_t b) {
  CZantroveUSBDevice::SetLightSetting(w0, w1, w2, w3, w4, w5, w6, h, b);
  const LightSetting light = MakeLightSetting(w0, w1, w2, w3, w4, w5, w6, h, b);
  // The base takes the setting first, then the profile object and the pad record take the same
  // setting.
  m_profile->WriteLightSetting(light);
  // The record written next carries the new lighting.
  m_record.TakeLighting(light);
}

void RegisterMousePadDevicePage() {
  CControlFactory* factory = CControlFactory::GetInstance();
  // Both names map to the same creator, and each call builds a new page.
  CreateClass create = []() -> CControlUI* { return new CZantroveMousePadDevice; };
  factory->RegistControl(CZantroveMousePadDevice::kClassName, create);
  factory->RegistControl(CZantroveMousePadDevice::kElementName, create);
}

}  // namespace ostrel
