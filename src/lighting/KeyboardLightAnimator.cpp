/*
 * Animates the lighting of three keyboard zones: the main key grid, a logo strip and a strip
 * called St. Settings, key maps, custom steps and per-LED lists come in through setters that take
 * `mutex_` and set `pending_`. `RunDue` is the driver. It runs every pass that is due by the given
 * time and returns the next due time. Each `Pass` steps the main, logo and St effects whose times
 * have come, then applies the per-LED list over the main LEDs. Flashing zones share
 * `main_.toggle`, so they stay in step. The custom-colour functions move per-key colours between
 * the host's stored groups, the main LED buffer and a 512-byte device table.
 */
#include "lighting/KeyboardLightAnimator.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "devicelink/DeviceProtocol.h"
#include "lighting/LightEffectCodes.h"
#include "lighting/LightMath.h"
#include "lighting/LightSteps.h"
#include "lighting/LightTables.h"

namespace ostrel {
namespace {

constexpr std::uint8_t kAllRows = 0xFF;

// Main-zone effects that draw the same frame until the settings change.
bool IsFixedMainEffect(int code) { return code == 6 || code == 17 || code == 20 || code == 24; }
// Flash effects time their steps against the `main_.toggle` switch that all zones share, so
// `MainNext` and `Pass` treat them apart from ordinary animations.
bool IsFlashMainEffect(int code) { return code == 23 || code == 26; }

// The step shrinks with the level, so a bright trail dims fast and a faint one lingers. Each step
// is smaller than its threshold, so the result never wraps. From 254: 214, 174, 134, 94, 64, 34,
// 14, 4, 3, and so on down to 0.
std::uint8_t DecayBounce(std::uint8_t v) {
  if (v >= 128) return v - 40;
  if (v >= 64) return v - 30;
  if (v >= 32) return v - 20;
  if (v >= 16) return v - 10;
  if (v >= 8) return v - 5;
  if (v >= 1) return v - 1;
  return 0;
}

}  // namespace

// Starts with identity maps: device slot k and LED k both belong to key k until `SetKeySlotMap` or
// `SetKeyLedMap` replaces them.
KeyboardLightAnimator::KeyboardLightAnimator() : main_(kKeyboardKeyCount) {
  for (int k = 0; k < kKeyboardKeyCount; ++k) {
    keySlotMap_[k] = k;
    keyLedMap_[k] = static_cast<std::uint8_t>(k);
  }
}

// ---- settings -------------------------------------------------------------

void KeyboardLightAnimator::ApplyLighting(const LightSetting& main, const LightSetting& logo,
                                          const LightSetting& st, KeyboardLightHost* host) {
  // Takes the main-zone fields from `main`, but every logo field from `logo` and every St field
  // from `st`. The three callers' settings can therefore be edited separately.
  LightSetting merged = main;
  merged.logoSelectItem = logo.logoSelectItem;
  merged.logoLight = logo.logoLight;
  merged.logoSpeed = logo.logoSpeed;
  merged.logoFx = logo.logoFx;
  merged.logoMultiColor = logo.logoMultiColor;
  merged.logoRed = logo.logoRed;
  merged.logoGreen = logo.logoGreen;
  merged.logoBlue = logo.logoBlue;
  merged.unused20 = logo.unused20;
  merged.rgbDengOffOn = logo.rgbDengOffOn;
  merged.stSelectItem = st.stSelectItem;
  merged.stLight = st.stLight;
  merged.stSpeed = st.stSpeed;
  merged.stFx = st.stFx;
  merged.stMultiColor = st.stMultiColor;
  merged.stRed = st.stRed;
  merged.stGreen = st.stGreen;
  merged.stBlue = st.stBlue;
  // `ReloadCustomGroup` takes the lock itself. It runs here, after `SetLightSetting` has released
  // the lock, and only when the effect code actually changed.
  if (SetLightSetting(merged) && merged.selectItem == kCustomColoursEffect && host != nullptr)
    ReloadCustomGroup(*host);
}

// Always stores the setting and requests a redraw. Effect state is reset only when the effect code
// differs from the last one. A change of speed, colour or multi-colour mode keeps the running
// phases, and the return value says whether a restart happened.
bool KeyboardLightAnimator::SetLightSetting(const LightSetting& main) {
  std::lock_guard lock(mutex_);
  setting_ = main;
  pending_ = true;
  if (main.selectItem == previousEffect_) return false;
  previousEffect_ = main.selectItem;
  StartMainEffect();
  return true;
}

LightSetting KeyboardLightAnimator::GetLightSetting() const {
  std::lock_guard lock(mutex_);
  return setting_;
}

void KeyboardLightAnimator::SetCustomSteps(std::vector<LightEffectStep> steps) {
  std::lock_guard lock(mutex_);
  // The custom animation gets its new steps, and the next pass redraws with them.
  main_.custom.SetSteps(std::move(steps));
  pending_ = true;
}

void KeyboardLightAnimator::SetLightList(std::vector<LightListEntry> list, std::int64_t nowMs) {
  std::lock_guard lock(mutex_);
  main_.perLed.SetList(std::move(list), nowMs);
  pending_ = true;
}

void KeyboardLightAnimator::SetKeySlotMap(std::span<const int, kKeyboardKeyCount> map) {
  std::lock_guard lock(mutex_);
  std::copy(map.begin(), map.end(), keySlotMap_.begin());
}

void KeyboardLightAnimator::SetKeyLedMap(std::span<const std::uint8_t, kKeyboardKeyCount> map) {
  std::lock_guard lock(mutex_);
  std::copy(map.begin(), map.end(), keyLedMap_.begin());
}

void KeyboardLightAnimator::SetRandomSeed(std::uint32_t seed) {
  std::lock_guard lock(mutex_);
  // The xorshift generator in `Random` maps a state of 0 to 0 forever, so a zero seed is replaced
  // by 1.
  fx_.random = seed == 0 ? 1 : seed;
}

void KeyboardLightAnimator::SetPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
  pending_ = true;
}

bool KeyboardLightAnimator::IsPaused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

// Runs under `mutex_`, from `SetLightSetting`. Every effect state is cleared, then the effects
// that need a starting pattern are seeded. Codes 13 and 16 get wave-front bits, 15 gets staggered
// intensities, 21 gets staggered counters, and all others get spread colour indices.
void KeyboardLightAnimator::StartMainEffect() {
  ResetKeyboardEffects();
  // Keys outside the grid-based effects must not keep the last effect's
  // colours.
  main_.FillAll({});
  main_.custom.Restart();
  switch (setting_.selectItem) {
    case 13:
      SeedFrontsMiddle();
      break;
    case 15:
      InitFlareSeeds();
      break;
    case 16:
      SeedFrontsLeft();
      break;
    case 21:
      InitFlarePhases();
      break;
    default:
      // Effect 20 also reloads its group: the page does that with
      // LoadCustomColours.
      InitRainbowIndices();
      break;
  }
}

// ---- effect state -----------------------------------------------------------

void KeyboardLightAnimator::ResetKeyboardEffects() {
  main_.phase = 0;
  fx_.logoPhase = 0;
  fx_.stPhase = 0;
  fx_.stage = 0;
  fx_.logoBounceUp = true;
  fx_.stBounceUp = true;
  main_.intensity.fill(0);
  fx_.reactive.fill(0);
  fx_.logoLevels.fill(0);
  fx_.stLevels.fill(0);
  fx_.lu.fill(0);
  fx_.ru.fill(0);
  fx_.rd.fill(0);
  fx_.ld.fill(0);
}

// Keeps adding 33 and subtracts 192 once the running value has reached 160, so neighbouring keys
// sit far apart on the colour wheel: 33, 66, 99, 132, 165, 6, 39, and so on.
void KeyboardLightAnimator::InitRainbowIndices() {
  int s = 0;
  for (int k = 0; k < kKeyboardKeyCount; ++k) {
    s = s >= 160 ? s + 33 - 192 : s + 33;
    fx_.colourIndex[k] = static_cast<std::uint8_t>(s);
  }
}

void KeyboardLightAnimator::InitFlareSeeds() {
  for (int c = 0; c < kGridColumns; ++c)
    for (int j = 0; j < kExtendedGridRows; ++j) {
      const int key = kExtendedGrid[c][j];
      // The extended grid holds slots past the last real key; those are skipped.
      if (key >= kKeyboardKeyCount) continue;
      main_.intensity[key] = kSeedTable[6 * c + j];
      // Each column gets its own colour, 7 wheel steps from its neighbour.
      fx_.colourIndex[key] = static_cast<std::uint8_t>(7 * c);
    }
}

// Staggers the slow flare's counters: column c starts at 192 - 8c, and each row goes 35 further
// back, wrapping by 193. Column 0 gives 157, 122, 87, and so on.
void KeyboardLightAnimator::InitFlarePhases() {
  for (int c = 0; c < kGridColumns; ++c) {
    int v = 192 - 8 * c;
    for (int j = 0; j < kExtendedGridRows; ++j) {
      v -= 35;
      if (v < 0) v += 193;
      const int key = kExtendedGrid[c][j];
      if (key >= kKeyboardKeyCount) continue;
      fx_.counter[key] = static_cast<std::uint8_t>(v);
      fx_.colourIndex[key] = static_cast<std::uint8_t>(7 * c);
    }
  }
}

// The four masks hold one byte per grid column, with bit j standing for row j. Seeding column 1,
// row 0 in all four lets fronts leave that point in every direction.
void KeyboardLightAnimator::SeedFrontsLeft() {
  fx_.lu[1] |= 1;
  fx_.ru[1] |= 1;
  fx_.rd[1] |= 1;
  fx_.ld[1] |= 1;
}

// Same as `SeedFrontsLeft`, but at column 9, row 6 (bit 64).
void KeyboardLightAnimator::SeedFrontsMiddle() {
  fx_.lu[9] |= 64;
  fx_.ru[9] |= 64;
  fx_.rd[9] |= 64;
  fx_.ld[9] |= 64;
}

// Xorshift32 with shifts 13, 17 and 5. A nonzero state never becomes zero.
std::uint32_t KeyboardLightAnimator::Random() {
  std::uint32_t x = fx_.random;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  fx_.random = x;
  return x;
}

int KeyboardLightAnimator::RemapKey(int key) {
  // Negative keys map to `kNoKey`. Other keys are looked up in `kRemappedKey`.
  if (key < 0 || key > kKeyboardKeyCount) return kNoKey;
  return kRemappedKey[static_cast<std::size_t>(key)];
}

void KeyboardLightAnimator::SetKey(int key, Rgb colour, std::uint8_t brightness) {
  main_.SetLedColour(key, LightSteps::Entry(colour, brightness));
}

// ---- wave fronts ------------------------------------------------------------

void KeyboardLightAnimator::LightFronts() {
  // A row bit set in any of the four direction masks lights that grid cell's key at full
  // intensity. Multi-colour mode also gives the key a new random colour.
  for (int c = 0; c < kGridColumns; ++c) {
    const std::uint8_t bits = fx_.lu[c] | fx_.ru[c] | fx_.rd[c] | fx_.ld[c];
    for (int j = 0; j < kGridRows; ++j) {
      if (!(bits & (1u << j))) continue;
      const int key = kKeyGrid[c][j];
      if (key == kNoKey) continue;
      main_.intensity[key] = 255;
      if (setting_.multiColor) fx_.colourIndex[key] = RandomColourIndex();
    }
  }
}

// Moves every front one cell per call. A bit at column c, row j in `lu` ends up at column c-1, row
// j and at column c, row j-1. `ld` goes left and down, `ru` right and up, `rd` right and down.
// Bits shifted off a byte or past an edge column are lost.
void KeyboardLightAnimator::SpreadFronts() {
  auto& lu = fx_.lu;
  auto& ld = fx_.ld;
  auto& ru = fx_.ru;
  auto& rd = fx_.rd;
  lu[0] >>= 1;
  // The cast drops a bit shifted past row 7, so a downward front ends at the last row.
  ld[0] = static_cast<std::uint8_t>(ld[0] << 1);
  for (int c = 1; c < kGridColumns; ++c) {
    lu[c - 1] |= lu[c];
    lu[c] >>= 1;
    ld[c - 1] |= ld[c];
    ld[c] = static_cast<std::uint8_t>(ld[c] << 1);
  }
  ru[22] >>= 1;
  rd[22] = static_cast<std::uint8_t>(rd[22] << 1);
  // Runs from right to left, so each column receives its left neighbour's bits before that
  // neighbour is shifted. The column-to-column move then carries the old, unshifted row bits.
  for (int c = 21; c >= 0; --c) {
    ru[c + 1] |= ru[c];
    ru[c] >>= 1;
    rd[c + 1] |= rd[c];
    rd[c] = static_cast<std::uint8_t>(rd[c] << 1);
  }
}

// Effect 9's fronts keep their row and only travel sideways. `ld` moves one column left and `ru`
// one column right. The other two masks are emptied, so each press makes two horizontal streaks.
void KeyboardLightAnimator::SlideFronts() {
  fx_.lu.fill(0);
  fx_.rd.fill(0);
  for (int c = 0; c < kGridColumns - 1; ++c) fx_.ld[c] = fx_.ld[c + 1];
  fx_.ld[22] = 0;
  for (int c = kGridColumns - 1; c > 0; --c) fx_.ru[c] = fx_.ru[c - 1];
  fx_.ru[0] = 0;
}

void KeyboardLightAnimator::MarkKeyColumn(int key, int event) {
  // Only a press (event 1) starts a front. The first grid cell that holds the key sets its row bit
  // in all four direction masks.
  if (event != 1) return;
  for (int c = 0; c < kGridColumns; ++c)
    for (int j = 0; j < kGridRows; ++j)
      if (kKeyGrid[c][j] == key && key != kNoKey) {
        const auto bit = static_cast<std::uint8_t>(1u << j);
        fx_.lu[c] |= bit;
        fx_.ru[c] |= bit;
        fx_.rd[c] |= bit;
        fx_.ld[c] |= bit;
        return;
      }
}

// Records the event (1 = rising, 2 = falling, as `StepMain` case 7 reads it) and lights the key at
// once.
void KeyboardLightAnimator::MarkKeyReactive(int key, int event) {
  if (key < 0 || key >= kKeyboardKeyCount) return;
  fx_.reactive[key] = static_cast<std::uint8_t>(event);
  main_.intensity[key] = 255;
}

// ---- key presses --------------------------------------------------------------

void KeyboardLightAnimator::ReactToKey(int key, int event) {
  switch (setting_.selectItem) {
    case 7:
      return MarkKeyReactive(key, event);
    case 8:
    case 9:
      return MarkKeyColumn(key, event);
    default:
      return;
  }
}

void KeyboardLightAnimator::OnDeviceKey(int deviceKeyIndex, int event) {
  // Both event kinds are accepted, but a match always replays a press followed by a release. For
  // effect 7 the key therefore starts falling from 255 at once; for 8 and 9 only the press
  // matters.
  if (event != 1 && event != 2) return;
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    const int code = setting_.selectItem;
    if (code != 7 && code != 8 && code != 9) return;
    for (int key = 0; key < kKeyboardKeyCount; ++key) {
      // Only the first key mapped to this device slot reacts.
      if (keySlotMap_[key] != deviceKeyIndex) continue;
      ReactToKey(key, 1);
      ReactToKey(key, 2);
      // The step that draws the reaction is due now.
      nextMainMs_ = std::numeric_limits<std::int64_t>::min();
      // The callback is copied out and invoked after the lock scope ends, so it runs without
      // holding `mutex_`.
      wake = keyEventWake_;
      break;
    }
  }
  if (wake) wake();
}

void KeyboardLightAnimator::SetKeyEventWake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  keyEventWake_ = std::move(wake);
}

// Runs with `mutex_` held, from `MainNext`. Returns true only for the key-reactive effects, and
// only when nothing is lit or fading. For 8 and 9 no front bits may remain either. `MainNext` then
// stops scheduling main steps until a key press makes the step due again.
bool KeyboardLightAnimator::KeyEffectIdle() const {
  const int code = setting_.selectItem;
  if (code != 7 && code != 8 && code != 9) return false;
  for (int k = 0; k < kKeyboardKeyCount; ++k)
    if (main_.intensity[k] != 0 || fx_.reactive[k] != 0) return false;
  if (code == 7) return true;
  for (int c = 0; c < kGridColumns; ++c)
    if (fx_.lu[c] | fx_.ru[c] | fx_.rd[c] | fx_.ld[c]) return false;
  return true;
}

// ---- main zone ----------------------------------------------------------------

void KeyboardLightAnimator::FadingDraw(bool pathOnly) {
  const std::uint8_t bright = LightSteps::Bright(setting_.light);
  const Rgb fixed = LightSteps::FixedColour(setting_);
  const auto draw = [&](int key) {
    main_.FadeKey(key);
    const Rgb colour = setting_.multiColor ? kColourWheel[fx_.colourIndex[key]] : fixed;
    SetKey(key, colour, Scale(bright, main_.intensity[key]));
  };
  if (pathOnly) {
    for (std::uint8_t key : kKeyPath)
      if (key != kNoKey) draw(key);
  } else {
    for (int key = 0; key < kKeyboardKeyCount; ++key) draw(key);
  }
}

// A four-part show. Stage 0 lights `kShowRows` for 20 steps. Stage 1 lights 31 pairs from the 16
// in `kShowPairs`, then waits for key 72 to fade out. Stage 2 starts a front at key 50. Stage 3
// spreads it until key 117 lights. Stage 4 waits for key 117 to fade, then starts over.
void KeyboardLightAnimator::StepShow() {
  std::uint8_t& p = main_.phase;
  const auto light = [&](int key) {
    if (key >= kKeyboardKeyCount) return;
    main_.intensity[key] = 255;
    if (setting_.multiColor) fx_.colourIndex[key] = RandomColourIndex();
  };
  switch (fx_.stage) {
    case 0:
      // The phase counts to 20, but only indices inside the table are drawn.
      if (p < kShowRows.size())
        for (std::uint8_t key : kShowRows[p]) light(key);
      if (++p >= 20) {
        p = 0;
        fx_.stage = 1;
      }
      break;
    case 1:
      if (p < 31) {
        for (std::uint8_t key : kShowPairs[p % 16]) light(key);
        ++p;
      } else if (main_.intensity[72] == 0) {
        fx_.stage = 2;
        p = 0;
      }
      break;
    case 2:
      MarkKeyColumn(50, 1);
      fx_.stage = 3;
      break;
    case 3:
      LightFronts();
      SpreadFronts();
      if (main_.intensity[117] != 0) fx_.stage = 4;
      break;
    default:
      if (main_.intensity[117] == 0) {
        fx_.stage = 0;
        p = 0;
      }
      break;
  }
}

// Each key's counter sweeps the flare curve and wraps at 192, taking a new random colour each
// time. The slow variant advances its own `fx_.counter` by 1. The fast one uses `main_.intensity`
// and adds 2, so 190 becomes 0.
void KeyboardLightAnimator::StepFlare(bool slow) {
  const std::uint8_t bright = LightSteps::Bright(setting_.light);
  const Rgb fixed = LightSteps::FixedColour(setting_);
  for (std::uint8_t key : kKeyPath) {
    if (key == kNoKey) continue;
    std::uint8_t& counter = slow ? fx_.counter[key] : main_.intensity[key];
    const int next = counter + (slow ? 1 : 2);
    if (next >= 192) {
      counter = 0;
      fx_.colourIndex[key] = RandomColourIndex();
    } else {
      counter = static_cast<std::uint8_t>(next);
    }
    const Rgb colour = setting_.multiColor ? kColourWheel[fx_.colourIndex[key]] : fixed;
    SetKey(key, colour, Scale(bright, kFlareCurve[counter]));
  }
}

void KeyboardLightAnimator::StepMain(std::int64_t nowMs) {
  const LightSetting& s = setting_;
  const std::uint8_t bright = LightSteps::Bright(s.light);
  const Rgb fixed = LightSteps::FixedColour(s);
  std::uint8_t& phase = main_.phase;
  // Paints every key of a grid column with the entry computed for that column index.
  const auto columns = [&](auto colourOf) {
    for (int c = 0; c < kGridColumns; ++c)
      for (std::uint8_t key : kKeyGrid[c])
        if (key != kNoKey) main_.SetLedColour(key, colourOf(c));
  };
  switch (s.selectItem) {
    case 1:
      if (s.multiColor) {
        phase = StepPhase(s.fx, 192, phase, 1);
        const int v = (phase + 1) % 192;
        // Columns are 7 wheel steps apart. At phase 190, v is 191 and column 3 uses entry (191 +
        // 21) % 192 = 20.
        columns([&](int c) { return LightSteps::Entry(kColourWheel[(v + 7 * c) % 192], bright); });
      } else {
        // The phase is limited to 96 here because a switch from multi-colour mode keeps the 0-191
        // phase: `SetLightSetting` restarts only on a new effect code.
        phase = StepPhase(s.fx, 96, phase, 1);
        if (phase >= 96) phase = 0;
        const int v = (phase + 1) % 96;
        columns([&](int c) { return LightSteps::Entry(fixed, Scale(bright, kWaveCurve[(v + 7 * c) % 96])); });
      }
      break;
    case 2:
      if (s.multiColor) {
        phase = StepPhase(s.fx, 192, phase, 1);
        columns([&](int c) { return LightSteps::Entry(kColourWheel[(phase + 2 * c) % 192], bright); });
      } else {
        phase = StepPhase(s.fx, 96, phase, 1);
        if (phase >= 96) phase = 0;
        columns(
            [&](int c) { return LightSteps::Entry(fixed, Scale(bright, kFlareCurve[(phase + c) % 96])); });
      }
      break;
    case 3: {
      const bool multi = s.multiColor;
      phase = StepPhase(s.fx, multi ? 192 : 96, phase, 1);
      if (!multi && phase >= 96) phase = 0;
      // `n` counts only real keys on the path, so gaps in `kKeyPath` do not leave gaps in the
      // wave.
      int n = 0;
      for (std::uint8_t key : kKeyPath) {
        if (key == kNoKey) continue;
        if (multi)
          SetKey(key, kColourWheel[(phase + 5 * n) % 192], bright);
        else
          SetKey(key, fixed, Scale(bright, kWaveCurve[(phase + 5 * n) % 96]));
        ++n;
      }
      break;
    }
    case 4:
      LightSteps::StepSpectrum(main_, s);
      break;
    case 5: {
      phase = StepPhase(s.fx, 128, phase, 1);
      // Each time the 128-step breathing phase wraps to 0, `main_.colourIndex` moves 16 places
      // along the wheel.
      if (phase == 0) main_.colourIndex = LightSteps::NextWheelIndex(main_.colourIndex, 16);
      const std::uint8_t b = Scale(bright, kBreathingCurve[phase & 127]);
      if (s.multiColor)
        columns([&](int c) { return LightSteps::Entry(kColourWheel[(7 * c) % 192], b); });
      else
        main_.FillAll(LightSteps::Entry(fixed, b));
      break;
    }
    case 6:
      if (s.multiColor) {
        // Ring r is drawn with wheel entry 110 - 10r. Code 6 is a fixed effect, so this frame is
        // drawn once per change of settings.
        for (int r = 0; r < static_cast<int>(kRingTable.size()); ++r)
          for (std::uint8_t key : kRingTable[r]) {
            if (key == kNoKey) continue;
            const int remapped = RemapKey(key);
            if (remapped != kNoKey) SetKey(remapped, kColourWheel[110 - 10 * r], bright);
          }
      } else {
        main_.FillAll(LightSteps::Entry(fixed, bright));
      }
      break;
    case 7:
      for (int key = 0; key < kKeyboardKeyCount; ++key) {
        std::uint8_t& v = main_.intensity[key];
        // A falling key loses 5 per step, then its reactive flag is cleared. From 255 it reaches 0
        // in 51 steps, and `KeyEffectIdle` can then end the scheduling.
        if (fx_.reactive[key] == 1) {
          v = static_cast<std::uint8_t>(std::min(v + 15, 255));
        } else if (fx_.reactive[key] == 2) {
          if (v > 5) {
            v -= 5;
          } else {
            v = 0;
            fx_.reactive[key] = 0;
          }
        }
        const Rgb colour = s.multiColor ? kColourWheel[fx_.colourIndex[key]] : fixed;
        SetKey(key, colour, Scale(bright, v));
      }
      break;
    case 8:
      LightFronts();
      SpreadFronts();
      FadingDraw(false);
      break;
    case 9:
      LightFronts();
      SlideFronts();
      FadingDraw(false);
      break;
    case 10:
      for (int i = 0; i < 6; ++i) {
        // Six random keys from the first 104 path entries light up per step, each in a random
        // colour.
        const int key = kAlternateKeyPath[Random() % 104];
        main_.intensity[key] = 255;
        fx_.colourIndex[key] = RandomColourIndex();
      }
      FadingDraw(false);
      break;
    case 11:
      for (int key = 0; key < kKeyboardKeyCount; ++key) {
        // Every key advances its own index, so the offsets from `InitRainbowIndices` stay and the
        // rainbow rolls along the keys.
        fx_.colourIndex[key] = LightSteps::NextWheelIndex(fx_.colourIndex[key], 1);
        SetKey(key, kColourWheel[fx_.colourIndex[key]], bright);
      }
      break;
    case 12: {
      phase = StepPhase(s.fx, 192, phase, 1);
      const int v = (phase + 1) % 192;
      for (int c = 0; c < kGridColumns; ++c)
        for (int r = 0; r < kGridRows; ++r)
          if (kKeyGrid[c][r] != kNoKey) SetKey(kKeyGrid[c][r], kColourWheel[(v + 30 * r) % 192], bright);
      break;
    }
    case 13: {
      const std::uint8_t m = fx_.lu[9] | fx_.ru[9] | fx_.rd[9] | fx_.ld[9];
      // When column 9 holds exactly row 0 or row 6 across the masks, that bit is copied into all
      // four, and the seed keeps firing in every direction.
      const std::uint8_t bit = m == 1 ? 1 : (m == 64 ? 64 : 0);
      fx_.lu[9] |= bit;
      fx_.ru[9] |= bit;
      fx_.rd[9] |= bit;
      fx_.ld[9] |= bit;
      // The fronts move on the third call and then on every second call, while fading runs on
      // every call, so trails grow longer between moves.
      if (fx_.stage > 1) {
        fx_.stage = 0;
        LightFronts();
        SpreadFronts();
      }
      ++fx_.stage;
      FadingDraw(false);
      break;
    }
    case 14:
      StepShow();
      FadingDraw(false);
      break;
    case 15:
      StepFlare(false);
      break;
    case 16: {
      // Re-seeds the two corner points when their column holds only the seed bit, the same way
      // case 13 does.
      if ((fx_.lu[1] | fx_.ru[1] | fx_.rd[1] | fx_.ld[1]) == 1) {
        fx_.lu[1] |= 1;
        fx_.ru[1] |= 1;
        fx_.rd[1] |= 1;
        fx_.ld[1] |= 1;
      }
      if ((fx_.lu[22] | fx_.ru[22] | fx_.rd[22] | fx_.ld[22]) == 64) {
        fx_.lu[22] |= 64;
        fx_.ru[22] |= 64;
        fx_.rd[22] |= 64;
        fx_.ld[22] |= 64;
      }
      LightFronts();
      SpreadFronts();
      FadingDraw(true);
      break;
    }
    case 17: {
      // Mode 1, 2 or 3 picks wheel entry 25, 70 or 95. Any other value picks 174.
      const std::uint8_t entry = s.zzccLedMode == 1   ? 25
                                 : s.zzccLedMode == 2 ? 70
                                 : s.zzccLedMode == 3 ? 95
                                                      : 174;
      phase = entry;
      main_.FillAll(LightSteps::Entry(kColourWheel[entry], bright));
      break;
    }
    case 18:
      phase = StepPhase(s.fx, 192, phase, 1);
      for (int r = 0; r < static_cast<int>(kRingTable.size()); ++r)
        for (std::uint8_t key : kRingTable[r]) {
          if (key == kNoKey) continue;
          const int remapped = RemapKey(key);
          if (remapped != kNoKey) SetKey(remapped, kColourWheel[(phase + 7 * (r + 1)) % 192], bright);
        }
      break;
    case 20:
      // Keeps the colours loaded for this effect and only applies the current brightness.
      for (LedColour& e : main_.Leds()) e.brightness = bright;
      break;
    case 21:
      StepFlare(true);
      break;
    case 22:
      LightSteps::StepBreathingFour(main_, s);
      break;
    case 23:
      LightSteps::StepFlashFour(main_, s, nowMs);
      break;
    case 24:
      LightSteps::StepOff(main_);
      break;
    case 26:
      LightSteps::StepFlash(main_, s, nowMs);
      break;
    case 27: {
      // The phase sweeps `kSweepTable` over 52 steps. Each swept key restarts at full intensity
      // with colour index 0. All keys then fade by 5 and move 3 wheel places per step, with the
      // index capped at 255.
      phase = StepPhase(s.fx, 52, phase, 1);
      if (phase < kSweepTable.size())
        for (std::uint8_t key : kSweepTable[phase])
          if (key != kNoKey) {
            main_.intensity[key] = 255;
            fx_.colourIndex[key] = 0;
          }
      for (int key = 0; key < kKeyboardKeyCount; ++key) {
        std::uint8_t& v = main_.intensity[key];
        if (v != 0) v = v >= 5 ? v - 5 : 0;
        if (fx_.colourIndex[key] != 255)
          fx_.colourIndex[key] = static_cast<std::uint8_t>(std::min(fx_.colourIndex[key] + 3, 255));
        if (s.multiColor)
          SetKey(key, kColourWheel[fx_.colourIndex[key]], bright);
        else
          SetKey(key, fixed, Scale(bright, v));
      }
      break;
    }
    default:
      main_.custom.Run(main_, s.speed, nowMs);
      break;
  }
}

// ---- logo and St zones -----------------------------------------------------------

KeyboardLightAnimator::Zone KeyboardLightAnimator::LogoZone() const {
  const LightSetting& s = setting_;
  return {s.logoSelectItem, s.logoLight,      s.logoSpeed,
          s.logoFx,         s.logoMultiColor, {s.logoRed, s.logoGreen, s.logoBlue}};
}

KeyboardLightAnimator::Zone KeyboardLightAnimator::StZone() const {
  const LightSetting& s = setting_;
  return {s.stSelectItem, s.stLight, s.stSpeed, s.stFx, s.stMultiColor, {s.stRed, s.stGreen, s.stBlue}};
}

// Steps one small zone. `phase`, `levels` and `up` belong to that zone, while the flash toggle in
// `main_` is shared with every other flashing zone.
void KeyboardLightAnimator::StepZone(const Zone& zone, bool logo, std::span<LedColour> leds,
                                     std::uint8_t& phase, std::span<std::uint8_t> levels, bool& up,
                                     std::int64_t nowMs) {
  const std::uint8_t bright = LightSteps::Bright(zone.level);
  const int n = static_cast<int>(leds.size());
  const auto colourOf = [&](int i, int spacing) {
    return zone.multi ? kSmallColourWheel[(5 + spacing * i) % 128] : zone.colour;
  };
  switch (zone.code) {
    case 0: {
      // The logo runs forward when its direction field is 0, the St strip when it is nonzero.
      const bool forward = logo ? zone.direction == 0 : zone.direction != 0;
      if (zone.multi) {
        phase = StepIndex(forward, 128, phase);
        const int v = (phase + 1) % 128;
        for (int i = 0; i < n; ++i) leds[i] = LightSteps::Entry(kSmallColourWheel[(v + 8 * i) % 128], bright);
      } else {
        // The logo cycles over 128 positions and the St strip over 48. A phase left over from the
        // 128-step multi-colour mode is reset first.
        const std::uint8_t limit = logo ? 128 : 48;
        if (phase >= limit) phase = 0;
        phase = StepIndex(forward, limit, phase);
        const int v = (phase + 1) % limit;
        // The logo's positions 96-127 lie past the 96-entry wave curve and
        // start it again.
        for (int i = 0; i < n; ++i)
          leds[i] = LightSteps::Entry(zone.colour, Scale(bright, kWaveCurve[((v + 5 * i) % limit) % 96]));
      }
      break;
    }
    case 1: {
      phase = StepIndex(zone.direction != 0, 128, phase);
      const std::uint8_t b = Scale(bright, kBreathingCurve[(phase + 1) % 128]);
      for (int i = 0; i < n; ++i) leds[i] = LightSteps::Entry(colourOf(i, 8), b);
      break;
    }
    case 2: {
      for (int i = 0; i < n; ++i) {
        // Only the head is set to 254. A level of 255 is never decayed.
        if (levels[i] < 255) levels[i] = DecayBounce(levels[i]);
        leds[i] = LightSteps::Entry(colourOf(i, 8), Scale(bright, levels[i]));
      }
      // A phase carried over from another zone effect may lie past the strip, so it is clamped to
      // the last LED.
      if (phase >= n) phase = static_cast<std::uint8_t>(n - 1);
      // The head bounces between the ends. On 6 LEDs it goes 0 to 5 and back, staying two steps at
      // each end because turning round does not move it.
      if (up) {
        if (phase + 1 > n - 1)
          up = false;
        else
          ++phase;
      } else {
        if (phase > 0)
          --phase;
        else
          up = true;
      }
      levels[phase] = 254;
      break;
    }
    case 3: {
      // Uses the shared `main_.toggle` and `lastToggleMs`, so a flashing zone and a flashing main
      // effect switch together.
      if (nowMs - main_.lastToggleMs >= LightSteps::FlashTimeMs(zone.speed, kZoneFlashToggleUnitMs)) {
        main_.toggle = main_.toggle ? 0 : 1;
        main_.lastToggleMs = nowMs;
      }
      for (int i = 0; i < n; ++i)
        leds[i] = main_.toggle ? LightSteps::Entry(colourOf(i, 8), bright) : LedColour{};
      break;
    }
    case 4:
      for (int i = 0; i < n; ++i) leds[i] = LightSteps::Entry(colourOf(i, 4), bright);
      break;
    case 5:
      std::fill(leds.begin(), leds.end(), LedColour{});
      break;
    default:
      break;  // no such zone effect: the zone keeps its last frame
  }
}

void KeyboardLightAnimator::StepLogo(std::int64_t nowMs) {
  StepZone(LogoZone(), true, logo_, fx_.logoPhase, fx_.logoLevels, fx_.logoBounceUp, nowMs);
}

void KeyboardLightAnimator::StepSt(std::int64_t nowMs) {
  StepZone(StZone(), false, st_, fx_.stPhase, fx_.stLevels, fx_.stBounceUp, nowMs);
}

std::int64_t KeyboardLightAnimator::ZoneNext(const Zone& zone, std::int64_t nowMs) const {
  // Ticks come from `kFastTimingRow` at the clamped speed, in units of `kTickMs`.
  const std::int64_t period =
      static_cast<std::int64_t>(kFastTimingRow[LightEffectCodes::ClampLevel(zone.speed)]) * kTickMs;
  switch (zone.code) {
    case 3:
      // A flashing zone is due no sooner than its next period, and not before the shared toggle is
      // due.
      return std::max(nowMs + period,
                      main_.lastToggleMs + LightSteps::FlashTimeMs(zone.speed, kZoneFlashToggleUnitMs));
    case 0:
    case 1:
    case 2:
      return nowMs + period;
    default:
      // Static, off and unknown zone effects are never scheduled. Only a pending pass redraws
      // them.
      return kNeverDue;
  }
}

std::int64_t KeyboardLightAnimator::MainNext(std::int64_t nowMs) const {
  const int code = setting_.selectItem;
  // At least one tick, so a step is never due at the same time as the one just run.
  const std::int64_t period =
      static_cast<std::int64_t>(
          std::max(LightEffectCodes::ThresholdTicks(kDeviceKeyboard, code, setting_.speed), 1)) *
      kTickMs;
  // Fixed effects, and reactive effects with nothing lit, wait for a pending pass or a key press.
  if (IsFixedMainEffect(code) || KeyEffectIdle()) return kNeverDue;
  if (IsFlashMainEffect(code))
    return std::max(nowMs + period,
                    main_.lastToggleMs + LightSteps::FlashTimeMs(setting_.speed, kFlashToggleUnitMs));
  return nowMs + period;
}

// Runs with `mutex_` held. With `pending`, every zone is stepped regardless of its time.
void KeyboardLightAnimator::Pass(std::int64_t atMs, bool pending) {
  const bool custom = LightEffectCodes::StepFor(kDeviceKeyboard, setting_.selectItem) == LightStep::kCustom;
  const bool mainFlashes = IsFlashMainEffect(setting_.selectItem);
  const bool logoFlashes = LogoZone().code == 3;
  const bool stFlashes = StZone().code == 3;
  // The flash steps of all three zones share one toggle: a toggle by one
  // redraws the other flashing zones in the same pass.
  bool mainDue = pending || atMs >= nextMainMs_;
  bool logoDue = pending || atMs >= nextLogoMs_;
  bool stDue = pending || atMs >= nextStMs_;
  // If a step flipped the shared toggle, a second round redraws only the flashing zones, so every
  // flashing zone shows the new state in the same pass.
  for (int round = 0; round < 2; ++round) {
    const std::uint8_t toggle = main_.toggle;
    if (custom) {
      // The animation counts its own passes and times its own steps.
      if (round == 0) nextMainMs_ = main_.custom.Run(main_, setting_.speed, atMs);
    } else if (mainDue) {
      StepMain(atMs);
      nextMainMs_ = MainNext(atMs);
    }
    if (logoDue) {
      StepLogo(atMs);
      nextLogoMs_ = ZoneNext(LogoZone(), atMs);
    }
    if (stDue) {
      StepSt(atMs);
      nextStMs_ = ZoneNext(StZone(), atMs);
    }
    if (main_.toggle == toggle) break;
    mainDue = mainFlashes;
    logoDue = logoFlashes;
    stDue = stFlashes;
  }
  // The per-LED list runs after the effects on every pass, so its entries lie over the effect's
  // frame.
  nextPerLedMs_ = main_.perLed.Run(main_.Leds(), atMs);
}

std::int64_t KeyboardLightAnimator::RunDue(std::int64_t nowMs) {
  std::lock_guard lock(mutex_);
  // A paused animator runs nothing and reports that nothing is due, until `SetPaused(false)` sets
  // `pending_` again.
  if (paused_) return kNeverDue;
  if (pending_) {
    pending_ = false;
    Pass(nowMs, true);
  }
  // Every pass due by now, in order, each at its own time: the zones' steps
  // and the per-LED passes interleave exactly as they would on time.
  for (;;) {
    // The earliest of the four due times picks the next pass. The loop ends only once all four lie
    // after `nowMs`, and that earliest time is returned.
    const std::int64_t due = std::min({nextMainMs_, nextLogoMs_, nextStMs_, nextPerLedMs_});
    if (due > nowMs) return due;
    Pass(CatchUpTime(due, nowMs), false);
  }
}

void KeyboardLightAnimator::FillSyncColour(LedColour colour) {
  std::lock_guard lock(mutex_);
  // Does not set `pending_`, so the next step of a running effect may paint over this colour.
  main_.FillAll(colour);
}

// ---- per-key colours ------------------------------------------------------------

void KeyboardLightAnimator::LoadCustomColours(std::span<const CustomColor> colours) {
  std::lock_guard lock(mutex_);
  // Only red, green and blue are copied, so each LED keeps its brightness. Colours past the LED
  // count are ignored.
  auto leds = main_.Leds();
  const std::size_t n = std::min(colours.size(), leds.size());
  for (std::size_t k = 0; k < n; ++k) {
    leds[k].red = colours[k].red;
    leds[k].green = colours[k].green;
    leds[k].blue = colours[k].blue;
  }
  pending_ = true;
}

void KeyboardLightAnimator::GetCustomColours(std::span<CustomColor, kKeyboardKeyCount> out) const {
  std::lock_guard lock(mutex_);
  const auto leds = main_.Leds();
  for (std::size_t k = 0; k < out.size(); ++k)
    out[k] = k < leds.size() ? CustomColor{leds[k].red, leds[k].green, leds[k].blue, 0} : CustomColor{};
}

bool KeyboardLightAnimator::BuildLedColourTable(std::span<std::uint8_t, 512> table) const {
  std::lock_guard lock(mutex_);
  // Only the custom-colours effect produces a table. Otherwise the caller sends nothing.
  if (setting_.selectItem != kCustomColoursEffect) return false;
  std::fill(table.begin(), table.end(), 0);
  const auto leds = main_.Leds();
  for (int k = 0; k < static_cast<int>(leds.size()); ++k) {
    // Keys 17 to 20 use their own index as the LED number, whatever `keyLedMap_` says. LED 255
    // means the key has no LED. LED 10 fills bytes 30, 31 and 32.
    const int led = (k >= 17 && k <= 20) ? k : keyLedMap_[k];
    if (led == 255 || led * 3 > 512) continue;
    const std::uint8_t bytes[3] = {leds[k].red, leds[k].green, leds[k].blue};
    // LED 170 would put its blue byte past the table: it is dropped.
    for (int i = 0; i < 3; ++i)
      if (3 * led + i < 512) table[3 * led + i] = bytes[i];
  }
  return true;
}

int KeyboardLightAnimator::DownloadLedColours(KeyboardLightHost& host) {
  std::array<std::uint8_t, 512> table{};
  // Returns 0 without calling the host when the current effect is not custom colours.
  if (!BuildLedColourTable(table)) return 0;
  return host.WriteLedColours(table.data(), table.size());
}

void KeyboardLightAnimator::StoreAndSend(KeyboardLightHost& host, int group) {
  // When `HasLongTimeout` reports true, the device write is skipped. The colours are still stored
  // in the group.
  if (!host.HasLongTimeout()) DownloadLedColours(host);
  std::array<CustomColor, kKeyboardKeyCount> colours{};
  GetCustomColours(colours);
  host.StoreCustomColours(group, colours);
}

// Sets every key to the setting's colour, or to black when `on` is false. The key colours change
// whatever the effect, but the device table is written only under the custom-colours effect.
void KeyboardLightAnimator::FillCustomColours(bool on, KeyboardLightHost& host) {
  {
    std::lock_guard lock(mutex_);
    for (LedColour& e : main_.Leds()) {
      e.red = on ? setting_.red : 0;
      e.green = on ? setting_.green : 0;
      e.blue = on ? setting_.blue : 0;
    }
    pending_ = true;
  }
  DownloadLedColours(host);
  const int group = host.SelectedCustomGroup();
  // A group of -1 means none is selected, so the colours are sent but not stored.
  if (group != -1) {
    std::array<CustomColor, kKeyboardKeyCount> colours{};
    GetCustomColours(colours);
    host.StoreCustomColours(group, colours);
  }
}

void KeyboardLightAnimator::SetCustomGroup(int group, KeyboardLightHost& host) {
  // Only records the selection in the host and the profile. The key colours are not reloaded.
  host.SelectCustomGroup(group);
  host.SetProfileCustomGroup(group);
}

// Order: select the group, read its colours, show them, write them to the device, then record the
// group in the profile.
void KeyboardLightAnimator::LoadCustomGroup(int group, KeyboardLightHost& host) {
  host.SelectCustomGroup(group);
  std::array<CustomColor, kKeyboardKeyCount> colours{};
  host.ReadCustomColours(group, colours);
  LoadCustomColours(colours);
  DownloadLedColours(host);
  host.SetProfileCustomGroup(group);
}

void KeyboardLightAnimator::ReloadCustomGroup(KeyboardLightHost& host) {
  // Reads the setting under its own lock, so it must be called without `mutex_` held, as
  // `ApplyLighting` does.
  const int group = GetLightSetting().customLightModeGroupIndex;
  std::array<CustomColor, kKeyboardKeyCount> colours{};
  host.ReadCustomColours(group, colours);
  LoadCustomColours(colours);
  host.SelectCustomGroup(group);
  DownloadLedColours(host);
}

void KeyboardLightAnimator::ColourKey(int key, KeyboardLightHost& host) {
  {
    std::lock_guard lock(mutex_);
    // Colouring keys works only under the custom-colours effect, and only for keys within the LED
    // count.
    if (setting_.selectItem != kCustomColoursEffect || key < 0 || key >= main_.LedCount()) return;
    LedColour& e = main_.Leds()[key];
    e.red = setting_.red;
    e.green = setting_.green;
    e.blue = setting_.blue;
  }
  const int group = host.SelectedCustomGroup();
  if (group == -1) return;
  StoreAndSend(host, group);
}

void KeyboardLightAnimator::ColourSelectedKeys(std::span<const int> keys, KeyboardLightHost& host) {
  if (keys.empty()) return;
  // The group is read before the lock is taken, so host calls never run while `mutex_` is held.
  const int group = host.SelectedCustomGroup();
  {
    std::lock_guard lock(mutex_);
    if (setting_.selectItem != kCustomColoursEffect) return;
    for (int key : keys) {
      // Keys outside the LED range are skipped; the rest still change.
      if (key < 0 || key >= main_.LedCount()) continue;
      LedColour& e = main_.Leds()[key];
      e.red = setting_.red;
      e.green = setting_.green;
      e.blue = setting_.blue;
    }
  }
  // Without a group the keys show the colour but nothing keeps it.
  if (group == -1) return;
  StoreAndSend(host, group);
}

// ---- output -----------------------------------------------------------------------

std::size_t KeyboardLightAnimator::CopyLeds(std::span<LedColour> out) const {
  std::lock_guard lock(mutex_);
  const auto leds = main_.Leds();
  // Copies as many LEDs as both spans hold and returns that count.
  const std::size_t n = std::min(out.size(), leds.size());
  std::copy_n(leds.begin(), n, out.begin());
  return n;
}

void KeyboardLightAnimator::CopyLogoLeds(std::span<LedColour, kLogoLedCount> out) const {
  std::lock_guard lock(mutex_);
  std::copy(logo_.begin(), logo_.end(), out.begin());
  // When `rgbDengOffOn` is 1, the first 6 logo LEDs are blanked in the copy only. `logo_` keeps
  // stepping unchanged.
  if (setting_.rgbDengOffOn == 1)
    for (int i = 0; i < 6; ++i) out[i].brightness = 0;
}

void KeyboardLightAnimator::CopyStLeds(std::span<LedColour, kStLedCount> out) const {
  std::lock_guard lock(mutex_);
  std::copy(st_.begin(), st_.end(), out.begin());
}

}  // namespace ostrel
