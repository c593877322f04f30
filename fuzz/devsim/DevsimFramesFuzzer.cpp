// What the host sends a simulated device: any 64-byte command frame, and any
// report as the headset's LED report, to the firmware of every model.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "devsim/Firmware.h"
#include "devsim/ModelCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* name : {"keyboard", "mouse", "receiver", "mousepad", "headset"}) {
    const ostrel::devsim::ModelInfo* model = ostrel::devsim::ModelCatalogue::Find(name);
    if (model == nullptr) std::abort();
    ostrel::devsim::Firmware firmware(*model);
    // The input as a run of frames, each answered by the same firmware.
    for (std::size_t at = 0; at < size || at == 0; at += 64) {
      ostrel::devsim::Frame frame{};
      for (std::size_t i = 0; i < 64 && at + i < size; ++i) frame[i] = data[at + i];
      const ostrel::devsim::Frame reply = firmware.HandleCommand(frame);
      if (reply[3] != frame[3]) std::abort();  // every reply names its command
      if (size == 0) break;
    }
    firmware.HandleLedReport(std::span<const std::uint8_t>(data, size));
  }
  return 0;
}
