// The mouse pad and headset pages against the simulated devices: the
// onboard record's read and write, the headset's LED reports, and the
// audio chip library the headset page starts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "PadPageFixture.h"
#include "audio/AudioChipLibrary.h"
#include "devsim/Protocol.h"
#include "platform/os/KnownFolders.h"
#include "platform/ui/CControlUI.h"
#include "profiles/CBasicProfiledata.h"
#include "support/TestEnvironment.h"

namespace ostrel::test {
namespace {

using devsim::CommandId;
using devsim::MemoryArea;
using Bytes = std::vector<std::uint8_t>;

struct Command {
  CommandId id;
  int length;
  int address;
  Bytes payload;
};

std::vector<Command> Decode(const std::vector<devsim::Frame>& frames) {
  std::vector<Command> out;
  for (const devsim::Frame& f : frames) {
    Command c{static_cast<CommandId>(f[3]), f[4], f[5] | (f[6] << 8), {}};
    if (c.id == CommandId::kWriteMemory) c.payload.assign(f.begin() + 8, f.begin() + 8 + c.length);
    out.push_back(std::move(c));
  }
  return out;
}

// The pad's stored record of profile 1 (at 46): every byte its own value,
// the device speed 1 (host speed 3).
Bytes StoredRecord() {
  Bytes record(46);
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(0x40 + i);
  record[PadProfileRecord::kSpeedByte] = 1;
  return record;
}

LightSetting Lighting() {
  LightSetting light;
  light.selectItem = 2;
  light.light = 3;
  light.speed = 1;
  light.multiColor = 0;
  light.red = 0xC8;
  light.green = 0x10;
  light.blue = 0x80;
  return light;
}

class PadPage : public PadPageTest {
 protected:
  // The pad on onboard profile 1 with the stored record.
  void ConnectOnProfile1() {
    Connect("mousepad");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(device->State().SetCurrentProfile(1));
    ASSERT_TRUE(device->State().Write(MemoryArea::kMemory, 46, StoredRecord()));
    ClearLog();
  }
};

TEST_F(PadPage, RecordIsReadAtTheCurrentProfileAndWrittenBackAtProfileZero) {
  ConnectOnProfile1();
  if (HasFatalFailure()) return;
  page->ReadCurrentProfile();
  EXPECT_EQ(page->Record().HostBytes()[PadProfileRecord::kSpeedByte], 3);
  ASSERT_EQ(page->WriteProfileRecord(0), 1);

  const std::vector<Command> commands = Decode(Commands());
  ASSERT_EQ(commands.size(), 5u);
  EXPECT_EQ(commands[0].id, CommandId::kReadMemory);
  EXPECT_EQ(commands[0].address, 0);
  EXPECT_EQ(commands[1].id, CommandId::kReadMemory);
  EXPECT_EQ(commands[1].address, 46);
  EXPECT_EQ(commands[1].length, 46);
  EXPECT_EQ(commands[2].id, CommandId::kBeginConfig);
  EXPECT_EQ(commands[3].id, CommandId::kWriteMemory);
  EXPECT_EQ(commands[3].address, 0);
  EXPECT_EQ(commands[4].id, CommandId::kEndConfig);
  // Without a lighting change every byte goes back as read, the profile
  // number in byte 0.
  const Bytes stored = StoredRecord();
  Bytes expected(stored.begin(), stored.begin() + 21);
  expected[0] = 1;
  EXPECT_EQ(commands[3].payload, expected);
  EXPECT_EQ(device->State().Read(MemoryArea::kMemory, 0, 21), expected);
}

TEST_F(PadPage, LightingChangeGoesToPageProfileDeviceAndFile) {
  ConnectOnProfile1();
  if (HasFatalFailure()) return;
  // No record read yet: the write reads the pad's own bytes first instead of
  // sending zeros over them.
  ASSERT_TRUE(page->CommitLightSetting(LightZone::kMain, Lighting()));
  const std::vector<Command> commands = Decode(Commands());
  ASSERT_GE(commands.size(), 3u);
  EXPECT_EQ(commands[0].id, CommandId::kReadMemory);
  EXPECT_EQ(commands[1].address, 46);
  const Command& write = commands[commands.size() - 2];
  ASSERT_EQ(write.id, CommandId::kWriteMemory);
  EXPECT_EQ(write.address, 0);
  ASSERT_EQ(write.payload.size(), 21u);
  const Bytes stored = StoredRecord();
  // mode, brightness, speed 1 as 3, the pad's direction, multicolour, colour.
  const Bytes lighting = {1, 2, 3, 3, stored[4], 0, 0xC8, 0x10, 0x80};
  EXPECT_EQ(Bytes(write.payload.begin(), write.payload.begin() + 9), lighting);
  EXPECT_EQ(Bytes(write.payload.begin() + 9, write.payload.end()), Bytes(stored.begin() + 9, stored.begin() + 21));

  EXPECT_EQ(page->GetLightSetting().red, 0xC8);
  CBasicProfiledata saved;
  ASSERT_FALSE(saved.LoadProfile(page->Profile().GetProfilePath()).empty());
  const LightSetting file = saved.ReadLightSetting();
  EXPECT_EQ(file.selectItem, 2);
  EXPECT_EQ(file.speed, 1);
  EXPECT_EQ(file.red, 0xC8);
  EXPECT_EQ(file.blue, 0x80);

  // The next change needs no read.
  ClearLog();
  LightSetting next = Lighting();
  next.green = 0x22;
  ASSERT_TRUE(page->CommitLightSetting(LightZone::kMain, next));
  const std::vector<Command> again = Decode(Commands());
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[1].payload[PadProfileRecord::kGreenByte], 0x22);
  EXPECT_EQ(again[1].payload[PadProfileRecord::kDirectionByte], stored[4]);
}

TEST_F(PadPage, PictureCarriesFifteenLightsAndTheLightingPanel) {
  BuildPage("mousepad");
  if (HasFatalFailure()) return;
  int shown = 0;
  for (CDeviceKeyButtonUI* button : page->LedButtons()) shown += button != nullptr;
  EXPECT_EQ(shown, 15);
  EXPECT_NE(page->LightPanel(), nullptr);
  // Without a device nothing is sent and the profile still loads.
  EXPECT_EQ(page->WriteProfileRecord(0), 0);
  page->ReadDevice();
  page->StopLightingThreads();
  EXPECT_FALSE(page->Profile().GetProfilePath().empty());
}

class HeadsetPage : public PadPageTest {
 protected:
  void TearDown() override {
    PadPageTest::TearDown();
    unsetenv("OSTREL_AUDIOCHIP_FAULTS");
  }
};

TEST_F(HeadsetPage, ReadsNothingOverTheVendorLinkAndStreamsTwelveReportsAFrame) {
  Connect("headset");
  if (HasFatalFailure()) return;
  // ReadDevice (in Connect) sent no command.
  EXPECT_EQ(device->State().CommandCount(static_cast<std::uint8_t>(CommandId::kBeginConfig)), 0u);
  EXPECT_EQ(device->State().CommandCount(static_cast<std::uint8_t>(CommandId::kReadDeviceInfo)), 0u);
  int shown = 0;
  for (CDeviceKeyButtonUI* button : page->LedButtons()) shown += button != nullptr;
  EXPECT_EQ(shown, 13);

  // LED i: red 255 at full brightness (sent capped), green 255 at half, blue i * 10.
  for (int i = 0; i < 13; ++i)
    page->SetLedColour(i, LedColour{255, static_cast<std::uint8_t>(i < 7 ? 255 : 0),
                                    static_cast<std::uint8_t>(i * 10), static_cast<std::uint8_t>(i < 7 ? 255 : 128)});
  page->PushLightFrame();
  const devsim::HeadsetLedRegisters& registers = device->State().HeadsetLeds();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (registers.Reports().size() < 12 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const auto reports = registers.Reports();
  ASSERT_EQ(reports.size(), 12u);
  for (std::uint8_t target : {0x22, 0x44}) {
    SCOPED_TRACE(int(target));
    EXPECT_EQ(registers.Colour(target, 0), (devsim::LedColour{247, 247, 0}));
    EXPECT_EQ(registers.Colour(target, 6), (devsim::LedColour{247, 247, 59}));  // 60 * 255 >> 8
    EXPECT_EQ(registers.Colour(target, 7), (devsim::LedColour{127, 0, 35}));    // 70 * 128 >> 8
    EXPECT_EQ(registers.Colour(target, 12), (devsim::LedColour{127, 0, 60}));
  }
  // (0x22, 0xAD) carries LEDs 7-12 in bytes 4-9 and LED 6's red in byte 10.
  EXPECT_EQ(reports[1][1], 0x22);
  EXPECT_EQ(reports[1][2], 0xAD);
  EXPECT_EQ(reports[1][10], 247);

}

TEST_F(HeadsetPage, StartsTheAudioChipLibrary) {
  BuildPage("headset");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(headset->IsAudioStarted());
  const AudioChipLibrary& library = AudioChipLibrary::Process();
  EXPECT_TRUE(library.IsLoaded());
  EXPECT_EQ(library.Playback().kind, 1);
  EXPECT_EQ(library.Microphone().kind, kEndpointKindMicrophone);
  EXPECT_TRUE(messages.empty());
  // The sound and voice tabs lead to their panels; surround has none.
  struct Tab {
    const char* name;
    bool shown;
  };
  for (const Tab& tab : {Tab{"6533_voice_Op_tab", true}, Tab{"magic_Op_tab", true}, Tab{"Virtual7.1_Op_tab", false}}) {
    CControlUI* option = page->FindControl(
        [](CControlUI* c, void* name) { return c->GetName() == static_cast<const char*>(name) ? c : nullptr; },
        const_cast<char*>(tab.name), UIFIND_ALL);
    ASSERT_NE(option, nullptr) << tab.name;
    EXPECT_EQ(option->IsVisible(), tab.shown) << tab.name;
  }
}

TEST_F(HeadsetPage, ChipThatFailsToStartIsShownOnce) {
  setenv("OSTREL_AUDIOCHIP_FAULTS", "init", 1);
  BuildPage("headset");
  if (HasFatalFailure()) return;
  // Raised while the page was built, shown when the window gave its sink.
  EXPECT_EQ(messages, std::vector<std::string>{AudioChipLibrary::kInitFailedText});
  EXPECT_EQ(AudioChipLibrary::Process().Playback(), AudioEndpoint{});
}

}  // namespace
}  // namespace ostrel::test

namespace ostrel::test {
namespace {

TEST_F(HeadsetPage, WithoutTheChipLibraryThePageStillWorks) {
  // The library stays loaded for the process's life once a page loaded it.
  if (AudioChipLibrary::Process().IsLoaded()) GTEST_SKIP() << "an earlier test of this process loaded the library";
  // The program's folder with its data but no SDK folder.
  TempDir folder;
  std::filesystem::create_directory_symlink(OSTREL_PADPAGE_APP_DIR "DefaultData", folder.path() / "DefaultData");
  SetProgramFolderOverride(folder.path().string() + "/");
  Connect("headset");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(headset->IsAudioStarted());
  EXPECT_FALSE(AudioChipLibrary::Process().IsLoaded());
  EXPECT_TRUE(messages.empty());
  // Its lighting half goes on as before.
  for (int i = 0; i < 13; ++i) page->SetLedColour(i, LedColour{255, 0, 0, 255});
  page->PushLightFrame();
  const devsim::HeadsetLedRegisters& registers = device->State().HeadsetLeds();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (registers.Reports().size() < 12 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(registers.Colour(0x44, 12), (devsim::LedColour{247, 0, 0}));
}

}  // namespace
}  // namespace ostrel::test
