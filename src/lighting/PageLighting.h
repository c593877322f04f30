#pragma once
// The lighting of one device page: the animator of its device type, the
// paced thread that runs it on its clock, the three zone records, the frame
// the device is streamed, the keyboard's per-key colour groups and what the
// window's synchronisation needs. The page owns one and calls it; nothing
// here touches a control (the page paints its buttons from the LED lists).

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "lighting/KeyboardLightAnimator.h"
#include "lighting/KeyboardLightHost.h"
#include "lighting/LedColour.h"
#include "lighting/LightAnimator.h"
#include "lighting/LightClock.h"
#include "lighting/LightEffectState.h"
#include "lighting/LightSchedule.h"
#include "lighting/LightSyncTarget.h"
#include "lighting/LightTables.h"
#include "lighting/LightZone.h"
#include "lighting/LightingThread.h"
#include "profiles/LightEffectStep.h"
#include "profiles/LightListEntry.h"
#include "profiles/LightSetting.h"

namespace ostrel {

class PageLighting {
 public:
  static constexpr int kFrameBytes = 512;
  // LEDs a frame can carry (three bytes per LED).
  static constexpr int kMaxFrameLeds = (kFrameBytes + 2) / 3;
  static constexpr int kZoneCount = 3;

  // `host` answers the keyboard's per-key colouring (the page).
  explicit PageLighting(KeyboardLightHost& host);
  ~PageLighting();
  PageLighting(const PageLighting&) = delete;
  PageLighting& operator=(const PageLighting&) = delete;

  // ---- Device type ----
  // Makes the animator of the type anew (the thread stops, and starts again
  // when it was running); `exitText` is what the thread logs as it ends.
  // A page in synchronisation (`paused`) gets a paused animator.
  void SetDeviceType(int type, int ledCount, const std::string& exitText, bool paused);
  int DeviceType() const { return deviceType_; }
  // The list resizes only on a change; every LED and the per-LED state are
  // cleared either way. The keyboard keeps one entry per key.
  void SetLedCount(int count);

  // ---- The thread and its clock ----
  void Start();
  void Stop();
  // The records changed: the thread runs the animator again now.
  void Wake();
  bool Running() const;
  std::uint64_t Passes() const;
  // Takes effect at once (a running thread restarts on the new clock).
  void SetClock(LightClock& clock);
  LightClock& Clock() const { return *clock_; }
  std::int64_t NowMs() const { return clock_->NowMs(); }

  // ---- Zone records ----
  const LightSetting& Record(int zone) const { return records_[zone < 0 || zone >= kZoneCount ? 0 : zone]; }
  // Stores a zone's record; ApplyRecords hands them to the animator.
  void SetRecord(int zone, const LightSetting& record);
  // The animator takes the records (a changed effect starts anew, a changed
  // speed retimes it) and the thread runs it now.
  void ApplyRecords();
  void SetCustomSteps(std::vector<LightEffectStep> steps);
  void SetPerLedList(std::vector<LightListEntry> list);
  // UI key -> LED, and UI key -> device key slot (keyboard); kept for the
  // animator of a later type too.
  void SetKeyLedMap(const std::map<int, int>& map);
  void SetKeySlotMap(const std::map<int, int>& map);
  const std::map<int, int>& KeyLedMap() const { return keyLedMap_; }

  // ---- LEDs and frames ----
  // Runs the steps due by now first (every zone's): a frame shows the state
  // of its own time.
  void RunBeforeFrame();
  std::size_t CopyLeds(std::span<LedColour> out) const;
  // The main LED list, one copy under the animator's lock (valid until the
  // next call).
  std::span<const LedColour> FrameLeds();
  // The keyboard's logo and side-strip zones; false on other types.
  bool CopyLogoLeds(std::span<LedColour, kLogoLedCount> out) const;
  bool CopyStLeds(std::span<LedColour, kStLedCount> out) const;
  void SetLedColour(int index, LedColour colour);
  LedColour GetLedColour(int index) const;
  // The stream frame of `leds` (bytes past them zero); its length in bytes.
  std::size_t BuildStreamFrame(std::span<const LedColour> leds);
  const std::array<std::uint8_t, kFrameBytes>& LastFrame() const { return frame_; }
  // f(main zone state, main record) under the animator's lock.
  template <typename F>
  void WithState(F&& f) {
    if (keyboardAnimator_) keyboardAnimator_->WithState(f);
    if (animator_) animator_->WithState(f);
  }
  // The main zone's state: direct access for tests and single-threaded use.
  LightEffectState& State();
  // One of the two is set, by device type.
  LightAnimator* Animator() { return animator_.get(); }
  KeyboardLightAnimator* KeyboardAnimator() { return keyboardAnimator_.get(); }

  // ---- Synchronisation ----
  // A paused page shows what the window's synchronisation writes into it.
  void SetPaused(bool paused);
  bool Paused() const;
  LightSyncTarget& SyncTarget();

  // ---- The keyboard's per-key colours (effect 20) and key reactions ----
  // Nothing happens on other types.
  bool HasKeyboardEffects() const { return keyboardAnimator_ != nullptr; }
  void SetCustomGroup(int group);
  void LoadCustomGroup(int group);
  void ReloadCustomGroup();
  // Only under effect 20: elsewhere a fill would overwrite the selected
  // group with colours the user never saw.
  void FillCustomColours(bool on);
  void ColourKey(int key);
  void ColourSelectedKeys(const std::vector<int>& keys);
  int DownloadLedColours();
  void OnDeviceKey(int event, int key);

 private:
  // Makes the animator and thread of the type (the thread stopped).
  void Make(int ledCount, bool paused);
  LightSchedule& Schedule();

  KeyboardLightHost& host_;
  LightClock* clock_;
  int deviceType_ = 0;
  std::string exitText_;
  std::array<LightSetting, kZoneCount> records_{};
  std::map<int, int> keyLedMap_;
  std::map<int, int> keySlotMap_;
  std::unique_ptr<LightAnimator> animator_;
  std::unique_ptr<KeyboardLightAnimator> keyboardAnimator_;
  std::unique_ptr<LightingThread> thread_;
  // The frame output's copy of the LED list (no allocation per frame).
  std::array<LedColour, kMaxFrameLeds> frameLeds_{};
  std::array<std::uint8_t, kFrameBytes> frame_{};
};

}  // namespace ostrel
