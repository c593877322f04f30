#pragma once
// The page of the illuminated mouse pad: profiles and lighting only. It keeps
// the pad's onboard profile record and writes the lighting part of it back;
// the pad's other bytes return to it exactly as they were read. The headset
// page shares this lighting half.

#include <cstdint>
#include <memory>
#include <string>

#include "devices/CZantroveUSBDevice.h"
#include "devices/PadProfileRecord.h"
#include "profiles/CBasicProfiledata.h"

namespace ostrel {

class CDeviceProfileUI;
class CLightControlUI;

class CZantroveMousePadDevice : public CZantroveUSBDevice {
 public:
  static constexpr const char* kClassName = "CZantroveMousePadDevice";
  static constexpr const char* kElementName = "ZantroveMousePadDevice";

  CZantroveMousePadDevice();
  ~CZantroveMousePadDevice() override;

  const char* GetClass() const override { return kElementName; }
  void* GetInterface(const char* pstrName) override;

  // ---- Page operations ----
  void InitPage() override;
  int ApplyProfileLighting() override;
  void ReadDevice() override;
  void ReadCurrentProfile() override;
  int LoadActiveProfile() override;
  void RefreshControls() override;
  void LoadDefaultProfile() override;
  int WriteProfileRecord(int profile) override;
  void SetProfilePaths() override;
  void GetProfilePath(CDuiString& out) const override;
  void SaveActiveProfile() override;
  void SetModelNumber(int number) override;
  void SetLightSetting(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3,
                       std::uint32_t w4, std::uint32_t w5, std::uint32_t w6, std::uint16_t h,
                       std::uint8_t b) override;

  // The page's own first operation: the light buttons of the pad's picture,
  // the profile panel and the lighting panel.
  virtual void BindPageControls();
  // A copy of the page's lighting record.
  LightSetting GetLightSetting() const { return MainLightSetting(); }

  CBasicProfiledata& Profile() { return *m_profile; }
  const PadProfileRecord& Record() const { return m_record; }

 protected:
  // A page of the same kind with a profile object of its own type.
  explicit CZantroveMousePadDevice(std::unique_ptr<CBasicProfiledata> profile);
  // The container of the picture's light buttons.
  virtual const char* PictureName() const { return "mousepad_device_key_light"; }
  // Loads the active profile file and takes its lighting.
  void LoadProfileFile();
  // Starts the lighting thread once the page has read its device.
  void FinishDeviceRead();
  CDeviceProfileUI* ProfilePanel() const { return m_pDeviceProfilePanel; }
  CLightControlUI* LightControl() const { return m_pLightControl; }
  bool IsProfileLoaded() const { return m_profileLoaded; }

 private:
  std::string DeviceFolder() const;
  void SetUpProfilePanel();
  void ApplyRecordRead(int result, std::uint8_t profile, std::span<const std::uint8_t> read);

  std::unique_ptr<CBasicProfiledata> m_profile;
  PadProfileRecord m_record;
  CDeviceProfileUI* m_pDeviceProfilePanel = nullptr;
  CLightControlUI* m_pLightControl = nullptr;
  bool m_profileLoaded = false;
};

// "CZantroveMousePadDevice" and "ZantroveMousePadDevice" in the control factory.
void RegisterMousePadDevicePage();

}  // namespace ostrel
