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

#include "audio/AudioChipLibrary.h"
#include "devices/CZantroveMousePadDevice.h"
#include "devices/HeadsetLedReports.h"
#include "profiles/CHs6533Profiledata.h"
#include "profiles/HeadsetSettings.h"

namespace ostrel {

class CMagicControlUI;
class CVoice6533ControlUI;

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
  // Loads the profile, reads the chip's microphone, monitor and voice effect
  // state, shows both and starts the lighting.
  void ReadDevice() override;
  // The pad's, then the sound settings of the profile.
  int LoadActiveProfile() override;
  // The pad's, then the sound panels.
  void RefreshControls() override;
  // The sound panels' controls; the rest as on the pad.
  void OnPageNotify(TNotifyUI& msg) override;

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

  // ---- Sound ----
  // Every change goes to the chip at once and, as the operation says, into
  // the profile, which is saved. Without the chip library each write fails:
  // the controls and the profile still follow the user where the operation
  // says so. All run on the window thread.

  // The profile's sound settings, curve gains and custom names into the
  // page; nothing is sent.
  void LoadSoundSettings();
  // The page's sound state into both panels.
  void ShowSoundSettings();
  // Gives every chip property the page relies on a value: each one that
  // cannot be read is written 0.
  void ProbeAudioDefaults();
  // The microphone, monitor and voice effect as the chip has them, into the
  // page's copy (the profile keeps the user's choice).
  void ReadAudioState();

  // Equaliser type 1-12 (a fixed curve, sent and stored) or 13 (the selected
  // custom curve). False for any other number: nothing happens.
  bool SelectEqType(int type);
  // Band slider `band` (0-9) to the chip; a fixed curve becomes the custom
  // type with no custom curve selected. False for another band number.
  bool SetEqBand(int band);
  // The band slider set to `gain` first, then SetEqBand.
  bool SetEqBandGain(int band, int gain);
  // The custom curve selected in the combo to the chip and the profile.
  // False when none is selected.
  bool ApplyCustomEq();
  // Selects custom curve `index` in the combo, then ApplyCustomEq.
  bool SelectCustomEq(int index);
  // Saves the band sliders as a custom curve: under the name in the edit as
  // a new curve, or with an empty edit over the selected one. 1 saved;
  // 0 the name is taken (any letter case); -1 nothing selected for an empty
  // name, or already kMaxCustomEq curves.
  int SaveCustomEq();
  // The name edit set to `name` first, then SaveCustomEq.
  int SaveCustomEqAs(const std::string& name);
  // Removes the selected custom curve, name and gains. False when none is
  // selected. Nothing is sent.
  bool DeleteCustomEq();
  // Flip the mute and send it; stored unless the chip refused it.
  bool ToggleMicMute();
  bool ToggleMonitorMute();
  // Mutes or unmutes (a toggle only when the state differs). True when the
  // page ends in the asked state and the chip took it.
  bool SetMicMuted(bool muted);
  bool SetMonitorMuted(bool muted);
  // The level slider to the chip (as level / 100); stored unless the chip refused it.
  bool SetMicVolume();
  bool SetMonitorVolume();
  // The level slider set to `level` first (clamped to its range).
  bool SetMicVolume(int level);
  bool SetMonitorVolume(int level);
  // The voice effect as its switch shows it; the chip's answer is not waited for.
  void SetMagicVoiceEnabled();
  void SetMagicVoiceEnabled(bool on);
  // Voice 1-4; false for 0 or another number (nothing happens).
  bool SelectMagicVoice(int voice);

  const HeadsetSettings& SoundSettings() const { return m_sound; }
  const std::vector<int>& EqBands() const { return m_eqBands; }
  const std::vector<std::string>& CustomEqNames() const { return m_customEqNames; }
  bool IsMicMuted() const { return m_micMuted != 0; }
  bool IsMonitorMuted() const { return m_monitorMuted != 0; }
  CVoice6533ControlUI* VoicePanel() const { return m_pVoicePanel; }
  CMagicControlUI* MagicPanel() const { return m_pMagicPanel; }

  static constexpr int kMaxCustomEq = 20;
  // Shown by the main window when a custom curve's name is taken.
  static constexpr const char* kNameTakenText = "message_text_5";

 protected:
  const char* PictureName() const override { return "hs6533_device_key_light"; }

 private:
  void ShowMessage(std::string_view text, bool isResource);
  // On the page's device worker: one frame's values as twelve reports.
  void SendLedReports(const std::uint8_t* frame, std::size_t length);

  // The page's HeadsetSettings into the profile, then the file saved.
  void StoreAndSave();
  // The bands into the sliders.
  void ShowBands();
  // True when the chip took the value, or there is no chip to take it.
  bool WriteMute(const char* property, std::int32_t flag);
  static bool HasMicrophone();
  bool WriteLevel(const char* property, std::int32_t channel, int level);
  void WriteEqBand(int band, int gain);

  CHs6533Profiledata* m_headsetProfile;
  CVoice6533ControlUI* m_pVoicePanel = nullptr;
  CMagicControlUI* m_pMagicPanel = nullptr;
  // The sound state: the page's copy of the profile's settings, the ten
  // band gains, the custom curve names, and the mute flags (1 = muted).
  HeadsetSettings m_sound;
  std::vector<int> m_eqBands = std::vector<int>(CHs6533Profiledata::kBandCount, 0);
  std::vector<std::string> m_customEqNames;
  std::int32_t m_micMuted = 0;
  std::int32_t m_monitorMuted = 0;
  // The buffers of every chip property call the page makes: write value and
  // parameter, read value and parameter, and the probe's playback reads.
  AudioChipLibrary::PropertyBuffer m_writeValue;
  AudioChipLibrary::PropertyBuffer m_writeParameter;
  AudioChipLibrary::PropertyBuffer m_readValue;
  AudioChipLibrary::PropertyBuffer m_readParameter;
  AudioChipLibrary::PropertyBuffer m_probeValue;
  bool m_audioStarted = false;
  MessageSink m_messageSink;
  std::vector<std::string> m_pendingMessages;
};

// "CZantroveHS6533Device" and "ZantroveHS6533Device" in the control factory.
void RegisterHeadsetDevicePage();

}  // namespace ostrel
