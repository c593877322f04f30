#pragma once
// The page of the USB headset. Its lighting half is the mouse pad's (the
// same onboard profile record over the vendor protocol); only the live
// preview goes out differently, as twelve LED output reports a frame written
// straight to the headset's HID link. Its sound half goes through the audio
// chip library, which the page starts when its layout is ready.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/CZantroveMousePadDevice.h"
#include "devices/HeadsetLedReports.h"
#include "profiles/CHs6533Profiledata.h"

namespace ostrel {

class CZantroveHS6533Device : public CZantroveMousePadDevice {
 public:
  static constexpr const char* kClassName = "CZantroveHS6533Device";
  static constexpr const char* kElementName = "ZantroveHS6533Device";
  // The sound panels and the function tabs that lead to them.
  static constexpr const char* kVoicePanel = "Voice6533ControlItem";
  static constexpr const char* kMagicPanel = "MagicControlItem";

  CZantroveHS6533Device();
  ~CZantroveHS6533Device() override;

  const char* GetClass() const override { return kElementName; }
  void* GetInterface(const char* pstrName) override;

  // ---- Page operations ----
  void InitPage() override;
  void ReadDevice() override;

  // The page's own: the pad's controls, then the sound panels.
  void BindPageControls() override;
  // Once, from InitPage: the audio chip library's start-up.
  void StartAudio();
  bool IsAudioStarted() const { return m_audioStarted; }

  // Messages the user must see (finished text, or a language key when
  // `isResource`); the main window shows them in its message box. Messages
  // raised before the sink is set are shown when it is.
  using MessageSink = std::function<void(std::string_view text, bool isResource)>;
  void SetMessageSink(MessageSink sink);

  CHs6533Profiledata& HeadsetProfile() { return *m_headsetProfile; }

 protected:
  const char* PictureName() const override { return "hs6533_device_key_light"; }

 private:
  void ShowMessage(std::string_view text, bool isResource);
  // On the page's device worker: one frame's values as twelve reports.
  void SendLedReports(const std::uint8_t* frame, std::size_t length);

  CHs6533Profiledata* m_headsetProfile;
  CControlUI* m_pVoicePanel = nullptr;
  CControlUI* m_pMagicPanel = nullptr;
  bool m_audioStarted = false;
  MessageSink m_messageSink;
  std::vector<std::string> m_pendingMessages;
};

// "CZantroveHS6533Device" and "ZantroveHS6533Device" in the control factory.
void RegisterHeadsetDevicePage();

}  // namespace ostrel
