#include "lighting/PageLighting.h"

#include "devicelink/DeviceTypeTraits.h"
#include "lighting/LightFrame.h"
#include "lighting/SteadyLightClock.h"

namespace ostrel {

PageLighting::PageLighting(KeyboardLightHost& host)
    : host_(host), clock_(&SteadyLightClock::Instance()), exitText_(TraitsOf(0).lightingExitText) {
  Make(0, false);
}

PageLighting::~PageLighting() { Stop(); }

void PageLighting::SetDeviceType(int type, int ledCount, const std::string& exitText, bool paused) {
  if (type == deviceType_ && (animator_ || keyboardAnimator_)) return;
  const bool running = Running();
  deviceType_ = type;
  exitText_ = exitText;
  Make(ledCount, paused);
  if (running) Start();
}

void PageLighting::Make(int ledCount, bool paused) {
  if (thread_) thread_->Stop();
  thread_.reset();
  animator_.reset();
  keyboardAnimator_.reset();
  if (TraitsOf(deviceType_).keyboardLighting) {
    keyboardAnimator_ = std::make_unique<KeyboardLightAnimator>();
    // Key-driven effects sleep while nothing is lit; a key press wakes them.
    keyboardAnimator_->SetKeyEventWake([this] { Wake(); });
    SetKeyLedMap(keyLedMap_);
    SetKeySlotMap(keySlotMap_);
  } else {
    animator_ = std::make_unique<LightAnimator>(deviceType_, ledCount);
  }
  thread_ = std::make_unique<LightingThread>(Schedule(), *clock_, exitText_);
  if (keyboardAnimator_) {
    keyboardAnimator_->ApplyLighting(records_[0], records_[1], records_[2]);
  } else {
    animator_->SetLightSetting(records_[0]);
  }
  if (paused) {
    if (keyboardAnimator_) keyboardAnimator_->SetPaused(true);
    if (animator_) animator_->SetPaused(true);
  }
}

LightSchedule& PageLighting::Schedule() {
  if (keyboardAnimator_) return *keyboardAnimator_;
  return *animator_;
}

void PageLighting::SetLedCount(int count) {
  if (animator_) {
    animator_->SetLedCount(count);
  } else {
    WithState([](LightEffectState& state, const LightSetting&) { state.FillAll(LedColour{}); });
  }
  Wake();
}

// ---- The thread and its clock ----

void PageLighting::Start() {
  // Start stops a running thread first: one runs at any time.
  thread_->Start();
}

void PageLighting::Stop() {
  if (thread_) thread_->Stop();
}

void PageLighting::Wake() {
  if (thread_) thread_->Wake();
}

bool PageLighting::Running() const { return thread_ && thread_->IsRunning(); }

std::uint64_t PageLighting::Passes() const { return thread_ ? thread_->Passes() : 0; }

void PageLighting::SetClock(LightClock& clock) {
  const bool running = Running();
  thread_->Stop();
  clock_ = &clock;
  thread_ = std::make_unique<LightingThread>(Schedule(), *clock_, exitText_);
  if (running) thread_->Start();
}

// ---- Zone records ----

void PageLighting::SetRecord(int zone, const LightSetting& record) {
  if (zone < 0 || zone >= kZoneCount) return;
  records_[static_cast<std::size_t>(zone)] = record;
}

void PageLighting::ApplyRecords() {
  if (keyboardAnimator_) {
    // Starting effect 20 shows and sends the group of byte 30.
    keyboardAnimator_->ApplyLighting(records_[0], records_[1], records_[2], &host_);
  } else {
    animator_->SetLightSetting(records_[0]);
  }
  Wake();
}

void PageLighting::SetCustomSteps(std::vector<LightEffectStep> steps) {
  if (keyboardAnimator_) {
    keyboardAnimator_->SetCustomSteps(std::move(steps));
  } else {
    animator_->SetCustomSteps(std::move(steps));
  }
  Wake();
}

void PageLighting::SetPerLedList(std::vector<LightListEntry> list) {
  const std::int64_t now = NowMs();
  if (keyboardAnimator_) {
    keyboardAnimator_->SetLightList(std::move(list), now);
  } else {
    animator_->SetLightList(std::move(list), now);
  }
  Wake();
}

void PageLighting::SetKeyLedMap(const std::map<int, int>& map) {
  keyLedMap_ = map;
  if (!keyboardAnimator_) return;
  // Keys the map leaves out keep their own number.
  std::array<std::uint8_t, kKeyboardKeyCount> leds{};
  for (int k = 0; k < kKeyboardKeyCount; ++k) {
    const auto found = map.find(k);
    const int led = found == map.end() ? k : found->second;
    leds[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(led < 0 || led > 255 ? 255 : led);
  }
  keyboardAnimator_->SetKeyLedMap(leds);
}

void PageLighting::SetKeySlotMap(const std::map<int, int>& map) {
  keySlotMap_ = map;
  if (!keyboardAnimator_) return;
  std::array<int, kKeyboardKeyCount> slots{};
  for (int k = 0; k < kKeyboardKeyCount; ++k) {
    const auto found = map.find(k);
    slots[static_cast<std::size_t>(k)] = found == map.end() ? k : found->second;
  }
  keyboardAnimator_->SetKeySlotMap(slots);
}

// ---- LEDs and frames ----

void PageLighting::RunBeforeFrame() {
  if (thread_) thread_->RunBeforeFrame();
}

std::size_t PageLighting::CopyLeds(std::span<LedColour> out) const {
  return keyboardAnimator_ ? keyboardAnimator_->CopyLeds(out) : animator_->CopyLeds(out);
}

std::span<const LedColour> PageLighting::FrameLeds() {
  const std::size_t n = CopyLeds(frameLeds_);
  return std::span<const LedColour>(frameLeds_.data(), n);
}

bool PageLighting::CopyLogoLeds(std::span<LedColour, kLogoLedCount> out) const {
  if (!keyboardAnimator_) return false;
  keyboardAnimator_->CopyLogoLeds(out);
  return true;
}

bool PageLighting::CopyStLeds(std::span<LedColour, kStLedCount> out) const {
  if (!keyboardAnimator_) return false;
  keyboardAnimator_->CopyStLeds(out);
  return true;
}

void PageLighting::SetLedColour(int index, LedColour colour) {
  if (animator_) return animator_->SetLedColour(index, colour);
  keyboardAnimator_->WithState(
      [&](LightEffectState& state, const LightSetting&) { state.SetLedColour(index, colour); });
}

LedColour PageLighting::GetLedColour(int index) const {
  if (animator_) return animator_->GetLedColour(index);
  LedColour colour{};
  std::array<LedColour, kKeyboardKeyCount> leds{};
  const std::size_t n = keyboardAnimator_->CopyLeds(leds);
  if (index >= 0 && static_cast<std::size_t>(index) < n) colour = leds[static_cast<std::size_t>(index)];
  return colour;
}

std::size_t PageLighting::BuildStreamFrame(std::span<const LedColour> leds) {
  frame_.fill(0);
  return LightFrame::BuildStreamFrame(leds, frame_);
}

LightEffectState& PageLighting::State() {
  return keyboardAnimator_ ? keyboardAnimator_->State() : animator_->State();
}

// ---- Synchronisation ----

void PageLighting::SetPaused(bool paused) {
  if (keyboardAnimator_) keyboardAnimator_->SetPaused(paused);
  if (animator_) animator_->SetPaused(paused);
  Wake();
}

bool PageLighting::Paused() const {
  return keyboardAnimator_ ? keyboardAnimator_->IsPaused() : animator_->IsPaused();
}

LightSyncTarget& PageLighting::SyncTarget() {
  if (keyboardAnimator_) return *keyboardAnimator_;
  return *animator_;
}

// ---- The keyboard's per-key colours ----

void PageLighting::SetCustomGroup(int group) {
  if (keyboardAnimator_) keyboardAnimator_->SetCustomGroup(group, host_);
}
void PageLighting::LoadCustomGroup(int group) {
  if (keyboardAnimator_) keyboardAnimator_->LoadCustomGroup(group, host_);
}
void PageLighting::ReloadCustomGroup() {
  if (keyboardAnimator_) keyboardAnimator_->ReloadCustomGroup(host_);
}
void PageLighting::FillCustomColours(bool on) {
  if (keyboardAnimator_ && records_[0].selectItem == KeyboardLightAnimator::kCustomColoursEffect)
    keyboardAnimator_->FillCustomColours(on, host_);
}
void PageLighting::ColourKey(int key) {
  if (keyboardAnimator_) keyboardAnimator_->ColourKey(key, host_);
}
void PageLighting::ColourSelectedKeys(const std::vector<int>& keys) {
  if (keyboardAnimator_) keyboardAnimator_->ColourSelectedKeys(keys, host_);
}
int PageLighting::DownloadLedColours() {
  return keyboardAnimator_ ? keyboardAnimator_->DownloadLedColours(host_) : 0;
}
void PageLighting::OnDeviceKey(int event, int key) {
  if (keyboardAnimator_) keyboardAnimator_->OnDeviceKey(key, event);
}

}  // namespace ostrel
