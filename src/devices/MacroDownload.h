#pragma once
// Sending a device's macros into its macro area: every macro of the device
// folder's "macro.config", in macro-number order, packed into one image
// (macros/MacroImage.h) and written with WriteMacroData between BeginConfig
// and EndConfig.
//
// Results: 0 written, or nothing to write (no macros, or the mouse on a
// receiver is out of reach before anything was sent); -1 the device did
// not take the image (a command failed, or the receiver lost the mouse
// during the sequence); k > 0 the image exceeds the area and at least k
// events must go; nothing is written then.
//
// The files are read on the window thread (Prepare); the device part (Send)
// may run on the page's device worker.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "devicelink/DeviceChannel.h"
#include "devicelink/DeviceInfo.h"

namespace ostrel {

class MacroDownload {
 public:
  static constexpr int kUnreachable = -1;

  struct Prepared {
    // 0 with an image to send, 0 without one (nothing to write), -1, or k.
    int result = 0;
    std::vector<std::uint8_t> image;
  };

  // Reads "macro.config" and the macro files of `folder` and builds the
  // image, checked against `areaBytes` (the device's last known area). A
  // macro whose "Guid" is no valid id or whose file is missing or bad is
  // stored without events, so the numbers of the macros after it hold.
  static Prepared Prepare(const std::string& folder, std::size_t areaBytes);

  // The device part. A long time-out channel (mouse on a receiver) asks
  // QueryLink first (down: 0, nothing sent) and again before each of the
  // three writes (down: -1). The device information is read again and the
  // image checked against its area (k when it no longer fits); when that
  // read fails `lastInfo` is used. Not connected: 0, nothing sent.
  static int Send(DeviceChannel& channel, const DeviceInfo& lastInfo, std::span<const std::uint8_t> image);
};

}  // namespace ostrel
