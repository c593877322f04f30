#include "devices/CZantroveHS6533Device.h"

#include <cstring>

#include "audio/AudioChipLibrary.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CControlFactory.h"
#include "profiles/CDeviceProfileUI.h"

namespace ostrel {

CZantroveHS6533Device::CZantroveHS6533Device()
    : CZantroveMousePadDevice(std::make_unique<CHs6533Profiledata>()),
      m_headsetProfile(static_cast<CHs6533Profiledata*>(&Profile())) {
  // The live preview leaves as LED output reports, not as the stream frame.
  DeviceWorker().SetFrameSender(
      [this](const std::uint8_t* frame, std::size_t length) { SendLedReports(frame, length); });
}

CZantroveHS6533Device::~CZantroveHS6533Device() { StopWorkers(); }

void* CZantroveHS6533Device::GetInterface(const char* pstrName) {
  if (pstrName && (std::strcmp(pstrName, kElementName) == 0 || std::strcmp(pstrName, kClassName) == 0))
    return this;
  // Not a mouse pad page, though it shares its lighting half.
  if (pstrName && (std::strcmp(pstrName, CZantroveMousePadDevice::kElementName) == 0 ||
                   std::strcmp(pstrName, CZantroveMousePadDevice::kClassName) == 0))
    return nullptr;
  return CZantroveMousePadDevice::GetInterface(pstrName);
}

void CZantroveHS6533Device::InitPage() {
  if (GetLayoutName().IsEmpty()) {
    CZantroveUSBDevice::InitPage();
    return;
  }
  BindPageControls();
  StartAudio();
}

void CZantroveHS6533Device::BindPageControls() {
  CZantroveMousePadDevice::BindPageControls();
  m_pVoicePanel = Find(kVoicePanel);
  m_pMagicPanel = Find(kMagicPanel);
  // A function tab whose panel the layout lacks would lead nowhere; the
  // surround tab has no controls at all.
  if (CDeviceProfileUI* profile = ProfilePanel()) {
    std::vector<std::string> withoutPanel{"Virtual7.1_Op_tab"};
    if (!m_pVoicePanel) withoutPanel.emplace_back("6533_voice_Op_tab");
    if (!m_pMagicPanel) withoutPanel.emplace_back("magic_Op_tab");
    profile->SetTabsWithoutPanel(std::move(withoutPanel));
  }
}

void CZantroveHS6533Device::StartAudio() {
  if (m_audioStarted) return;
  m_audioStarted = true;
  AudioChipLibrary& library = AudioChipLibrary::Process();
  library.SetNoticeHandler([this](const char* text) { ShowMessage(text, false); });
  const int playback = library.Start();
  // The library outlives the page: it keeps no handler of it.
  library.SetNoticeHandler({});
  DebugPrintf("audio: %d playback endpoints", playback);
}

void CZantroveHS6533Device::SetMessageSink(MessageSink sink) {
  m_messageSink = std::move(sink);
  if (!m_messageSink) return;
  std::vector<std::string> pending;
  pending.swap(m_pendingMessages);
  for (const std::string& text : pending) m_messageSink(text, false);
}

void CZantroveHS6533Device::ShowMessage(std::string_view text, bool isResource) {
  if (m_messageSink) {
    m_messageSink(text, isResource);
  } else if (!isResource) {
    m_pendingMessages.emplace_back(text);
  }
}

void CZantroveHS6533Device::ReadDevice() {
  // The headset has nothing to read over the vendor protocol.
  FinishDeviceRead();
}

void CZantroveHS6533Device::SendLedReports(const std::uint8_t* frame, std::size_t length) {
  const HeadsetLedReports::Reports reports =
      HeadsetLedReports::Build(HeadsetLedReports::ValuesOfFrame({frame, length}));
  // Written straight to the link; a closed link fails them silently.
  for (const HeadsetLedReports::Report& report : reports)
    CommandChannel().Link().SetOutputReport(report.data(), static_cast<std::uint32_t>(report.size()));
}

void RegisterHeadsetDevicePage() {
  CControlFactory* factory = CControlFactory::GetInstance();
  CreateClass create = []() -> CControlUI* { return new CZantroveHS6533Device; };
  factory->RegistControl(CZantroveHS6533Device::kClassName, create);
  factory->RegistControl(CZantroveHS6533Device::kElementName, create);
}

}  // namespace ostrel
