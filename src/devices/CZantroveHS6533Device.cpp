/*
 * Runs the headset page: its lighting comes from the mouse pad page, its live preview frames go
 * out as LED output reports, and its sound half goes through the process-wide AudioChipLibrary.
 * InitPage binds the panels and starts the audio library once, which probes chip defaults and
 * reads the microphone state. ReadDevice and LoadActiveProfile load the profile's sound settings
 * into m_sound, m_eqBands and m_customEqNames, and ShowSoundSettings pushes that state to the
 * panels. OnPageNotify sends panel events to the equaliser, mute, level and voice effect
 * operations. Most of these write to the chip through the shared property buffers, then store
 * m_sound in the profile and save it.
 */
#include "devices/CZantroveHS6533Device.h"

#include <cstdlib>
#include <cstring>

#include "audio/AudioChipLibrary.h"
#include "audio/CMagicControlUI.h"
#include "audio/CVoice6533ControlUI.h"
#include "audio/EqPresetTable.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CControlFactory.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/UIEvents.h"
#include "profiles/CDeviceProfileUI.h"
#include "profiles/ProfileNames.h"

namespace ostrel {
namespace {

using Parameter = AudioChipLibrary::Parameter;

// Which endpoint a property lives on.
enum class Side { kMicrophone, kPlayback };
// Chooses how the probe writes its default: WriteFloat with 0.0f or WriteInteger with 0.
enum class Value { kInteger, kFloat };

// One property the default probe gives a value when the chip cannot read
// it: read with `read`, written 0 with `write`.
struct ProbeStep {
  // The property name handed to the library for both the read and the write.
  const char* name;
  Side side;
  // Parameters for the read and for the fallback write; they can differ, as with Enable_ENC_LFX,
  // which reads on channel 0 but writes with no parameter.
  Parameter read;
  Parameter write;
  Value value;
};

// Probed in this order; playback entries read into m_probeValue and microphone entries into
// m_readValue.
const ProbeStep kProbeSteps[] = {
    {"VirtualSurroundEffectControl", Side::kPlayback, Parameter::SurroundBlock(), Parameter::SurroundBlock(),
     Value::kInteger},
    {"Enable_ENC_LFX", Side::kMicrophone, Parameter::Channel(0), Parameter::None(), Value::kInteger},
    {"VolumeControl", Side::kMicrophone, Parameter::Channel(-1), Parameter::Channel(-1), Value::kFloat},
    {"Enable_EQ_GFX", Side::kPlayback, Parameter::None(), Parameter::None(), Value::kInteger},
    {"EQ_Slider1", Side::kPlayback, Parameter::None(), Parameter::None(), Value::kInteger},
    {"EQ_Slider2", Side::kPlayback, Parameter::None(), Parameter::None(), Value::kInteger},
    {"EQ_Slider3", Side::kPlayback, Parameter::None(), Parameter::None(), Value::kInteger},
    {"EQ_Slider4", Side::kPlayback, Parameter::None(), Parameter::None(), Value::kInteger},
    {"EQ_Slider5", Side::kPlayback, Parameter::None(), Parameter::None(), Value::kInteger},
    {"EQ_Slider6", Side::kPlayback, Parameter::None(), Parameter::None(), Value::kInteger},
    {"EQ_Slider7", Side::kPlayback, Parameter::None(), Parameter::None(), Value::kInteger},
    {"EQ_Slider8", Side::kPlayback, Parameter::None(), Parameter::None(), Value::kInteger},
    {"EQ_Slider9", Side::kPlayback, Parameter::None(), Parameter::None(), Value::kInteger},
    {"EQ_Slider10", Side::kPlayback, Parameter::None(), Parameter::None(), Value::kInteger},
    {"Enable_RFX_GFX", Side::kPlayback, Parameter::None(), Parameter::None(), Value::kInteger},
    {"RFX_ENVIRONMENT", Side::kPlayback, Parameter::None(), Parameter::None(), Value::kInteger},
    {"RFX_ROOMSIZE", Side::kPlayback, Parameter::None(), Parameter::None(), Value::kInteger},
    {"MuteControl", Side::kMicrophone, Parameter::None(), Parameter::None(), Value::kInteger},
    {"VolumeScalarControl", Side::kMicrophone, Parameter::Channel(-1), Parameter::Channel(-1), Value::kFloat},
    {"AAVolumeControl", Side::kMicrophone, Parameter::Channel(0), Parameter::Channel(0), Value::kFloat},
    {"AAMuteControl", Side::kMicrophone, Parameter::None(), Parameter::None(), Value::kInteger},
    {"AAVolumeScalarControl", Side::kMicrophone, Parameter::Channel(0), Parameter::Channel(0), Value::kFloat},
    {"Enable_MAGICVOICE", Side::kMicrophone, Parameter::None(), Parameter::None(), Value::kInteger},
    {"MagicVoice_Selection", Side::kMicrophone, Parameter::None(), Parameter::None(), Value::kInteger},
};

// The microphone level and monitor level channels.
constexpr std::int32_t kMicChannel = -1;
// Microphone level properties use channel -1 and monitor (AA) properties use channel 0;
// ReadAudioState and the level writes must use the same channel.
constexpr std::int32_t kMonitorChannel = 0;

// Base 10 with no error check, so text with no leading digits gives 0, which mute reads take as
// unmuted; "1x" gives 1.
int IntegerOf(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

// A level read as a real number: the slider value is its 32-bit float times 100, truncated.
int LevelOf(const std::string& text) {
  // The text is narrowed to float before scaling, so the truncation works on the float value.
  const float level = static_cast<float>(std::strtod(text.c_str(), nullptr));
  // "0.5" gives 50 and "1" gives 100; a float lying just under a whole percent truncates one
  // lower.
  return static_cast<int>(static_cast<double>(level) * 100.0);
}

}  // namespace

// The base owns the new profile data; m_headsetProfile is a typed, non-owning pointer to that same
// object, valid only while the base keeps it.
CZantroveHS6533Device::CZantroveHS6533Device()
    : CZantroveMousePadDevice(std::make_unique<CHs6533Profiledata>()),
      m_headsetProfile(static_cast<CHs6533Profiledata*>(&Profile())) {
  // The live preview leaves as LED output reports, not as the stream frame.
  DeviceWorker().SetFrameSender(
      [this](const std::uint8_t* frame, std::size_t length) { SendLedReports(frame, length); });
}

// The frame sender set in the constructor captures this, so the workers are stopped here while the
// object is still whole.
CZantroveHS6533Device::~CZantroveHS6533Device() { StopWorkers(); }

void* CZantroveHS6533Device::GetInterface(const char* pstrName) {
  // Its own names give this page; the pad's names give null, so a lookup for a mouse pad page
  // never finds it; every other name goes to the pad.
  if (pstrName && (std::strcmp(pstrName, kElementName) == 0 || std::strcmp(pstrName, kClassName) == 0))
    return this;
  // Not a mouse pad page, though it shares its lighting half.
  if (pstrName && (std::strcmp(pstrName, CZantroveMousePadDevice::kElementName) == 0 ||
                   std::strcmp(pstrName, CZantroveMousePadDevice::kClassName) == 0))
    return nullptr;
  return CZantroveMousePadDevice::GetInterface(pstrName);
}

void CZantroveHS6533Device::InitPage() {
  // Without a layout, the USB device's InitPage runs directly, skipping the pad's binding and the
  // audio start.
  if (GetLayoutName().IsEmpty()) {
    CZantroveUSBDevice::InitPage();
    return;
  }
  BindPageControls();
  StartAudio();
}

void CZantroveHS6533Device::BindPageControls() {
  CZantroveMousePadDevice::BindPageControls();
  // As yields null when the control is missing or of another type; both panel pointers may stay
  // null, and every use checks them.
  m_pVoicePanel = As<CVoice6533ControlUI>(Find(kVoicePanel), CVoice6533ControlUI::kElementName);
  m_pMagicPanel = As<CMagicControlUI>(Find(kMagicPanel), CMagicControlUI::kElementName);
  if (m_pVoicePanel) m_pVoicePanel->SetDeviceType(GetDeviceType());
  if (m_pMagicPanel) m_pMagicPanel->SetDeviceType(GetDeviceType());
  // A function tab whose panel the layout lacks would lead nowhere; the
  // surround tab has no controls at all.
  if (CDeviceProfileUI* profile = ProfilePanel()) {
    // The surround tab is always listed; the voice and magic tabs are listed only when their panel
    // was not found.
    std::vector<std::string> withoutPanel{"Virtual7.1_Op_tab"};
    if (!m_pVoicePanel) withoutPanel.emplace_back("6533_voice_Op_tab");
    if (!m_pMagicPanel) withoutPanel.emplace_back("magic_Op_tab");
    profile->SetTabsWithoutPanel(std::move(withoutPanel));
  }
}

void CZantroveHS6533Device::StartAudio() {
  // Set before Start, so a repeated InitPage never starts the library a second time.
  if (m_audioStarted) return;
  m_audioStarted = true;
  AudioChipLibrary& library = AudioChipLibrary::Process();
  // Library notices during Start go to ShowMessage as finished text; they are queued when no sink
  // is set yet.
  library.SetNoticeHandler([this](const char* text) { ShowMessage(text, false); });
  const int playback = library.Start();
  // The library outlives the page: it keeps no handler of it.
  library.SetNoticeHandler({});
  DebugPrintf("audio: %d playback endpoints", playback);
  // With no playback endpoint, nothing is probed or read, and m_sound keeps the profile's values.
  if (playback == 0) return;
  ProbeAudioDefaults();
  ReadAudioState();
}

void CZantroveHS6533Device::SetMessageSink(MessageSink sink) {
  m_messageSink = std::move(sink);
  // An empty sink only clears the current one; queued messages stay until a real sink arrives.
  if (!m_messageSink) return;
  std::vector<std::string> pending;
  // Swapping empties the queue first, so each held message is delivered exactly once; all of them
  // are finished text, since only those are queued.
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
  // The headset has nothing to read over the vendor protocol; the chip is
  // read again each time.
  LoadActiveProfile();
  ReadAudioState();
  RefreshControls();
  StartLightingThreads();
}

// Always returns 1; it also refreshes, so ReadDevice refreshes twice, the second time with the
// chip's values.
int CZantroveHS6533Device::LoadActiveProfile() {
  LoadProfileFile();
  LoadSoundSettings();
  RefreshControls();
  return 1;
}

void CZantroveHS6533Device::RefreshControls() {
  // Base controls first, then the sound panels.
  CZantroveMousePadDevice::RefreshControls();
  ShowSoundSettings();
}

// ---- Sound ----

void CZantroveHS6533Device::LoadSoundSettings() {
  CHs6533Profiledata& profile = *m_headsetProfile;
  m_sound = profile.ReadHeadsetSettings();
  // The custom type loads the gains of the selected custom curve; any other type loads that type's
  // stored curve.
  m_eqBands = m_sound.eqType == kEqTypeCustom ? profile.ReadCustomEqBands(m_sound.customEqSelectIndex)
                                              : profile.ReadEqBands(m_sound.eqType);
  // Padded with zeros or trimmed to kEqBandCount, so a stored curve of 8 gains gets two zero bands
  // and every band loop sees the full count.
  m_eqBands.resize(kEqBandCount, 0);
  m_customEqNames = profile.ReadCustomEqNames();
}

void CZantroveHS6533Device::ShowSoundSettings() {
  // The magic panel is filled even when the voice panel is missing.
  if (m_pMagicPanel) {
    m_pMagicPanel->ShowEnabled(m_sound.magicEnable != 0);
    m_pMagicPanel->ShowVoice(m_sound.magicType);
  }
  CVoice6533ControlUI* panel = m_pVoicePanel;
  if (!panel) return;
  panel->ShowMicState(m_sound.micInSelect != 0);
  panel->SetMicLevel(m_sound.micInValue);
  panel->ShowMonitorState(m_sound.micMonitorSelect != 0);
  panel->SetMonitorLevel(m_sound.micMonitorValue);
  panel->ShowEqType(m_sound.eqType);
  // Cleared before refilling, so repeated refreshes do not duplicate names.
  panel->RemoveAllCustomItems();
  for (const std::string& name : m_customEqNames) panel->AddCustomItem(name);
  // Selected only after the names are in the combo, so the index has an item to point at.
  panel->SelectCustomItem(m_sound.customEqSelectIndex);
  panel->ShowCustomArea(m_sound.eqType == kEqTypeCustom);
  ShowBands();
}

void CZantroveHS6533Device::ShowBands() {
  if (!m_pVoicePanel) return;
  for (int i = 0; i < static_cast<int>(m_eqBands.size()); ++i) m_pVoicePanel->SetBand(i, m_eqBands[i]);
}

void CZantroveHS6533Device::ProbeAudioDefaults() {
  AudioChipLibrary& library = AudioChipLibrary::Process();
  // Reads each property, and writes a zero only when the read fails, so any value the chip already
  // holds is kept.
  for (const ProbeStep& step : kProbeSteps) {
    const bool playback = step.side == Side::kPlayback;
    const AudioEndpoint& endpoint = playback ? library.Playback() : library.Microphone();
    AudioChipLibrary::PropertyBuffer& value = playback ? m_probeValue : m_readValue;
    if (library.ReadProperty(endpoint, step.name, step.read, value, m_readParameter, nullptr)) continue;
    const bool written =
        step.value == Value::kFloat
            ? library.WriteFloat(endpoint, step.name, 0.0f, step.write, m_writeValue, m_writeParameter)
            : library.WriteInteger(endpoint, step.name, 0, step.write, m_writeValue, m_writeParameter);
    // A property that can be neither read nor written is only logged; the probe goes on.
    if (!written) DebugPrintf("audio: %s has no value and takes none", step.name);
  }
}

void CZantroveHS6533Device::ReadAudioState() {
  AudioChipLibrary& library = AudioChipLibrary::Process();
  const AudioEndpoint& mic = library.Microphone();
  std::string text;
  // Every read targets the microphone endpoint and returns the value as text in `text`.
  auto read = [&](const char* name, Parameter parameter) {
    return library.ReadProperty(mic, name, parameter, m_readValue, m_readParameter, &text);
  };
  if (read("MuteControl", Parameter::None())) {
    m_micMuted = IntegerOf(text);
    // Inverted: muted 1 stores micInSelect 0, unmuted 0 stores 1.
    m_sound.micInSelect = m_micMuted == 0 ? 1 : 0;
  }
  if (read("VolumeScalarControl", Parameter::Channel(kMicChannel))) m_sound.micInValue = LevelOf(text);
  // Monitor mute and level are read only when GetAAMaxVol can be read.
  if (read("GetAAMaxVol", Parameter::None())) {
    if (read("AAMuteControl", Parameter::None())) {
      m_monitorMuted = IntegerOf(text);
      m_sound.micMonitorSelect = m_monitorMuted == 0 ? 1 : 0;
    }
    if (read("AAVolumeScalarControl", Parameter::Channel(kMonitorChannel)))
      m_sound.micMonitorValue = LevelOf(text);
  }
  // A chip without the voice effect has no state of it to give.
  if ((mic.features[0] & kFeatureVoiceEffect) != 0 && read("Enable_MAGICVOICE", Parameter::None()))
    m_sound.magicEnable = IntegerOf(text);
  if (read("MagicVoice_Selection", Parameter::None())) {
    const int voice = IntegerOf(text);
    // The chip counts voices 0-3 and the page counts 1-4, so chip 2 becomes voice 3; any other
    // value leaves magicType unchanged.
    if (voice >= 0 && voice <= 3) m_sound.magicType = voice + 1;
  }
}

void CZantroveHS6533Device::StoreAndSave() {
  // Written into the profile first, so the saved file carries the current m_sound.
  m_headsetProfile->WriteHeadsetSettings(m_sound);
  SaveActiveProfile();
}

void CZantroveHS6533Device::WriteEqBand(int band, int gain) {
  AudioChipLibrary& library = AudioChipLibrary::Process();
  // `band` indexes kEqBandProperties unchecked; callers keep it below kEqBandCount. The result is
  // not checked.
  library.WriteInteger(library.Playback(), kEqBandProperties[static_cast<std::size_t>(band)], gain,
                       Parameter::None(), m_writeValue, m_writeParameter);
}

bool CZantroveHS6533Device::SelectEqType(int type) {
  // Only 1 to kEqTypeCustom is accepted; 0, negatives and larger numbers return false.
  if (type <= 0 || type > kEqTypeCustom) return false;
  if (type == kEqTypeCustom) {
    m_sound.eqType = kEqTypeCustom;
    if (m_pVoicePanel) {
      m_pVoicePanel->ShowEqType(kEqTypeCustom);
      m_pVoicePanel->ShowCustomArea(true);
    }
    // Returns true even if ApplyCustomEq finds no selected curve and returns false.
    ApplyCustomEq();
    SaveActiveProfile();
    return true;
  }
  AudioChipLibrary& library = AudioChipLibrary::Process();
  // The chip's answers are not waited for: the page follows the user.
  library.WriteInteger(library.Playback(), "Enable_EQ_GFX", 1, Parameter::None(), m_writeValue,
                       m_writeParameter);
  // Preset rows start at type 1, so type 1 reads row 0.
  const auto& gains = kEqPresetTable[static_cast<std::size_t>(type - 1)];
  // Bounded by both m_eqBands and kEqBandCount; each band is shown, kept and sent in one pass.
  for (int i = 0; i < static_cast<int>(m_eqBands.size()) && i < kEqBandCount; ++i) {
    const int gain = gains[static_cast<std::size_t>(i)];
    if (m_pVoicePanel) m_pVoicePanel->SetBand(i, gain);
    m_eqBands[i] = gain;
    WriteEqBand(i, gain);
  }
  m_sound.eqType = type;
  if (m_pVoicePanel) {
    m_pVoicePanel->ShowEqType(type);
    m_pVoicePanel->ShowCustomArea(false);
  }
  // The preset gains are stored under the type before the settings are stored and the file is
  // saved.
  m_headsetProfile->WriteEqBands(type, m_eqBands);
  StoreAndSave();
  return true;
}

bool CZantroveHS6533Device::SetEqBand(int band) {
  if (band < 0 || band >= kEqBandCount) return false;
  if (m_sound.eqType != kEqTypeCustom) {
    // Shaping a fixed curve makes a custom one, not yet saved under a name.
    m_sound.eqType = kEqTypeCustom;
    if (m_pVoicePanel) {
      m_pVoicePanel->ShowEqType(kEqTypeCustom);
      // -1 clears the combo selection, so the new curve has no name until it is saved.
      m_pVoicePanel->SelectCustomItem(-1);
      m_pVoicePanel->ShowCustomArea(true);
    }
  }
  // The gain is read back from the slider, so it is whatever the slider holds; -1 without a panel.
  // Only the chip gets it: m_eqBands and the profile change only when SaveCustomEq takes the
  // sliders.
  const int gain = m_pVoicePanel ? m_pVoicePanel->GetBand(band) : -1;
  WriteEqBand(band, gain);
  return true;
}

bool CZantroveHS6533Device::SetEqBandGain(int band, int gain) {
  if (band < 0 || band >= kEqBandCount) return false;
  // The slider is set first because SetEqBand reads the gain back from it.
  if (m_pVoicePanel) m_pVoicePanel->SetBand(band, gain);
  return SetEqBand(band);
}

bool CZantroveHS6533Device::ApplyCustomEq() {
  // -1 when there is no panel or no combo selection.
  const int index = m_pVoicePanel ? m_pVoicePanel->SelectedCustomItem() : -1;
  if (index < 0) return false;
  m_eqBands = m_headsetProfile->ReadCustomEqBands(index);
  m_eqBands.resize(kEqBandCount, 0);
  AudioChipLibrary& library = AudioChipLibrary::Process();
  library.WriteInteger(library.Playback(), "Enable_EQ_GFX", 1, Parameter::None(), m_writeValue,
                       m_writeParameter);
  ShowBands();
  // Every band is sent after the sliders show them, and Enable_EQ_GFX is turned on first.
  for (int i = 0; i < static_cast<int>(m_eqBands.size()); ++i) WriteEqBand(i, m_eqBands[i]);
  m_sound.customEqSelectIndex = index;
  StoreAndSave();
  return true;
}

bool CZantroveHS6533Device::SelectCustomEq(int index) {
  // An index outside the combo's items, or no panel, returns false with nothing changed.
  if (!m_pVoicePanel || index < 0 || index >= m_pVoicePanel->CustomItemCount()) return false;
  m_pVoicePanel->SelectCustomItem(index);
  return ApplyCustomEq();
}

int CZantroveHS6533Device::SaveCustomEq() {
  CVoice6533ControlUI* panel = m_pVoicePanel;
  if (!panel) return -1;
  const std::string name = panel->GetCustomNameText();
  // Copies each slider into m_eqBands.
  auto takeSliders = [&] {
    for (int i = 0; i < static_cast<int>(m_eqBands.size()); ++i) m_eqBands[i] = panel->GetBand(i);
  };
  // An empty name overwrites the selected curve; without a selection it returns -1.
  if (name.empty()) {
    // Over the selected curve.
    const int index = panel->SelectedCustomItem();
    if (index < 0) return -1;
    takeSliders();
    m_sound.customEqSelectIndex = index;
    m_headsetProfile->WriteHeadsetSettings(m_sound);
    m_headsetProfile->WriteCustomEqBands(index, m_eqBands);
    SaveActiveProfile();
    return 1;
  }
  const int count = panel->CustomItemCount();
  // The count is checked before the name, so a full list returns -1 even for a taken name.
  if (count >= kMaxCustomEq) return -1;
  for (int i = 0; i < count; ++i)
    if (ProfileNames::EqualsIgnoreCase(panel->CustomItemText(i), name)) return 0;
  panel->AddCustomItem(name);
  m_customEqNames.push_back(name);
  takeSliders();
  // A new curve goes at the end: with 3 curves it becomes index 3.
  const int index = panel->CustomItemCount() - 1;
  m_sound.customEqSelectIndex = index;
  panel->SelectCustomItem(index);
  m_headsetProfile->WriteHeadsetSettings(m_sound);
  m_headsetProfile->WriteCustomEqBands(index, m_eqBands);
  m_headsetProfile->WriteCustomEqNames(m_customEqNames);
  SaveActiveProfile();
  return 1;
}

int CZantroveHS6533Device::SaveCustomEqAs(const std::string& name) {
  if (!m_pVoicePanel) return -1;
  // The edit is filled first because SaveCustomEq reads the name from it.
  m_pVoicePanel->SetCustomNameText(name);
  return SaveCustomEq();
}

bool CZantroveHS6533Device::DeleteCustomEq() {
  CVoice6533ControlUI* panel = m_pVoicePanel;
  const int index = panel ? panel->SelectedCustomItem() : -1;
  // Past this check the panel is non-null, since `index` is -1 without it.
  if (index < 0) return false;
  panel->RemoveCustomItem(index);
  const int remaining = panel->CustomItemCount();
  m_customEqNames.clear();
  // Names are rebuilt from the combo after removal, so later indexes shift down by one.
  for (int i = 0; i < remaining; ++i) m_customEqNames.push_back(panel->CustomItemText(i));
  // The gains go with their name, so every remaining name keeps its own.
  m_headsetProfile->RemoveCustomEqBands(index);
  // With curves left, the first one is selected and its gains loaded; with none left, the page
  // falls back to type 1 and its stored curve.
  if (remaining >= 1) {
    m_sound.customEqSelectIndex = 0;
    panel->SelectCustomItem(0);
    m_headsetProfile->WriteHeadsetSettings(m_sound);
    m_eqBands = m_headsetProfile->ReadCustomEqBands(0);
  } else {
    panel->ShowEqType(1);
    m_sound.eqType = 1;
    m_headsetProfile->WriteHeadsetSettings(m_sound);
    m_eqBands = m_headsetProfile->ReadEqBands(1);
    panel->ShowCustomArea(false);
  }
  // Keeps the count at kEqBandCount for ShowBands.
  m_eqBands.resize(kEqBandCount, 0);
  ShowBands();
  m_headsetProfile->WriteCustomEqNames(m_customEqNames);
  SaveActiveProfile();
  return true;
}

// A level or mute the chip refused is not stored: the profile keeps what
// the chip has. Without a chip (no library, or no microphone) nothing can
// refuse it, and the user's choice is stored as the other settings are.
bool CZantroveHS6533Device::WriteMute(const char* property, std::int32_t flag) {
  AudioChipLibrary& library = AudioChipLibrary::Process();
  const bool taken = library.WriteInteger(library.Microphone(), property, flag, Parameter::None(), m_writeValue,
                                          m_writeParameter);
  // A refused write still counts as taken when there is no loaded library or no microphone
  // endpoint.
  return taken || !HasMicrophone();
}

bool CZantroveHS6533Device::WriteLevel(const char* property, std::int32_t channel, int level) {
  AudioChipLibrary& library = AudioChipLibrary::Process();
  // The inverse of LevelOf: level 75 is sent as 0.75f.
  const bool taken = library.WriteFloat(library.Microphone(), property, static_cast<float>(level) / 100.0f,
                                        Parameter::Channel(channel), m_writeValue, m_writeParameter);
  return taken || !HasMicrophone();
}

bool CZantroveHS6533Device::HasMicrophone() {
  const AudioChipLibrary& library = AudioChipLibrary::Process();
  // A microphone counts as present only when the library is loaded and the endpoint's kind is at
  // least 1.
  return library.IsLoaded() && library.Microphone().kind >= 1;
}

bool CZantroveHS6533Device::ToggleMicMute() {
  // The flag and panel already show the new state when the write is refused; only m_sound and the
  // profile keep the old one.
  m_micMuted = m_micMuted != 0 ? 0 : 1;
  if (m_pVoicePanel) m_pVoicePanel->ShowMicState(m_micMuted == 0);
  if (!WriteMute("MuteControl", m_micMuted)) {
    DebugPrintf("audio: the microphone mute was not taken");
    return false;
  }
  // Stored inverted, as ReadAudioState stores it.
  m_sound.micInSelect = m_micMuted == 0 ? 1 : 0;
  StoreAndSave();
  return true;
}

bool CZantroveHS6533Device::ToggleMonitorMute() {
  // Same order as ToggleMicMute: flip, show, send, then store only when the write was taken.
  m_monitorMuted = m_monitorMuted != 0 ? 0 : 1;
  if (m_pVoicePanel) m_pVoicePanel->ShowMonitorState(m_monitorMuted == 0);
  if (!WriteMute("AAMuteControl", m_monitorMuted)) {
    DebugPrintf("audio: the monitor mute was not taken");
    return false;
  }
  m_sound.micMonitorSelect = m_monitorMuted == 0 ? 1 : 0;
  StoreAndSave();
  return true;
}

bool CZantroveHS6533Device::SetMicMuted(bool muted) {
  // Already in the asked state counts as success, with no write.
  if (IsMicMuted() == muted) return true;
  return ToggleMicMute();
}

bool CZantroveHS6533Device::SetMonitorMuted(bool muted) {
  if (IsMonitorMuted() == muted) return true;
  return ToggleMonitorMute();
}

bool CZantroveHS6533Device::SetMicVolume() {
  // Without a panel, -1 is sent.
  const int level = m_pVoicePanel ? m_pVoicePanel->GetMicLevel() : -1;
  if (!WriteLevel("VolumeScalarControl", kMicChannel, level)) {
    DebugPrintf("audio: the microphone level %d was not taken", level);
    return false;
  }
  m_sound.micInValue = level;
  StoreAndSave();
  return true;
}

bool CZantroveHS6533Device::SetMonitorVolume() {
  const int level = m_pVoicePanel ? m_pVoicePanel->GetMonitorLevel() : -1;
  if (!WriteLevel("AAVolumeScalarControl", kMonitorChannel, level)) {
    DebugPrintf("audio: the monitor level %d was not taken", level);
    return false;
  }
  m_sound.micMonitorValue = level;
  StoreAndSave();
  return true;
}

bool CZantroveHS6533Device::SetMicVolume(int level) {
  // The slider is set first, so its range applies before SetMicVolume reads it back.
  if (m_pVoicePanel) m_pVoicePanel->SetMicLevel(level);
  return SetMicVolume();
}

bool CZantroveHS6533Device::SetMonitorVolume(int level) {
  if (m_pVoicePanel) m_pVoicePanel->SetMonitorLevel(level);
  return SetMonitorVolume();
}

void CZantroveHS6533Device::SetMagicVoiceEnabled() {
  // On only when the magic panel exists and its switch is on.
  const bool on = m_pMagicPanel && m_pMagicPanel->IsEnabled();
  if (m_pMagicPanel) m_pMagicPanel->ShowVoicesArea(on);
  AudioChipLibrary& library = AudioChipLibrary::Process();
  library.WriteInteger(library.Microphone(), "Enable_MAGICVOICE", on ? 1 : 0, Parameter::None(), m_writeValue,
                       m_writeParameter);
  // Turning the voice effect on also turns the microphone echo off; turning it off leaves the echo
  // unchanged.
  if (on)
    library.WriteInteger(library.Microphone(), "Enable_MICECHO", 0, Parameter::None(), m_writeValue,
                         m_writeParameter);
  m_sound.magicEnable = on ? 1 : 0;
  StoreAndSave();
}

void CZantroveHS6533Device::SetMagicVoiceEnabled(bool on) {
  if (m_pMagicPanel) m_pMagicPanel->ShowEnabled(on);
  SetMagicVoiceEnabled();
}

bool CZantroveHS6533Device::SelectMagicVoice(int voice) {
  // Voices are 1 to kVoiceCount on the page and zero-based on the chip.
  if (voice < 1 || voice > CMagicControlUI::kVoiceCount) return false;
  AudioChipLibrary& library = AudioChipLibrary::Process();
  library.WriteInteger(library.Microphone(), "MagicVoice_Selection", voice - 1, Parameter::None(), m_writeValue,
                       m_writeParameter);
  m_sound.magicType = voice;
  if (m_pMagicPanel) m_pMagicPanel->ShowVoice(voice);
  StoreAndSave();
  return true;
}

void CZantroveHS6533Device::OnPageNotify(TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::string name = msg.pSender->GetName().str();
  const std::string& type = msg.sType.str();
  std::string prefix;
  int number = -1;
  // `prefix` and `number` are used only when `numbered` is true.
  const bool numbered = SplitNumbered(name, &prefix, &number);
  if (type == DUI_MSGTYPE_SELECTCHANGED) {
    auto* option = As<COptionUI>(msg.pSender, "Option");
    const bool selected = option && option->IsSelected();
    // A group's options report being left too; only the chosen one acts.
    if (numbered && prefix == CVoice6533ControlUI::kEqOption) {
      if (selected) SelectEqType(number);
    } else if (numbered && prefix == CMagicControlUI::kVoiceOption) {
      if (selected) SelectMagicVoice(number);
    } else if (name == CVoice6533ControlUI::kMicOption) {
      ToggleMicMute();
    } else if (name == CVoice6533ControlUI::kMonitorOption) {
      ToggleMonitorMute();
    } else if (name == CMagicControlUI::kEnableOption) {
      SetMagicVoiceEnabled();
    }
  } else if (type == DUI_MSGTYPE_VALUECHANGED || type == "movevaluechanged") {
    // Value events from controls the voice panel does not take as its sliders are ignored.
    if (!m_pVoicePanel || !m_pVoicePanel->ShowSliderValue(msg.pSender)) return;
    // While the thumb moves only its value label follows.
    if (type != DUI_MSGTYPE_VALUECHANGED) return;
    if (numbered && prefix == CVoice6533ControlUI::kBandSlider) {
      SetEqBand(number);
    } else if (name == CVoice6533ControlUI::kMicSlider) {
      SetMicVolume();
    } else if (name == CVoice6533ControlUI::kMonitorSlider) {
      SetMonitorVolume();
    }
  } else if (type == DUI_MSGTYPE_ITEMSELECT && name == CVoice6533ControlUI::kCustomCombo) {
    ApplyCustomEq();
  } else if (type == DUI_MSGTYPE_CLICK && name == CVoice6533ControlUI::kSaveButton) {
    // 0 means the name is taken; the message is a language key, so it is dropped if no sink is
    // set.
    if (SaveCustomEq() == 0) ShowMessage(kNameTakenText, true);
  } else if (type == DUI_MSGTYPE_CLICK && name == CVoice6533ControlUI::kDeleteButton) {
    DeleteCustomEq();
  }
}

// Runs on the device worker; each frame is converted to values and built into reports.
void CZantroveHS6533Device::SendLedReports(const std::uint8_t* frame, std::size_t length) {
  const HeadsetLedReports::Reports reports =
      HeadsetLedReports::Build(HeadsetLedReports::ValuesOfFrame({frame, length}));
  // Written straight to the link; a closed link fails them silently.
  for (const HeadsetLedReports::Report& report : reports)
    CommandChannel().Link().SetOutputReport(report.data(), static_cast<std::uint32_t>(report.size()));
}

// Both names map to the same creator, so either one in a layout makes this page.
void RegisterHeadsetDevicePage() {
  CControlFactory* factory = CControlFactory::GetInstance();
  CreateClass create = []() -> CControlUI* { return new CZantroveHS6533Device; };
  factory->RegistControl(CZantroveHS6533Device::kClassName, create);
  factory->RegistControl(CZantroveHS6533Device::kElementName, create);
}

}  // namespace ostrel
