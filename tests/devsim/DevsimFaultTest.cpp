// The fault modes: what a host sees when a device misbehaves.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "DevsimFixture.h"

namespace ostrel::devsim {
namespace {

using namespace std::chrono_literals;
using test::MakeRequest;

// Each test begins with a mouse plugged and connected through the fixture's client.
class DevsimFaults : public test::DevsimFixture {
 protected:
  void SetUp() override {
    mouse_ = PlugAndConnect("mouse");
    ASSERT_NE(mouse_, nullptr);
  }
  SimulatedDevice* mouse_ = nullptr;
};

TEST_F(DevsimFaults, SilentDeviceRecordsButNeitherAnswersNorActs) {
  FaultSettings faults;
  faults.silent = true;
  mouse_->SetFaults(faults);
  // A one-byte write of 0x5A to address 300. The silent device logs it, but it neither replies
  // within 100 ms nor stores the byte.
  ASSERT_TRUE(client_->Send(MakeRequest(6, 1, 300, std::vector<std::uint8_t>{0x5A})));
  ASSERT_TRUE(mouse_->Log().WaitForFromHost(1, 2s));
  EXPECT_FALSE(client_->NextFrame(100ms));
  EXPECT_EQ(mouse_->State().Read(MemoryArea::kMemory, 300, 1)[0], 0);

  mouse_->ClearFaults();
  // Once the fault is cleared, a read of the same address is answered, and its byte 8 shows the
  // write never landed.
  const auto reply = client_->Exchange(MakeRequest(5, 1, 300));
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[8], 0);
}

TEST_F(DevsimFaults, SlowRepliesComeAfterTheDelay) {
  FaultSettings faults;
  faults.replyDelay = 150ms;
  mouse_->SetFaults(faults);
  const auto start = std::chrono::steady_clock::now();
  const auto reply = client_->Exchange(MakeRequest(3, 34, 0));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[3], 3);
  // Timed around the whole exchange, so the elapsed time covers at least the 150 ms delay.
  EXPECT_GE(elapsed, 150ms);
}

TEST_F(DevsimFaults, OtherCommandIdComesFirst) {
  FaultSettings faults;
  faults.otherIdFirst = true;
  mouse_->SetFaults(faults);
  ASSERT_TRUE(client_->Send(MakeRequest(5, 1, 0)));
  // The stale reply carries another id at byte 3. The real one follows with the request's id and a
  // byte 7 other than 0xFF.
  const auto stale = client_->NextFrame();
  const auto real = client_->NextFrame();
  ASSERT_TRUE(stale && real);
  EXPECT_NE((*stale)[3], 5);
  EXPECT_EQ((*real)[3], 5);
  EXPECT_NE((*real)[7], 0xFF);
}

TEST_F(DevsimFaults, StaleRepliesOfTheSameCommandAndDuplicates) {
  FaultSettings faults;
  faults.otherAddressFirst = true;
  faults.duplicateReplies = true;
  mouse_->SetFaults(faults);
  // Length 10 at address 300. Bytes 5 and 6 of a reply hold the address, low byte first.
  ASSERT_TRUE(client_->Send(MakeRequest(5, 10, 300)));
  std::vector<std::vector<std::uint8_t>> replies;
  for (int i = 0; i < 3; ++i) {
    const auto frame = client_->NextFrame();
    ASSERT_TRUE(frame) << i;
    replies.emplace_back(frame->begin(), frame->end());
  }
  // Exactly three frames: nothing follows within 100 ms.
  EXPECT_FALSE(client_->NextFrame(100ms));
  // First the stale one: the same command at another address and length.
  EXPECT_EQ(replies[0][3], 5);
  EXPECT_NE(replies[0][4], 10);
  EXPECT_NE(replies[0][5] | replies[0][6] << 8, 300);
  // Then the answer, twice.
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(replies[i][3], 5);
    EXPECT_EQ(replies[i][4], 10);
    EXPECT_EQ(replies[i][5] | replies[i][6] << 8, 300);
  }
}

// A host that must not take a leftover of a fault for an answer waits until
// the device has handed over everything it queued.
TEST_F(DevsimFaults, DelayedRepliesAndTheirCopiesCountAsUndeliveredUntilTheyGoOut) {
  // Polls every millisecond for up to 5 s, then checks once more, so a condition that turns true
  // at the deadline still passes.
  const auto eventually = [](const std::function<bool()>& condition) {
    for (const auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(1ms))
      if (condition()) return true;
    return condition();
  };
  EXPECT_EQ(mouse_->UndeliveredReports(), 0u);
  FaultSettings faults;
  faults.replyDelay = 1s;
  faults.duplicateReplies = true;
  mouse_->SetFaults(faults);
  ASSERT_TRUE(client_->Send(MakeRequest(3, 34, 0)));
  // During the 1 s delay the reply and its copy both wait and count as undelivered.
  EXPECT_TRUE(eventually([&] { return mouse_->UndeliveredReports() == 2; }));
  ASSERT_TRUE(client_->NextFrame(5s));
  ASSERT_TRUE(client_->NextFrame(5s));
  // Only after both frames are read does the count return to 0.
  EXPECT_TRUE(eventually([&] { return mouse_->UndeliveredReports() == 0; }));
}

TEST_F(DevsimFaults, OtherCommandIdAndThenNothing) {
  FaultSettings faults;
  faults.otherIdFirst = true;
  // Dropping every reply leaves only the stale frame with the other id.
  faults.dropEvery = 1;
  mouse_->SetFaults(faults);
  ASSERT_TRUE(client_->Send(MakeRequest(3, 34, 0)));
  const auto stale = client_->NextFrame();
  ASSERT_TRUE(stale);
  EXPECT_NE((*stale)[3], 3);
  EXPECT_FALSE(client_->NextFrame(100ms));
}

TEST_F(DevsimFaults, StatusErrorOnTheSecondFrameOfAWriteRefusesOnlyThatFrame) {
  FaultSettings faults;
  faults.statusError = 0xFE;
  faults.statusErrorCommand = 6;
  // statusErrorFrame 2 picks the second frame of command 6, so the write's first frame goes
  // through.
  faults.statusErrorFrame = 2;
  mouse_->SetFaults(faults);
  // Another command in between does not count.
  const auto info = client_->Exchange(MakeRequest(3, 34, 0));
  ASSERT_TRUE(info);
  EXPECT_NE((*info)[7], 0xFE);

  // 66 bytes go out as two frames: 56 bytes, then the remaining 10 at address 128 + 56.
  std::vector<std::uint8_t> record(66, 0x77);
  std::uint8_t status = 0;
  // WriteArea reports false and hands back the refused status.
  EXPECT_FALSE(client_->WriteArea(6, 128, record, &status));
  EXPECT_EQ(status, 0xFE);
  const auto memory = mouse_->State().Read(MemoryArea::kMemory, 128, 66);
  EXPECT_TRUE(std::all_of(memory.begin(), memory.begin() + 56, [](auto b) { return b == 0x77; }))
      << "the first frame stays written";
  EXPECT_NE(memory[56], 0x77) << "the refused frame is not carried out";

  // Every frame of every command.
  faults = {};
  // With no command or frame named, status 0xFF applies to every frame. Each reply still echoes
  // the request's id at byte 3.
  faults.statusError = 0xFF;
  mouse_->SetFaults(faults);
  for (std::uint8_t command : {1, 3, 0xAA}) {
    const auto reply = client_->Exchange(MakeRequest(command));
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[3], command);
    EXPECT_EQ((*reply)[7], 0xFF);
  }
}

TEST_F(DevsimFaults, EveryThirdReplyIsLostButCarriedOut) {
  FaultSettings faults;
  faults.dropEvery = 3;
  mouse_->SetFaults(faults);
  std::vector<int> answered;
  // Writes i to address 300 + i. Waiting until the device has logged i requests keeps each reply
  // matched to its request.
  for (int i = 1; i <= 7; ++i) {
    const std::uint16_t address = static_cast<std::uint16_t>(300 + i);
    ASSERT_TRUE(
        client_->Send(MakeRequest(6, 1, address, std::vector<std::uint8_t>{static_cast<std::uint8_t>(i)})));
    ASSERT_TRUE(mouse_->Log().WaitForFromHost(static_cast<std::size_t>(i), 2s));
    // Replies 3 and 6 are the dropped ones, so no reply is read for them.
    if (i % 3 == 0) continue;
    // A reply that should have been dropped would arrive here instead.
    const auto reply = client_->NextFrame();
    ASSERT_TRUE(reply);
    answered.push_back((*reply)[5] | ((*reply)[6] << 8));
  }
  // The replies skip 303 and 306, yet memory there holds 3 and 6: a dropped reply still carries
  // out its write.
  EXPECT_EQ(answered, (std::vector<int>{301, 302, 304, 305, 307}));
  EXPECT_EQ(mouse_->State().Read(MemoryArea::kMemory, 303, 1)[0], 3);
  EXPECT_EQ(mouse_->State().Read(MemoryArea::kMemory, 306, 1)[0], 6);
}

TEST_F(DevsimFaults, UnplugInTheMiddleOfATransfer) {
  FaultSettings faults;
  // The device unplugs at its second frame. The first frame is answered and written; the second is
  // neither.
  faults.unplugAfterFrames = 2;
  mouse_->SetFaults(faults);
  const auto before = mouse_->State().Read(MemoryArea::kMemory, 128, 66);
  std::vector<std::uint8_t> record(66, 0x33);
  EXPECT_FALSE(client_->WriteArea(6, 128, record));
  EXPECT_TRUE(client_->WaitForClose());
  // Unplugging removes the device's description and socket files and closes the client's
  // connection.
  EXPECT_FALSE(std::filesystem::exists(mouse_->DescriptionPath()));
  EXPECT_FALSE(std::filesystem::exists(mouse_->SocketPath()));
  EXPECT_FALSE(mouse_->IsPlugged());
  EXPECT_EQ(mouse_->Log().ReplyFrames().size(), 1u) << "only the first frame was answered";
  const auto after = mouse_->State().Read(MemoryArea::kMemory, 128, 66);
  EXPECT_TRUE(std::all_of(after.begin(), after.begin() + 56, [](auto b) { return b == 0x33; }));
  EXPECT_TRUE(std::equal(after.begin() + 56, after.end(), before.begin() + 56))
      << "the second frame never landed";

  // Plugged in again, it answers (the fault stays set but counts afresh).
  mouse_->ClearFaults();
  // After Replug, a new client on the same socket path reads 0x33 at address 128, so memory
  // written before the unplug survives.
  ASSERT_TRUE(mouse_->Replug().ok);
  test::VhidClient again(mouse_->SocketPath());
  ASSERT_TRUE(again.Connected());
  const auto reply = again.Exchange(MakeRequest(5, 1, 128));
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[8], 0x33);
}

}  // namespace
}  // namespace ostrel::devsim
