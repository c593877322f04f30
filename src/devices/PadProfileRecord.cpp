/*
 * Keeps the pad and headset profile record in host form. TakeRead loads the device bytes and flips
 * the speed byte, TakeLighting overwrites only the lighting fields, and DeviceBytes flips the
 * speed back for sending.
 */
#include "devices/PadProfileRecord.h"

#include <algorithm>

namespace ostrel {

bool PadProfileRecord::TakeRead(std::uint8_t profile, std::span<const std::uint8_t> read) {
  if (read.size() < kSize) return false;
  previous_ = bytes_;
  std::copy_n(read.begin(), kSize, bytes_.begin());
  bytes_[kProfileByte] = profile;
  // Turning twice gives the device's byte back, whatever it held.
  bytes_[kSpeedByte] = static_cast<std::uint8_t>(kSpeedBase - bytes_[kSpeedByte]);
  read_ = true;
  return true;
}

void PadProfileRecord::TakeLighting(const LightSetting& light) {
  bytes_[kModeByte] = light.selectItem;
  bytes_[kBrightnessByte] = light.light;
  bytes_[kSpeedByte] = light.speed;
  bytes_[kMultiColourByte] = light.multiColor;
  bytes_[kRedByte] = light.red;
  bytes_[kGreenByte] = light.green;
  bytes_[kBlueByte] = light.blue;
}

PadProfileRecord::Bytes PadProfileRecord::DeviceBytes() const {
  Bytes out = bytes_;
  // Example: the device sends speed 1, the host holds 3, and this sends 1 again.
  out[kSpeedByte] = static_cast<std::uint8_t>(kSpeedBase - out[kSpeedByte]);
  return out;
}

}  // namespace ostrel
