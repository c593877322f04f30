// The page-operation sequences against the device simulator over real
// virtual HID sockets: every frame checked byte for byte, and the
// simulator's fault modes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "VendorInterface.h"
#include "devicelink/DeviceChannel.h"
#include "devicelink/DeviceOperations.h"
#include "devsim/Simulator.h"

namespace ostrel::test {
namespace {

using devsim::FaultSettings;
using devsim::MemoryArea;
using devsim::SimulatedDevice;
using devsim::Simulator;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// One frame a test expects the device to receive: its command id, its payload-length byte and its
// 16-bit address.
struct PlannedFrame {
  std::uint8_t id;
  int length;
  int address;
};

// Commands of a sequence with their total lengths, cut into the frames the
// protocol prescribes (56 bytes each, increasing addresses).
std::vector<PlannedFrame> Plan(std::initializer_list<std::pair<std::uint8_t, int>> commands, int base = 0) {
  std::vector<PlannedFrame> frames;
  for (const auto& [id, total] : commands) {
    // A zero-length command still sends one frame, with length 0 and address 0; the loop below
    // would add nothing for it. A nonzero total is split into 56-byte pieces. For {7, 378}, that
    // is six frames of 56 at base+0 to base+280 and a last frame of 42 at base+336.
    if (total == 0) frames.push_back({id, 0, 0});
    for (int p = 0; p < total; p += 56) frames.push_back({id, std::min(56, total - p), base + p});
  }
  return frames;
}

// Adds bytes 3 to 63 (id, length, address, spare byte and payload) and keeps the low 16 bits.
// ExpectFrames compares this against the little-endian field in bytes 1 and 2.
int Sum(const devsim::Frame& frame) {
  int sum = 0;
  for (std::size_t i = 3; i < 64; ++i) sum += frame[i];
  return sum & 0xFFFF;
}

void ExpectFrames(const std::vector<devsim::Frame>& sent, const std::vector<PlannedFrame>& plan) {
  // The ASSERT makes ExpectFrames return before indexing plan out of range when the counts differ.
  ASSERT_EQ(sent.size(), plan.size());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const auto& f = sent[i];
    // Byte 0 is the report id, and every command frame must carry 4.
    EXPECT_EQ(f[0], 4);
    EXPECT_EQ(f[1] | (f[2] << 8), Sum(f));
    EXPECT_EQ(f[3], plan[i].id);
    EXPECT_EQ(f[4], plan[i].length);
    EXPECT_EQ(f[5] | (f[6] << 8), plan[i].address);
    EXPECT_EQ(f[7], 0);
    // Reads and control frames carry no payload.
    for (std::size_t k = 8; k < 64; ++k) ASSERT_EQ(f[k], 0) << "byte " << k;
  }
}

// Each test gets its own simulator with one plugged device, a channel to that device, and a
// DeviceOperations built on that channel.
class SimFixture : public ::testing::Test {
 protected:
  // Plugs the model with no USB delay and connects a channel to it.
  SimulatedDevice* Connect(const char* model, std::uint16_t usagePage = 0xFF1C) {
    devsim::DeviceOptions options;
    // A zero USB interval keeps the timing tests' bounds well clear of device pacing.
    options.usbInterval = std::chrono::microseconds(0);
    device_ = simulator_.Plug(model, options);
    // Returns nullptr for a model Plug refuses, for a missing interface or for a failed connect.
    // Tests must ASSERT on the result before touching operations_, which is only created on
    // success.
    if (device_ == nullptr) return nullptr;
    const auto& info = device_->Model();
    // Finds the vendor HID interface by vendor id, product id and usage page. The headset case
    // passes 0x000C instead of the default.
    const std::string path = FindVendorInterface(info.vendorId, info.productId, usagePage);
    // The channel's second argument is true only for wireless-mouse models.
    if (path.empty() || !channel_.Connect(path, info.deviceType == kDeviceWirelessMouse)) return nullptr;
    operations_ = std::make_unique<DeviceOperations>(channel_, info.deviceType);
    return device_;
  }
  // Members are destroyed in reverse order. operations_ goes before the channel it was built on,
  // and the simulator goes last.
  void TearDown() override { channel_.Disconnect(); }

  // Reads the simulated memory directly rather than through the channel, so it is the reference
  // the tests compare against.
  Bytes Contents(MemoryArea area) { return device_->State().Contents(area); }

  Simulator simulator_;
  SimulatedDevice* device_ = nullptr;
  DeviceChannel channel_;
  std::unique_ptr<DeviceOperations> operations_;
};

using DeviceOperationsSimTest = SimFixture;

struct SimReadCase {
  const char* name;
  const char* model;
  std::vector<PlannedFrame> frames;
  // PrintTo and the instantiation's name generator both use name, so failures and test ids show
  // the model.
  friend void PrintTo(const SimReadCase& c, std::ostream* os) { *os << c.name; }
};

class DeviceOperationsSimReadTest : public SimFixture, public ::testing::WithParamInterface<SimReadCase> {};

TEST_P(DeviceOperationsSimReadTest, ReadDeviceFrameForFrame) {
  ASSERT_NE(Connect(GetParam().model), nullptr);
  // ReadDevice returns 1 on success. The whole frame log is then compared with the case's plan.
  ASSERT_EQ(operations_->ReadDevice(), 1);
  ExpectFrames(device_->Log().CommandFrames(), GetParam().frames);

  const auto& info = operations_->Info().Bytes();
  EXPECT_EQ(Bytes(info.begin(), info.end()), Contents(MemoryArea::kDeviceInfo));
  EXPECT_EQ(operations_->Info().KeyCount(), device_->Model().keyCount);
  const auto keyMap = operations_->KeyMap();
  // The key map is compared only when ReadDevice produced one. Key attributes are compared only
  // for keyboards.
  if (!keyMap.empty()) {
    EXPECT_EQ(Bytes(keyMap.begin(), keyMap.end()), Contents(MemoryArea::kKeyMap));
  }
  if (device_->Model().deviceType == kDeviceKeyboard) {
    const auto attributes = operations_->KeyAttributes();
    EXPECT_EQ(Bytes(attributes.begin(), attributes.end()), Contents(MemoryArea::kKeyAttributes));
  }
  // A successful read must leave the device's config mode closed.
  EXPECT_FALSE(device_->State().ConfigOpen());
}

// The receiver prefixes every frame of the mouse sequence with a 0xAA frame of length 0 and
// address 0. That makes 8 frames for the 4 planned ones.
const std::vector<PlannedFrame> kReceiverRead = [] {
  std::vector<PlannedFrame> frames;
  for (const auto& f : Plan({{1, 0}, {3, 34}, {7, 30}, {2, 0}})) {
    frames.push_back({0xAA, 0, 0});
    frames.push_back(f);
  }
  return frames;
}();

// The keyboard's sequence splits {7, 378} into 7 frames and {27, 126} into 3 (56, 56 and 14
// bytes). The mouse pad has neither.
INSTANTIATE_TEST_SUITE_P(
    DeviceOperationsSimModels, DeviceOperationsSimReadTest,
    ::testing::Values(SimReadCase{"Mouse", "mouse", Plan({{1, 0}, {3, 34}, {7, 30}, {2, 0}})},
                      SimReadCase{"Keyboard", "keyboard",
                                  Plan({{1, 0}, {3, 34}, {7, 378}, {27, 126}, {2, 0}})},
                      SimReadCase{"MousePad", "mousepad", Plan({{1, 0}, {3, 34}, {2, 0}})},
                      SimReadCase{"Receiver", "receiver", kReceiverRead}),
    [](const auto& info) { return std::string(info.param.name); });

struct SimProfileCase {
  const char* name;
  const char* model;
  std::uint16_t usagePage;
  // stride is the distance between profile records in kMemory, and length is the bytes of one
  // record. Profile 2 therefore sits at 256 for the mouse and at 92 for the keyboard.
  int stride;
  int length;
  friend void PrintTo(const SimProfileCase& c, std::ostream* os) { *os << c.name; }
};

class DeviceOperationsSimProfileTest : public SimFixture,
                                       public ::testing::WithParamInterface<SimProfileCase> {};

TEST_P(DeviceOperationsSimProfileTest, ReadsTheRecordTheDeviceHolds) {
  const auto& c = GetParam();
  ASSERT_NE(Connect(c.model, c.usagePage), nullptr);
  // Profile 2 is selected on the device, so a correct read must report index 2 and fetch from
  // 2*stride.
  ASSERT_TRUE(device_->State().SetCurrentProfile(2));
  ASSERT_EQ(operations_->ReadCurrentProfile(), 1);
  EXPECT_EQ(operations_->ProfileIndex(), 2);
  const auto record = operations_->ProfileRecord();
  EXPECT_EQ(Bytes(record.begin(), record.end()),
            device_->State().Read(MemoryArea::kMemory, 2 * c.stride, c.length));
  // The expected frames are one 1-byte command-5 frame at address 0, then the record read at
  // 2*stride. For the mouse that is 56 bytes at 256 and 15 at 312.
  auto plan = Plan({{5, 1}});
  for (const auto& f : Plan({{5, c.length}}, 2 * c.stride)) plan.push_back(f);
  auto sent = device_->Log().CommandFrames();
  // Dropping the receiver's 0xAA frames lets one plan fit every model.
  std::erase_if(sent, [](const auto& f) { return f[3] == 0xAA; });
  ExpectFrames(sent, plan);
}

INSTANTIATE_TEST_SUITE_P(DeviceOperationsSimModels, DeviceOperationsSimProfileTest,
                         ::testing::Values(SimProfileCase{"Mouse", "mouse", 0xFF1C, 128, 71},
                                           SimProfileCase{"Receiver", "receiver", 0xFF1C, 128, 71},
                                           SimProfileCase{"Keyboard", "keyboard", 0xFF1C, 46, 46},
                                           SimProfileCase{"MousePad", "mousepad", 0xFF1C, 46, 46},
                                           SimProfileCase{"Headset", "headset", 0x000C, 46, 46}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceOperationsSimTest, WritesReachTheDevice) {
  ASSERT_NE(Connect("keyboard"), nullptr);
  ASSERT_EQ(operations_->ReadDevice(), 1);

  Bytes record(46);
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i + 1);
  // The keyboard's stride is 46, so profile 1's record must land at memory offset 46.
  ASSERT_EQ(operations_->WriteProfileRecord(1, record), 1);
  EXPECT_EQ(device_->State().Read(MemoryArea::kMemory, 46, 46), record);

  Bytes keyMap(Contents(MemoryArea::kKeyMap));
  // The comma operator makes these three separate assignments to the first entry's bytes.
  keyMap[0] = 0x20, keyMap[1] = 0, keyMap[2] = 0x04;
  ASSERT_EQ(operations_->WriteKeyMap(keyMap), 1);
  EXPECT_EQ(Contents(MemoryArea::kKeyMap), keyMap);

  std::array<std::uint8_t, 512> colours{};
  // i * 3 wraps within uint8_t, so all 512 bytes are checked with a varied pattern.
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<std::uint8_t>(i * 3);
  ASSERT_EQ(operations_->WritePerKeyColours(colours), 1);
  EXPECT_EQ(Contents(MemoryArea::kLedBank), Bytes(colours.begin(), colours.end()));

  const Bytes macros(300, 0x5A);
  ASSERT_EQ(operations_->WriteMacros(macros), 1);
  EXPECT_EQ(device_->State().Read(MemoryArea::kMacro, 0, 300), macros);
  EXPECT_EQ(operations_->StartHostLighting(), 1);
  // Exactly one host-lighting start must be counted, and config must be closed after all the
  // writes.
  EXPECT_EQ(device_->State().HostLightingStarts(), 1u);
  EXPECT_FALSE(device_->State().ConfigOpen());
}

TEST_F(DeviceOperationsSimTest, StaleRepliesAreSkipped) {
  ASSERT_NE(Connect("keyboard"), nullptr);
  FaultSettings faults;
  // The device sends a reply with another command id before the real one. The read must skip it
  // and still return the right key map.
  faults.otherIdFirst = true;
  device_->SetFaults(faults);
  ASSERT_EQ(operations_->ReadDevice(), 1);
  const auto keyMap = operations_->KeyMap();
  EXPECT_EQ(Bytes(keyMap.begin(), keyMap.end()), Contents(MemoryArea::kKeyMap));
}

TEST_F(DeviceOperationsSimTest, GarbageBeforeTheReply) {
  ASSERT_NE(Connect("mouse"), nullptr);
  // Garbage with another id, then a report too short to carry one: each
  // costs the exchange its one extra read.
  Bytes garbage(64);
  // Fills every byte with a varied pattern. Byte 0 is then set to the vendor report id and byte 3
  // to an id that matches no request.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
  garbage[0] = 4;
  garbage[3] = 0x99;
  ASSERT_TRUE(device_->SendInputReport(garbage));
  // BeginConfig must still succeed with the garbage queued ahead of its reply.
  ASSERT_EQ(channel_.BeginConfig(), 1);

  ASSERT_TRUE(device_->SendInputReport({4, 0x01}));
  ASSERT_EQ(channel_.BeginConfig(), 1);

  // An oversized report and a stale one ahead of a request: dropped before
  // it goes out, or passed over after; never taken as the answer.
  Bytes oversized(200, 0x33);
  oversized[0] = 4;
  ASSERT_TRUE(device_->SendInputReport(oversized));
  ASSERT_TRUE(device_->SendInputReport(garbage));
  // 34 bytes is the device-info length used in the read plans. Only the first 34 bytes of the info
  // area are compared.
  std::array<std::uint8_t, 34> info{};
  EXPECT_EQ(channel_.ReadDeviceInfo(info.data()), 1);
  const Bytes record = device_->State().Contents(MemoryArea::kDeviceInfo);
  EXPECT_EQ(Bytes(info.begin(), info.end()), Bytes(record.begin(), record.begin() + 34));
  EXPECT_EQ(channel_.EndConfig(), 1);
  EXPECT_FALSE(device_->State().ConfigOpen());
}

// Lets a case build its FaultSettings inline. A captureless lambda converts to this function
// pointer.
FaultSettings Faults(void (*set)(FaultSettings&)) {
  FaultSettings faults;
  set(faults);
  return faults;
}

// Stale replies that carry the request's own command id (a reply to an
// earlier frame of the same transfer, a duplicate) must never pass for the
// answer: a read would return another address's bytes as success.
TEST_F(DeviceOperationsSimTest, StaleRepliesOfTheSameCommandNeverPassForTheAnswer) {
  ASSERT_NE(Connect("mouse"), nullptr);
  Bytes memory(512);
  // i * 7 alone repeats every 256 bytes, because 256 * 7 is a multiple of 256. The i / 256 term
  // makes offsets 256 apart differ by 1, so a reply from the wrong address is visible.
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  device_->State().Write(MemoryArea::kMemory, 0, memory);
  const FaultSettings cases[] = {
      Faults([](FaultSettings& f) { f.otherAddressFirst = true; }),
      Faults([](FaultSettings& f) { f.duplicateReplies = true; }),
      Faults([](FaultSettings& f) {
        f.otherIdFirst = true;
        f.otherAddressFirst = true;
        f.duplicateReplies = true;
      }),
  };
  for (const FaultSettings& faults : cases) {
    SCOPED_TRACE(std::string(faults.otherIdFirst ? "other id, " : "") +
                 (faults.otherAddressFirst ? "other address, " : "") + (faults.duplicateReplies ? "twice" : ""));
    device_->SetFaults(faults);
    // Each round reads 300 bytes at 100, which is five 56-byte frames and one 20-byte frame. That
    // gives the faults several same-command frames to confuse.
    for (int round = 0; round < 5; ++round) {
      Bytes out(300);
      ASSERT_EQ(channel_.ReadMemory(out.data(), out.size(), 100), 1);
      EXPECT_EQ(out, Bytes(memory.begin() + 100, memory.begin() + 400));
    }
    ASSERT_EQ(operations_->ReadDevice(), 1);
    // The key count must be byte 5 of the device-info area, so a stale reply read as info would
    // fail here.
    EXPECT_EQ(operations_->Info().KeyCount(), device_->State().Contents(MemoryArea::kDeviceInfo)[5]);
  }
}

// A fault episode leaves replies behind (late ones, stale ones the lighting
// stream did not wait for): once the device behaves again, the very next
// request of every kind gets its own answer, with no replug.
struct EpisodeCase {
  const char* name;
  FaultSettings faults;
  // How long the fault episode lasts before the faults are cleared.
  std::chrono::milliseconds length;
  friend void PrintTo(const EpisodeCase& c, std::ostream* os) { *os << c.name; }
};

class DeviceChannelRecoveryTest : public SimFixture, public ::testing::WithParamInterface<EpisodeCase> {};

TEST_P(DeviceChannelRecoveryTest, TheNextRequestsAfterAnEpisodeGetTheirOwnAnswers) {
  ASSERT_NE(Connect("mouse"), nullptr);
  Bytes memory(512);
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 5 + 3);
  device_->State().Write(MemoryArea::kMemory, 0, memory);
  // An 18-byte preview frame, every byte 0x40.
  const Bytes frame(18, 0x40);

  // The page's traffic during the episode: the lighting stream every 50 ms
  // on one thread, profile reads on another.
  device_->SetFaults(GetParam().faults);
  std::atomic<bool> stop{false};
  // The stream thread pushes a preview frame every 50 ms until stop is set.
  auto stream = std::async(std::launch::async, [&] {
    while (!stop) {
      operations_->PushPreviewFrame(frame);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  // A second DeviceOperations on the same channel reads profiles from this thread, so both threads
  // share the channel. The results during the episode are ignored.
  DeviceOperations reader(channel_, device_->Model().deviceType);
  const auto end = Clock::now() + GetParam().length;
  while (Clock::now() < end) reader.ReadCurrentProfile();
  stop = true;
  // get() waits for the stream thread to finish and rethrows anything it threw, before the faults
  // are cleared.
  stream.get();
  device_->ClearFaults();

  EXPECT_EQ(operations_->PushPreviewFrame(frame), 1);
  EXPECT_EQ(operations_->ReadDevice(), 1);
  EXPECT_EQ(operations_->ReadCurrentProfile(), 1);
  // With this fill, memory[0] is 3.
  EXPECT_EQ(operations_->ProfileIndex(), memory[0]);
  Bytes out(200);
  // Reads 200 bytes at 60, which spans four frames, and checks they are exactly memory[60..260).
  EXPECT_EQ(channel_.ReadMemory(out.data(), out.size(), 60), 1);
  EXPECT_EQ(out, Bytes(memory.begin() + 60, memory.begin() + 260));
  EXPECT_EQ(operations_->PushPreviewFrame(frame), 1);
}

INSTANTIATE_TEST_SUITE_P(
    DeviceChannelRecovery, DeviceChannelRecoveryTest,
    ::testing::Values(EpisodeCase{"OtherIdReplies", Faults([](FaultSettings& f) { f.otherIdFirst = true; }),
                                  std::chrono::milliseconds(3000)},
                      EpisodeCase{"OtherIdRepliesAndLosses", Faults([](FaultSettings& f) {
                                    f.otherIdFirst = true;
                                    f.dropEvery = 2;
                                  }),
                                  std::chrono::milliseconds(2500)},
                      EpisodeCase{"LateReplies", Faults([](FaultSettings& f) {
                                    // Replies arrive 1100 ms late. Late answers to episode
                                    // requests are still queued after ClearFaults.
                                    f.replyDelay = std::chrono::milliseconds(1100);
                                  }),
                                  std::chrono::milliseconds(2500)},
                      EpisodeCase{"StaleAndDuplicateReplies", Faults([](FaultSettings& f) {
                                    f.otherAddressFirst = true;
                                    f.duplicateReplies = true;
                                  }),
                                  std::chrono::milliseconds(1500)}),
    [](const auto& info) { return std::string(info.param.name); });

struct SimFaultCase {
  const char* name;
  FaultSettings faults;
  // expected is ReadDevice's return value, and framesSent is how many command frames the device
  // logged before the read ended.
  int expected;
  std::size_t framesSent;
  friend void PrintTo(const SimFaultCase& c, std::ostream* os) { *os << c.name; }
};

class DeviceOperationsSimFaultTest : public SimFixture, public ::testing::WithParamInterface<SimFaultCase> {};

TEST_P(DeviceOperationsSimFaultTest, KeyboardReadEndsAsTheDeviceFails) {
  ASSERT_NE(Connect("keyboard"), nullptr);
  device_->SetFaults(GetParam().faults);
  const auto start = Clock::now();
  EXPECT_EQ(operations_->ReadDevice(), GetParam().expected);
  // Bounded: at most one silent frame's two reads.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2500));
  EXPECT_EQ(device_->Log().CommandFrames().size(), GetParam().framesSent);
}

INSTANTIATE_TEST_SUITE_P(
    DeviceOperationsSimFaults, DeviceOperationsSimFaultTest,
    ::testing::Values(SimFaultCase{"Silent", Faults([](FaultSettings& f) { f.silent = true; }), 0, 1},
                      SimFaultCase{"RejectedSecondKeyMapFrame", Faults([](FaultSettings& f) {
                                     f.statusError = 0xFE;
                                     f.statusErrorCommand = 7;
                                     f.statusErrorFrame = 2;
                                   }),
                                   -103, 4},
                      SimFaultCase{"FailedDeviceInfo", Faults([](FaultSettings& f) {
                                     f.statusError = 0xFF;
                                     f.statusErrorCommand = 3;
                                   }),
                                   -102, 2},
                      SimFaultCase{"ThirdReplyLost", Faults([](FaultSettings& f) { f.dropEvery = 3; }), 0, 3},
                      SimFaultCase{"UnpluggedAtThirdFrame",
                                   Faults([](FaultSettings& f) { f.unplugAfterFrames = 3; }), 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceOperationsSimTest, UnplugMidTransferFailsLaterWrites) {
  ASSERT_NE(Connect("keyboard"), nullptr);
  FaultSettings faults;
  faults.unplugAfterFrames = 4;
  device_->SetFaults(faults);
  const Bytes record(46, 1);
  EXPECT_EQ(operations_->WriteProfileRecord(0, record), 1);  // three frames
  EXPECT_EQ(operations_->WriteProfileRecord(0, record), 0);  // the fourth is never answered
  // Once the device is gone, BeginConfig returns -1, unlike the 0 an unanswered exchange gave
  // above.
  EXPECT_EQ(channel_.BeginConfig(), -1);
}

TEST_F(DeviceOperationsSimTest, ReceiverOutOfReachSendsOnlyTheQuery) {
  ASSERT_NE(Connect("receiver"), nullptr);
  // With the link down, each of the three operations must stop after its 0xAA query and return 0,
  // so exactly three frames are logged.
  device_->State().SetLinkUp(false);
  EXPECT_EQ(operations_->ReadDevice(), 0);
  EXPECT_EQ(operations_->ReadCurrentProfile(), 0);
  EXPECT_EQ(operations_->ReadPowerStatus(), 0);
  const auto sent = device_->Log().CommandFrames();
  ASSERT_EQ(sent.size(), 3u);
  for (const auto& f : sent) EXPECT_EQ(f[3], 0xAA);
}

}  // namespace
}  // namespace ostrel::test
