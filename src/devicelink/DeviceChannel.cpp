/*
 * Carries each protocol command as one or more 64-byte frames over a single HidLink. Every command
 * except the lighting stream goes through SendFrame, directly or through Transfer, which cuts a
 * byte range into chunks. SendFrame takes the command or light lock (or none for shooting data),
 * Exchange counts the exchange as busy and pads the frame, and Transact then works under the
 * transport lock: it drains stale reports, writes the frame and reads until the matching reply or
 * the time-out. The lighting stream calls QuickExchange instead, which leaves the busy count
 * alone, so configuration exchanges can make the stream drop chunks. The connected, time-out,
 * block-length and chunk-size settings are atomics shared by every thread using the channel.
 */
#include "devicelink/DeviceChannel.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "devicelink/CommandFrame.h"
#include "platform/os/DebugLog.h"

namespace ostrel {

DeviceChannel::DeviceChannel() = default;

DeviceChannel::~DeviceChannel() {
  // Clearing the flag first makes exchanges that check it after this point return no reply without
  // touching the link; Close then releases any thread blocked in a transfer.
  connected_.store(false);
  link_.Close();
}

bool DeviceChannel::SetBlockLength(std::uint16_t length) {
  if (length > kMaxBlockLength) return false;
  blockLength_.store(length);
  return true;
}

void DeviceChannel::SetChunkSize(std::uint8_t size) {
  // Example: 0 becomes 1 and 200 becomes kMaxPayload, so Transfer always advances by at least one
  // byte and a chunk always fits the payload.
  chunkSize_.store(std::clamp<std::uint8_t>(size, 1, static_cast<std::uint8_t>(kMaxPayload)));
}

bool DeviceChannel::Connect(const std::string& path, bool longTimeout) {
  std::lock_guard<std::recursive_mutex> lock(transportLock_);
  // An already connected channel is left as it is: the link is not opened again and the earlier
  // time-out setting stays.
  if (connected_.load()) return true;
  // When the open fails nothing changes and the channel stays disconnected.
  if (!link_.Open(path, true, true, true, false)) return false;
  // The time-out is stored before the connected flag, so a thread that sees the channel connected
  // also sees its time-out choice.
  longTimeout_.store(longTimeout);
  connected_.store(true);
  return true;
}

void DeviceChannel::Disconnect() {
  // No transport lock: the thread blocked in a transfer holds it, and Close
  // is what releases that thread.
  connected_.store(false);
  link_.Close();
}

int DeviceChannel::DrainStaleReplies() {
  // Whatever waits in the queue now answers no request of ours: a reply that
  // came after its request timed out, a duplicate, a leftover of a fault.
  // Bounded, so a device that floods the link cannot hold the caller here.
  std::array<std::uint8_t, kFrameSize> stale{};
  int drained = 0;
  while (drained < kMaxStaleReplies) {
    std::uint32_t got = 0;
    // Each read uses a zero time-out; the first read that fails ends the drain, and at most
    // kMaxStaleReplies reports are dropped.
    if (!link_.Read(static_cast<std::uint32_t>(stale.size()), stale.data(), 0, &got)) break;
    ++drained;
  }
  return drained;
}

bool DeviceChannel::IsReplyTo(const std::uint8_t* request, const std::uint8_t* reply, std::uint32_t length) {
  // A read too short to reach the high address byte cannot echo the request and never counts as
  // its answer; the four bytes compared are the command id, the length and both address bytes.
  if (length <= kAddressHigh) return false;
  return reply[kCommandByte] == request[kCommandByte] && reply[kLengthByte] == request[kLengthByte] &&
         reply[kAddressLow] == request[kAddressLow] && reply[kAddressHigh] == request[kAddressHigh];
}

int DeviceChannel::Transact(const std::uint8_t* request, std::size_t requestLength, std::uint8_t* reply,
                            std::size_t replyLength, std::uint32_t* bytesRead, std::uint32_t timeoutMs,
                            TransactLog* log) {
  std::array<std::uint8_t, kFrameSize> report{};
  // The request is copied into a zeroed 64-byte report: a longer request is cut to kFrameSize, a
  // shorter one is padded with zeros, and the whole report is always written.
  std::memcpy(report.data(), request, std::min(requestLength, kFrameSize));

  // One request owns the link from the drain to its reply: a frame of
  // another thread written in between would have its reply read here, or
  // take ours.
  std::lock_guard<std::recursive_mutex> lock(transportLock_);
  const int drained = DrainStaleReplies();
  if (log != nullptr) log->drained = drained;
  // A failed write returns before any read, so the log's received bytes stay zero.
  if (!link_.Write(static_cast<std::uint32_t>(report.size()), report.data(), timeoutMs)) {
    return kResultWriteFailed;
  }

  // Replies that answer another request are passed over until the request's
  // own comes or the time-out ends.
  const std::size_t readLength = std::min(replyLength, kFrameSize);
  // The deadline starts once the write is done and covers every read of this request, so
  // passed-over replies use up the same time-out instead of restarting it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool answered = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Cleared before each read so the log and the copied reply never carry bytes of an earlier
    // report.
    received_.fill(0);
    receivedCount_ = 0;
    // The time left is clamped at zero, so a read after the deadline is made with a zero time-out;
    // a failed read ends the loop with no answer.
    if (!link_.Read(static_cast<std::uint32_t>(readLength), received_.data(),
                    static_cast<std::uint32_t>(std::max<std::int64_t>(left.count(), 0)), &receivedCount_)) {
      break;
    }
    answered = IsReplyTo(report.data(), received_.data(), receivedCount_);
    if (answered) break;
    if (log != nullptr) ++log->passedOver;
    // Checked after each passed-over reply, so a link that keeps delivering other requests'
    // replies cannot hold this request past its deadline.
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
  // The log gets the last report read, even when it was not the answer.
  if (log != nullptr) std::memcpy(log->received.data(), received_.data(), received_.size());
  // Without an answer the caller's buffer and byte count are left untouched.
  if (!answered) return kResultNoReply;
  // readLength is at most kFrameSize, the size of received_, so the copy stays inside both
  // buffers; bytesRead gets the count the matching read reported.
  if (readLength > 0) std::memcpy(reply, received_.data(), readLength);
  if (bytesRead != nullptr) *bytesRead = receivedCount_;
  return kResultOk;
}

int DeviceChannel::Exchange(const std::uint8_t* request, std::size_t requestLength, std::uint8_t* reply,
                            std::size_t replyLength, std::uint32_t* bytesRead) {
  // Counted before the connected check and undone at the end, so IsBusy is true for the whole
  // exchange, even one that finds the channel disconnected.
  busy_.fetch_add(1);
  if (bytesRead != nullptr) *bytesRead = 0;
  int result = kResultNoReply;
  if (connected_.load()) {
    std::array<std::uint8_t, kFrameSize> report{};
    std::memcpy(report.data(), request, std::min(requestLength, kFrameSize));
    LogFrame("命令", report.data(), report.size());
    TransactLog log;
    // The padded report is passed on instead of the caller's request, so Transact always writes
    // kFrameSize bytes; the time-out follows the link's long or short setting.
    result = Transact(report.data(), report.size(), reply, replyLength, bytesRead, TimeoutMs(), &log);
    if (log.drained > 0) DebugPrintf("channel: %d stale replies dropped before the request", log.drained);
    if (log.passedOver > 0) DebugPrintf("channel: %d replies to other requests passed over", log.passedOver);
    // After a failed write nothing was read, so no reply frame is logged.
    if (result != kResultWriteFailed) LogFrame("返回", log.received.data(), log.received.size());
  }
  busy_.fetch_sub(1);
  return result;
}

int DeviceChannel::QuickExchange(const std::uint8_t* request, std::size_t requestLength, std::uint8_t* reply,
                                 std::size_t replyLength, std::uint32_t* bytesRead) {
  if (bytesRead != nullptr) *bytesRead = 0;
  // Leaves busy_ alone, so IsBusy reflects only the exchanges that StreamLedFrame gives way to,
  // never the stream's own frames.
  if (!connected_.load()) return kResultNoReply;
  return Transact(request, requestLength, reply, replyLength, bytesRead, kShortTimeoutMs, nullptr);
}

int DeviceChannel::CheckStatus(const std::uint8_t* reply) {
  // Only an answered frame reaches this check; any status byte other than the two failure values
  // counts as success.
  if (reply[kStatusByte] == kStatusFailed) return kResultStatusFailed;
  if (reply[kStatusByte] == kStatusRejected) return kResultStatusRejected;
  return kResultOk;
}

int DeviceChannel::SendFrame(CommandId command, Guard guard, std::uint8_t length, std::uint16_t address,
                             const std::uint8_t* payload, std::uint8_t* reply) {
  CommandFrame frame(command, length, address);
  // Read commands pass a null payload, so only the command, length and address go into the frame.
  if (payload != nullptr) frame.SetPayload(payload, length);
  frame.Seal();

  // Zeroed first, so after a failed exchange the reply holds zeros instead of an older frame.
  std::fill(reply, reply + kFrameSize, 0);
  int result = kResultNoReply;
  // The command or light lock is taken here, before Exchange's transport lock, which keeps the
  // same lock order on every path; kNone takes neither.
  switch (guard) {
    case Guard::kCommand: {
      std::lock_guard<std::recursive_mutex> lock(commandLock_);
      result = Exchange(frame.data(), frame.size(), reply, kFrameSize, nullptr);
      break;
    }
    case Guard::kLight: {
      std::lock_guard<std::recursive_mutex> lock(lightLock_);
      result = Exchange(frame.data(), frame.size(), reply, kFrameSize, nullptr);
      break;
    }
    case Guard::kNone:
      result = Exchange(frame.data(), frame.size(), reply, kFrameSize, nullptr);
      break;
  }
  // Exchange failures are returned unchanged; only an answered frame has its status byte judged.
  if (result != kResultOk) return result;
  return CheckStatus(reply);
}

int DeviceChannel::Transfer(CommandId command, Guard guard, std::size_t total, std::uint32_t base,
                            std::size_t chunk, const std::uint8_t* data, std::uint8_t* out) {
  std::array<std::uint8_t, kFrameSize> reply{};
  for (std::size_t p = 0; p < total; p += chunk) {
    // Example: 34 bytes at base 0 with chunk 16 go as frames of 16, 16 and 2 bytes at addresses 0,
    // 16 and 32; a total of 0 sends nothing and succeeds.
    const std::size_t n = p + chunk < total ? chunk : total - p;
    // Only the low 16 bits of base plus offset fit the address field, so 0x10010 is sent as
    // 0x0010.
    const auto address = static_cast<std::uint16_t>((base + p) & 0xFFFF);
    const int result = SendFrame(command, guard, static_cast<std::uint8_t>(n), address,
                                 data != nullptr ? data + p : nullptr, reply.data());
    if (result != kResultOk) return result;
    // Each reply's payload lands at the same offset in out as the chunk it answers; on a failure
    // out keeps only the chunks read before it.
    if (out != nullptr) std::memcpy(out + p, reply.data() + kPayloadOffset, n);
  }
  return kResultOk;
}

int DeviceChannel::BeginConfig() {
  std::array<std::uint8_t, kFrameSize> reply{};
  return SendFrame(CommandId::kBeginConfig, Guard::kCommand, 0, 0, nullptr, reply.data());
}

int DeviceChannel::EndConfig() {
  // The device needs a moment after the last configuration frame.
  std::this_thread::sleep_for(std::chrono::milliseconds(kEndConfigDelayMs));
  std::array<std::uint8_t, kFrameSize> reply{};
  return SendFrame(CommandId::kEndConfig, Guard::kCommand, 0, 0, nullptr, reply.data());
}

int DeviceChannel::EndConfigAfter(std::chrono::steady_clock::time_point lastFrame) {
  // sleep_until returns at once when lastFrame is already more than kEndConfigDelayMs ago, so 15
  // ms of other work after a 10 ms delay means no wait at all.
  std::this_thread::sleep_until(lastFrame + std::chrono::milliseconds(kEndConfigDelayMs));
  std::array<std::uint8_t, kFrameSize> reply{};
  return SendFrame(CommandId::kEndConfig, Guard::kCommand, 0, 0, nullptr, reply.data());
}

int DeviceChannel::StartHostLighting() {
  std::array<std::uint8_t, kFrameSize> reply{};
  return SendFrame(CommandId::kStartHostLighting, Guard::kCommand, 0, 0, nullptr, reply.data());
}

bool DeviceChannel::QueryLink() {
  std::array<std::uint8_t, kFrameSize> reply{};
  // True only for an answered, accepted frame whose first payload byte is kLinkUp; every failure
  // reads as the link being down.
  return SendFrame(CommandId::kQueryLink, Guard::kCommand, 0, 0, nullptr, reply.data()) == kResultOk &&
         reply[kPayloadOffset] == kLinkUp;
}

int DeviceChannel::ReadDeviceInfo(std::uint8_t* info) {
  std::array<std::uint8_t, kDeviceInfoSize> record{};
  // Reads into a local record, so a transfer that fails part way leaves the caller's info as it
  // was.
  const int result = Transfer(CommandId::kReadDeviceInfo, Guard::kCommand, record.size(), 0, ChunkSize(),
                              nullptr, record.data());
  if (result == kResultOk) std::memcpy(info, record.data(), record.size());
  return result;
}

int DeviceChannel::ReadMemory(std::uint8_t* out, std::size_t length, std::uint16_t address) {
  return Transfer(CommandId::kReadMemory, Guard::kCommand, length, address, ChunkSize(), nullptr, out);
}

int DeviceChannel::WriteMemory(const std::uint8_t* data, std::size_t length, std::uint16_t address) {
  return Transfer(CommandId::kWriteMemory, Guard::kCommand, length, address, ChunkSize(), data, nullptr);
}

int DeviceChannel::ReadKeyMap(std::uint8_t* out) {
  return Transfer(CommandId::kReadKeyMap, Guard::kCommand, BlockLength(), 0, ChunkSize(), nullptr, out);
}

int DeviceChannel::WriteKeyMap(const std::uint8_t* data, int blockIndex) {
  // Only block 0 is accepted, so base is always 0 here; any other index fails before a frame is
  // sent.
  if (blockIndex != 0) return kResultBadBlockIndex;
  const auto base = static_cast<std::uint32_t>(blockIndex) * kKeyMapBlockStride;
  return Transfer(CommandId::kWriteKeyMap, Guard::kCommand, BlockLength(), base, ChunkSize(), data, nullptr);
}

int DeviceChannel::ReadKeyAttributes(std::uint8_t* out) {
  // Example: a 270-byte block (90 keys of 3 bytes) reads 90 attribute bytes; the division
  // truncates, so a 512-byte block gives 170.
  return Transfer(CommandId::kReadKeyAttributes, Guard::kCommand, BlockLength() / kBytesPerKey, 0,
                  ChunkSize(), nullptr, out);
}

int DeviceChannel::ReadLedColours(std::uint8_t* out, std::size_t length, std::uint32_t bank,
                                  std::uint32_t bankSize) {
  // The start address is bank times bankSize, cut to 16 bits by Transfer.
  return Transfer(CommandId::kReadLedColours, Guard::kCommand, length, bank * bankSize, ChunkSize(), nullptr,
                  out);
}

int DeviceChannel::WriteLedColours(const std::uint8_t* data, std::size_t length, std::uint32_t bank,
                                   std::uint32_t bankSize) {
  // The light lock is taken per frame, so colour frames wait only on stream chunks and not on
  // command-lock frames; the transport lock still orders every frame on the link.
  return Transfer(CommandId::kWriteLedColours, Guard::kLight, length, bank * bankSize, ChunkSize(), data,
                  nullptr);
}

int DeviceChannel::StreamLedFrame(const std::uint8_t* data, std::size_t length) {
  // chunk is at least 1 after SetChunkSize's clamp, so the loop always advances; each chunk's
  // address is its byte offset in the frame.
  const std::size_t chunk = ChunkSize();
  std::array<std::uint8_t, kFrameSize> reply{};
  for (std::size_t p = 0; p < length; p += chunk) {
    const std::size_t n = p + chunk < length ? chunk : length - p;
    // A configuration exchange is running: the next animation step will
    // bring a fresh frame anyway.
    if (IsBusy()) {
      OutputDebugString("放弃灯光数据");
      // A skipped chunk is not retried and still leaves the call returning kResultOk.
      continue;
    }
    // Over a wireless receiver the stream would crowd out configuration.
    if (HasLongTimeout()) continue;

    CommandFrame frame(CommandId::kStreamLedFrame, static_cast<std::uint8_t>(n),
                       static_cast<std::uint16_t>(p & 0xFFFF));
    frame.SetPayload(data + p, n);
    frame.Seal();
    int result;
    {
      // The light lock covers one chunk only, so configuration frames can take the link between
      // chunks.
      std::lock_guard<std::recursive_mutex> lock(lightLock_);
      result = QuickExchange(frame.data(), frame.size(), reply.data(), reply.size(), nullptr);
    }
    if (result != kResultOk) return result;
    result = CheckStatus(reply.data());
    if (result != kResultOk) return result;
  }
  return kResultOk;
}

int DeviceChannel::WriteMacroData(const std::uint8_t* data, std::size_t length) {
  return Transfer(CommandId::kWriteMacroData, Guard::kCommand, length, 0, ChunkSize(), data, nullptr);
}

int DeviceChannel::WriteShootData(const std::uint8_t* data, std::size_t length) {
  // Uses full kMaxPayload chunks whatever ChunkSize says, and no guard lock.
  return Transfer(CommandId::kWriteShootData, Guard::kNone, length, 0, kMaxPayload, data, nullptr);
}

int DeviceChannel::ReadPowerStatus(std::uint8_t* out, std::size_t length, std::uint16_t address) {
  // A single frame: a length above kMaxPayload is cut to it, and only those n payload bytes are
  // copied out, and only on success.
  const std::size_t n = std::min(length, kMaxPayload);
  std::array<std::uint8_t, kFrameSize> reply{};
  const int result = SendFrame(CommandId::kReadPowerStatus, Guard::kCommand, static_cast<std::uint8_t>(n),
                               address, nullptr, reply.data());
  if (result == kResultOk && n > 0) std::memcpy(out, reply.data() + kPayloadOffset, n);
  return result;
}

}  // namespace ostrel
