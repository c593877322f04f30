#pragma once
// What sets one device type apart from another, in one table: every place
// that behaves differently by type reads its row here instead of comparing
// type codes. A new type gets a row; a type the table lacks behaves as the
// fallback row (a page with nothing of its own: effect off, no zones of its
// own, the generic texts).

#include <array>
#include <cstdint>

#include "devicelink/DeviceProtocol.h"

namespace ostrel {

// Which effect codes, enable rules and step tables a type's lighting uses.
enum class LightFamily : std::uint8_t { kNone, kKeyboard, kMouse, kPad, kHub };

// How own effect 1 (the wave) walks the LEDs.
struct WaveShape {
  std::uint8_t wheelOffset;  // multi-colour: wheel positions between two LEDs
  std::uint8_t curveOffset;  // single colour: curve positions between two LEDs
  std::uint8_t phaseDelta;   // single colour: curve positions per step
  std::uint8_t startShift;   // single colour: the first LED's lead on the phase
};

// How own effect 2 (the running ring) groups and turns the LEDs.
enum class RingShape : std::uint8_t {
  kNineGroups,  // every pass, nine groups, the whole ring turns with the direction
  kSevenPairs,  // every second pass, seven pairs over eight places, the leading group keeps its colour
};

inline constexpr WaveShape kCommonWave{7, 7, 1, 1};
inline constexpr WaveShape kHeadsetWave{16, 10, 3, 0};

inline constexpr const char* kKeyboardLightingExitText = "KB灯光线程设定退出";
inline constexpr const char* kOtherLightingExitText = "MS灯光线程设定退出";

// Device type 5 (the hub) has lighting rules but no page of its own yet.
inline constexpr int kDeviceHub = 5;

// The defaults are what a type has when it has nothing of its own.
struct DeviceTypeTraits {
  int deviceType = 0;
  LightFamily lighting = LightFamily::kNone;
  // Lighting zones the page runs (the keyboard has its logo and side strip).
  int lightingZones = 1;
  // The keyboard runs its own effects: its page paints them and streams
  // nothing; the other types get the page's frames.
  bool streamsFrames = true;
  // The keyboard's own animator (key reactions, per-key colours, zones).
  bool keyboardLighting = false;
  // Per-LED modes from the profile's light list override the steps.
  bool perLedModes = false;
  WaveShape wave = kCommonWave;
  RingShape ring = RingShape::kSevenPairs;
  // The keyboard's profile record keeps per-key colours (mode 20) in the
  // LED colour table, and it starts host lighting on request.
  bool perKeyColourTable = false;
  bool hostLightingCommand = false;
  // Usages 0x0402 (profile changed on the device) and the key events
  // 0x05xx / 0x06xx.
  bool keyboardUsages = false;
  unsigned profileRereadDelayMs = 500;
  // The macro list is kept under the brand's file name.
  bool brandMacroFile = false;
  // Reached through the receiver: long time-outs, no stream.
  bool wireless = false;
  // The type its model and page rows carry (the receiver's mouse is a
  // mouse); 0: its own type.
  int modelType = 0;
  // Function kind 4 (system settings) is a page of the function switch;
  // elsewhere it is the key panel's third page.
  bool systemTabOnFunctionSwitch = false;
  // Keys can take DPI and gun-preset functions.
  bool dpiKeyFunctions = true;
  // Leads the lighting synchronisation (its pages go first).
  bool leadsSynchronisation = false;
  const char* lightingExitText = kOtherLightingExitText;
  const char* arrivalText = "添加一个鼠标垫设备";
  const char* removalText = "删除一个鼠标垫设备";

  constexpr int ModelType() const { return modelType != 0 ? modelType : deviceType; }
};

inline constexpr DeviceTypeTraits kFallbackTraits{};

inline constexpr std::array<DeviceTypeTraits, 6> kDeviceTypeTraits{{
    {.deviceType = kDeviceKeyboard,
     .lighting = LightFamily::kKeyboard,
     .lightingZones = 3,
     .streamsFrames = false,
     .keyboardLighting = true,
     .perKeyColourTable = true,
     .hostLightingCommand = true,
     .keyboardUsages = true,
     .profileRereadDelayMs = 100,
     .systemTabOnFunctionSwitch = true,
     .dpiKeyFunctions = false,
     .leadsSynchronisation = true,
     .lightingExitText = kKeyboardLightingExitText,
     .arrivalText = "添加一个键盘设备",
     .removalText = "删除一个键盘设备"},
    {.deviceType = kDeviceMouse,
     .lighting = LightFamily::kMouse,
     .ring = RingShape::kNineGroups,
     .systemTabOnFunctionSwitch = true,
     .arrivalText = "添加一个鼠标设备",
     .removalText = "删除一个鼠标设备"},
    {.deviceType = kDeviceWirelessMouse,
     .lighting = LightFamily::kMouse,
     .ring = RingShape::kNineGroups,
     .wireless = true,
     .modelType = kDeviceMouse,
     .systemTabOnFunctionSwitch = true,
     .arrivalText = "添加一个鼠标设备",
     .removalText = "删除一个鼠标设备"},
    {.deviceType = kDeviceMousePad, .lighting = LightFamily::kPad, .perLedModes = true, .brandMacroFile = true},
    {.deviceType = kDeviceHeadset,
     .lighting = LightFamily::kPad,
     .perLedModes = true,
     .wave = kHeadsetWave,
     .brandMacroFile = true},
    {.deviceType = kDeviceHub, .lighting = LightFamily::kHub},
}};

// The row of a device type; the fallback row for a type the table lacks.
constexpr const DeviceTypeTraits& TraitsOf(int deviceType) {
  for (const auto& row : kDeviceTypeTraits)
    if (row.deviceType == deviceType) return row;
  return kFallbackTraits;
}

}  // namespace ostrel
