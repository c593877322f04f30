/*
 * Runs the multi-frame sequences for one device type on a DeviceChannel and keeps what they read:
 * the device information, the key map and key attributes, the current profile record, per-key
 * colours and power status. Later sequences depend on that cached state: the block-length step and
 * the colour read size use the cached device info, and WriteKeyMap needs a key map that ReadDevice
 * read earlier. On a long-timeout link LinkUp spends one QueryLink frame before each step, and a
 * down link ends the sequence with no reply. Most sequences stop at their first failing step;
 * WriteImage runs its steps through and reports the first failure.
 */
#include "devicelink/DeviceOperations.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "devicelink/DeviceTypeTraits.h"

namespace ostrel {

namespace {

// Sleeps the calling thread for kLightFailurePauseMs; both lighting writes call it after any
// failure.
void PauseAfterLightFailure() {
  std::this_thread::sleep_for(std::chrono::milliseconds(kLightFailurePauseMs));
}

}  // namespace

DeviceOperations::DeviceOperations(DeviceChannel& channel, int deviceType)
    : channel_(channel), deviceType_(deviceType) {}

// On a short-timeout link no frame is sent and the link counts as up; otherwise each call costs
// one QueryLink exchange.
bool DeviceOperations::LinkUp() { return !channel_.HasLongTimeout() || channel_.QueryLink(); }

int DeviceOperations::ReadDevice() {
  // Device types without a read sequence read nothing and report no reply.
  const ReadDeviceSequence* sequence = FindReadDeviceSequence(deviceType_);
  if (sequence == nullptr) return kResultNoReply;

  for (std::size_t i = 0; i < sequence->stepCount; ++i) {
    const ReadStep step = sequence->steps[i];
    if (step == ReadStep::kSetBlockLength) {
      // More keys than one block holds: the key map cannot be read.
      if (!channel_.SetBlockLength(static_cast<std::uint16_t>(info_.KeyMapLength()))) return kResultNoReply;
      // This step sends no frame, so it skips the link check below.
      continue;
    }
    if (!LinkUp()) return kResultNoReply;
    int result = kResultNoReply;
    switch (step) {
      case ReadStep::kBeginConfig:
        result = channel_.BeginConfig();
        break;
      case ReadStep::kReadDeviceInfo: {
        DeviceInfo info;
        result = channel_.ReadDeviceInfo(info.Bytes().data());
        // Each step's result is stored only on success, so a failed step leaves the earlier cached
        // values in place.
        if (result == kResultOk) info_ = info;
        break;
      }
      case ReadStep::kReadKeyMap: {
        std::array<std::uint8_t, kMaxBlockLength> keyMap{};
        result = channel_.ReadKeyMap(keyMap.data());
        if (result == kResultOk) {
          keyMap_ = keyMap;
          // keyMapLength_ records the block length this read used, and keyMapRead_ lets
          // WriteKeyMap go ahead later.
          keyMapLength_ = channel_.BlockLength();
          keyMapRead_ = true;
        }
        break;
      }
      case ReadStep::kReadKeyAttributes: {
        std::array<std::uint8_t, kMaxBlockLength / kBytesPerKey> attributes{};
        result = channel_.ReadKeyAttributes(attributes.data());
        if (result == kResultOk) {
          keyAttributes_ = attributes;
          keyAttributeCount_ = channel_.BlockLength() / kBytesPerKey;
        }
        break;
      }
      case ReadStep::kEndConfig:
        result = channel_.EndConfig();
        break;
      case ReadStep::kSetBlockLength:
        break;
    }
    if (result != kResultOk) return result;
  }
  return kResultOk;
}

int DeviceOperations::ReadCurrentProfile() {
  // Cleared on every call, even one that then fails on a disconnected channel or an unknown type.
  channel_.SetPaused(false);
  if (!channel_.IsConnected()) return kResultNoReply;
  const auto layout = FindProfileMemory(deviceType_);
  if (!layout) return kResultNoReply;

  if (!LinkUp()) return kResultNoReply;
  std::uint8_t index = 0;
  // The current profile index is read first, and it then selects the record address.
  int result = channel_.ReadMemory(&index, kCurrentProfileLength, kCurrentProfileAddress);
  if (result != kResultOk) return result;
  profileIndex_ = index;

  if (!LinkUp()) return kResultNoReply;
  std::array<std::uint8_t, kMaxProfileRecord> record{};
  // Example: index 2 with a read stride of 128 reads at address 256; the product is cut to 16
  // bits.
  const auto address = static_cast<std::uint16_t>(index * layout->readStride);
  result = channel_.ReadMemory(record.data(), layout->readLength, address);
  if (result != kResultOk) return result;
  profileRecord_ = record;
  profileRecordLength_ = layout->readLength;

  // The colour table is read only for types whose traits have one, and only when the record's
  // keyboard mode byte selects per-key colours.
  if (TraitsOf(deviceType_).perKeyColourTable && record[kKeyboardModeByte] == kPerKeyColourMode) {
    if (!LinkUp()) return kResultNoReply;
    // Capped to the colour buffer: 90 keys read 270 bytes from bank 0.
    const std::size_t length =
        std::min<std::size_t>(static_cast<std::size_t>(info_.KeyMapLength()), ledColours_.size());
    std::array<std::uint8_t, kLedBankSize> colours{};
    result = channel_.ReadLedColours(colours.data(), length, 0, kLedBankSize);
    if (result != kResultOk) return result;
    ledColours_ = colours;
    ledColourLength_ = length;
  }
  return kResultOk;
}

int DeviceOperations::RefreshDeviceInfo() {
  if (!LinkUp()) return kResultNoReply;
  DeviceInfo info;
  const int result = channel_.ReadDeviceInfo(info.Bytes().data());
  if (result == kResultOk) info_ = info;
  return result;
}

int DeviceOperations::WriteKeyMap(std::span<const std::uint8_t> keyMap) {
  // Refreshes the device info first, which also checks the link.
  int result = RefreshDeviceInfo();
  if (result != kResultOk) return result;
  // Without a key map read from this device there is no block to start
  // from, and the default block length would overwrite slots it lacks.
  if (!keyMapRead_) return kResultNoReply;

  // The cached block is the base and the caller's bytes overlay its front, so slots past the
  // caller's span keep what the device sent; a longer span is cut to the block.
  std::array<std::uint8_t, kMaxBlockLength> block = keyMap_;
  std::memcpy(block.data(), keyMap.data(), std::min(keyMap.size(), block.size()));

  if (!LinkUp()) return kResultNoReply;
  if ((result = channel_.BeginConfig()) != kResultOk) return result;
  if (!LinkUp()) return kResultNoReply;
  if ((result = channel_.WriteKeyMap(block.data(), 0)) != kResultOk) return result;
  // The cache follows the device as soon as the write succeeds, even if EndConfig then fails.
  keyMap_ = block;
  keyMapLength_ = channel_.BlockLength();
  if (!LinkUp()) return kResultNoReply;
  return channel_.EndConfig();
}

int DeviceOperations::WriteProfileRecord(int profile, std::span<const std::uint8_t> record) {
  return WriteProfileRecord(profile, record, {});
}

int DeviceOperations::WriteProfileRecord(int profile, std::span<const std::uint8_t> record,
                                         const std::function<void()>& whileSettling) {
  bool settled = false;
  auto settle = [&] {
    // whileSettling runs at most once: after the memory write, or on the way out of any earlier
    // exit.
    if (!settled && whileSettling) whileSettling();
    settled = true;
  };
  // Whatever ends the sequence, the caller's work is done once.
  auto finish = [&](int result) {
    settle();
    return result;
  };

  const auto layout = FindProfileMemory(deviceType_);
  if (!layout || !channel_.IsConnected()) return finish(kResultNoReply);

  std::array<std::uint8_t, kMaxProfileRecord> bytes{};
  // The record is cut to the layout's write length, or zero-padded up to it.
  std::memcpy(bytes.data(), record.data(), std::min<std::size_t>(record.size(), layout->writeLength));
  // The address is profile times the write stride, cut to 16 bits.
  const auto address = static_cast<std::uint16_t>(profile * layout->writeStride);

  int result;
  if (!LinkUp()) return finish(kResultNoReply);
  if ((result = channel_.BeginConfig()) != kResultOk) return finish(result);
  if (!LinkUp()) return finish(kResultNoReply);
  if ((result = channel_.WriteMemory(bytes.data(), layout->writeLength, address)) != kResultOk)
    return finish(result);
  // Taken before the caller's work, so that work counts toward the delay EndConfigAfter waits out.
  auto lastFrame = std::chrono::steady_clock::now();
  settle();
  // On a long-timeout link the QueryLink exchange is itself a frame, so the delay restarts after
  // it.
  if (channel_.HasLongTimeout()) {
    if (!LinkUp()) return kResultNoReply;
    lastFrame = std::chrono::steady_clock::now();
  }
  return channel_.EndConfigAfter(lastFrame);
}

int DeviceOperations::WriteImage(std::span<const std::uint8_t> image, bool shooting) {
  if (!channel_.IsConnected()) return kResultNoReply;
  // All three steps run even when one fails, and the first failing code is returned; only a down
  // link ends the sequence early, so EndConfig still follows a failed write.
  int first = kResultOk;
  auto note = [&first](int result) {
    if (first == kResultOk) first = result;
  };
  if (!LinkUp()) return kResultNoReply;
  note(channel_.BeginConfig());
  if (!LinkUp()) return kResultNoReply;
  note(shooting ? channel_.WriteShootData(image.data(), image.size())
                : channel_.WriteMacroData(image.data(), image.size()));
  if (!LinkUp()) return kResultNoReply;
  note(channel_.EndConfig());
  return first;
}

int DeviceOperations::WriteMacros(std::span<const std::uint8_t> image) { return WriteImage(image, false); }

int DeviceOperations::WriteShootingData(std::span<const std::uint8_t> image) {
  return WriteImage(image, true);
}

int DeviceOperations::WritePerKeyColours(std::span<const std::uint8_t, kLedBankSize> colours) {
  int result = kResultNoReply;
  if (LinkUp()) result = channel_.WriteLedColours(colours.data(), colours.size(), 0, kLedBankSize);
  // The pause follows any failure, a down link included, and holds the calling thread.
  if (result != kResultOk) PauseAfterLightFailure();
  return result;
}

int DeviceOperations::PushPreviewFrame(std::span<const std::uint8_t> frame) {
  // No QueryLink here: the stream sends nothing over a wireless receiver.
  const int result = channel_.StreamLedFrame(frame.data(), frame.size());
  // Skipped stream chunks count as success, so only a chunk that was sent and failed brings the
  // pause.
  if (result != kResultOk) PauseAfterLightFailure();
  return result;
}

int DeviceOperations::ReadPowerStatus() {
  if (!LinkUp()) return kResultNoReply;
  std::array<std::uint8_t, kPowerStatusSize> status{};
  const int result = channel_.ReadPowerStatus(status.data(), status.size(), kPowerStatusAddress);
  if (result != kResultOk) return result;
  // The device's byte at kPowerWirelessByte is replaced with 1 on a long-timeout link and 0
  // otherwise; the status is cached only on success.
  status[kPowerWirelessByte] = channel_.HasLongTimeout() ? 1 : 0;
  powerStatus_ = status;
  return kResultOk;
}

int DeviceOperations::StartHostLighting() {
  // Types whose traits lack the command succeed without sending a frame.
  if (!TraitsOf(deviceType_).hostLightingCommand) return kResultOk;
  if (!LinkUp()) return kResultNoReply;
  return channel_.StartHostLighting();
}

}  // namespace ostrel
