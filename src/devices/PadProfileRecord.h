#pragma once
// The onboard profile record of the mouse pad and the headset as their pages
// keep it, 21 bytes: 0 profile number, 1 lighting mode, 2 brightness, 3 speed
// (the device keeps 4 - speed), 4 direction, 5 multicolour flag, 6-8 red,
// green, blue, 9-20 the device's own. Bytes 4 and 9-20 go back to the device
// exactly as they were read; the host changes only the lighting bytes.

#include <array>
#include <cstdint>
#include <span>

#include "profiles/LightSetting.h"

namespace ostrel {

class PadProfileRecord {
 public:
  static constexpr std::size_t kSize = 21;
  static constexpr std::size_t kProfileByte = 0;
  static constexpr std::size_t kModeByte = 1;
  static constexpr std::size_t kBrightnessByte = 2;
  static constexpr std::size_t kSpeedByte = 3;
  static constexpr std::size_t kDirectionByte = 4;
  static constexpr std::size_t kMultiColourByte = 5;
  static constexpr std::size_t kRedByte = 6;
  static constexpr std::size_t kGreenByte = 7;
  static constexpr std::size_t kBlueByte = 8;
  // Device speed = kSpeedBase - host speed, both ways.
  static constexpr std::uint8_t kSpeedBase = 4;
  using Bytes = std::array<std::uint8_t, kSize>;

  // What the device answered for its current profile `profile` (the first
  // 21 bytes of the read): the record becomes it, the earlier one is kept
  // as the previous record. A shorter read changes nothing (false).
  bool TakeRead(std::uint8_t profile, std::span<const std::uint8_t> read);
  // The lighting bytes from a lighting record (mode, brightness, speed,
  // multicolour, colour); the others stay.
  void TakeLighting(const LightSetting& light);
  // The 21 bytes as the device takes them (speed turned back).
  Bytes DeviceBytes() const;

  // The host's view (speed as the host counts it).
  const Bytes& HostBytes() const { return bytes_; }
  const Bytes& Previous() const { return previous_; }
  // Whether the device's own bytes are known (a read came in).
  bool IsRead() const { return read_; }

 private:
  Bytes bytes_{};
  Bytes previous_{};
  bool read_ = false;
};

}  // namespace ostrel
