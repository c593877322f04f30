// Macros sent into simulated devices frame by frame: the keyboard, the wired
// mouse and the mouse on its receiver, then what each device holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "devicelink/DeviceChannel.h"
#include "devicelink/DeviceOperations.h"
#include "devicelink/HidLink.h"
#include "devices/MacroDownload.h"
#include "devsim/MacroArea.h"
#include "devsim/Simulator.h"
#include "macros/MacroEvent.h"
#include "macros/MacroFile.h"
#include "profiles/JsonFileUtil.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// Walks the HID paths the enumeration yields and returns the first whose vendor and product ids
// match and whose usage page is 0xFF1C. A path that fails to open is skipped. A failed enumeration
// or no match gives an empty string, which SetUp turns into a failed assertion.
std::string FindVendorInterface(std::uint16_t vendorId, std::uint16_t productId) {
  HidLink discovery;
  if (!discovery.Enumerate()) return {};
  while (const char* path = discovery.NextPath()) {
    HidLink probe;
    if (!probe.Open(path, true, false, true, false)) continue;
    if (probe.Attributes().VendorID == vendorId && probe.Attributes().ProductID == productId &&
        probe.Caps().UsagePage == 0xFF1C)
      return path;
  }
  return {};
}

// Builds count press-release pairs of mouse button 1, so Clicks(2) is four events. Each press
// carries 20 and each release 300, which is why the stored events are compared with press{20, ...}
// and release{300, ...}.
Json::Value Clicks(int count) {
  Json::Value events(Json::arrayValue);
  for (int i = 0; i < count; ++i) {
    events.append(MacroEvent::Make(macro_type::kMouseButton, 1, true, 20));
    events.append(MacroEvent::Make(macro_type::kMouseButton, 1, false, 300));
  }
  return events;
}

// One test parameter: the simulator model to plug, and whether the channel connects through a
// receiver. PrintTo makes gtest print the model name instead of the struct's raw bytes.
struct Model {
  const char* name;
  bool receiver;
  friend void PrintTo(const Model& m, std::ostream* os) { *os << m.name; }
};

class MacroDownloadSim : public ::testing::TestWithParam<Model> {
 protected:
  // Each test starts with a freshly plugged simulated device, a connected channel and a completed
  // ReadDevice. DeviceOperations therefore already knows the macro area's size before Download
  // asks for it.
  void SetUp() override {
    folder_ = test::TestRoot() / "device";
    fs::create_directories(folder_);
    devsim::DeviceOptions options;
    options.usbInterval = std::chrono::microseconds(0);
    device_ = simulator_.Plug(GetParam().name, options);
    ASSERT_NE(device_, nullptr);
    const auto& info = device_->Model();
    const std::string path = FindVendorInterface(info.vendorId, info.productId);
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(channel_.Connect(path, GetParam().receiver));
    operations_ = std::make_unique<DeviceOperations>(channel_, info.deviceType);
    ASSERT_EQ(operations_->ReadDevice(), kResultOk);
    // The frames of the initial read are cleared so that CommandIds and DataFrames see only what
    // Download sends.
    device_->Log().Clear();
  }
  void TearDown() override { channel_.Disconnect(); }

  // "macro.config" naming `macros` (name, guid) and the files of `events`.
  void WriteMacros(const std::vector<std::pair<std::string, Json::Value>>& macros) {
    Json::Value list(Json::objectValue);
    list["MacroInfo"] = Json::Value(Json::arrayValue);
    // Names run m1, m2, ... in list order. A null events value lists the macro without writing its
    // file, while an empty array writes a file that holds no events.
    int n = 0;
    for (const auto& [guid, events] : macros) {
      Json::Value entry;
      entry["MacroName"] = "m" + std::to_string(++n);
      entry["Guid"] = guid;
      list["MacroInfo"].append(entry);
      if (!events.isNull()) {
        ASSERT_TRUE(MacroFile::Write(MacroFile::PathFor(folder_, guid), "m", guid, events));
      }
    }
    ASSERT_TRUE(JsonFileUtil::WriteJson((folder_ / "macro.config").string(), list));
  }

  // Prepare builds the image for the area size DeviceOperations last read. An empty image means
  // nothing goes out, and Prepare's own result is returned; otherwise Send's result is returned.
  int Download() {
    MacroDownload::Prepared prepared =
        MacroDownload::Prepare(folder_.string(), operations_->Info().MacroAreaBytes());
    if (prepared.image.empty()) return prepared.result;
    return MacroDownload::Send(channel_, operations_->Info(), prepared.image);
  }

  // Collects byte 3 of every logged frame but folds each run of consecutive 21s into one entry.
  // The list is then the same however many data frames the image needed, while repeats of any
  // other value are all kept.
  std::vector<std::uint8_t> CommandIds() const {
    std::vector<std::uint8_t> ids;
    for (const auto& frame : device_->Log().CommandFrames())
      if (ids.empty() || ids.back() != frame[3] || frame[3] != 21) ids.push_back(frame[3]);
    return ids;
  }
  std::size_t DataFrames() const {
    std::size_t count = 0;
    for (const auto& frame : device_->Log().CommandFrames()) count += frame[3] == 21;
    return count;
  }
  // Decodes whatever the device's macro area holds. An empty optional means no decodable image,
  // which the tests read as "nothing was written".
  std::optional<devsim::StoredMacros> Stored() const {
    return devsim::MacroArea::Decode(device_->State().Contents(devsim::MemoryArea::kMacro));
  }

  fs::path folder_;
  devsim::Simulator simulator_;
  devsim::SimulatedDevice* device_ = nullptr;
  DeviceChannel channel_;
  std::unique_ptr<DeviceOperations> operations_;
};

TEST_P(MacroDownloadSim, TheDeviceHoldsEveryMacroInNumberOrder) {
  // A macro whose id is no file name and one without a file keep their
  // numbers as empty records.
  WriteMacros({{"2026_01_01_00_00_00_001", Clicks(2)},
               {"../outside", Json::Value()},
               {"2026_01_01_00_00_00_003", Json::Value()},
               {"2026_01_01_00_00_00_004", Clicks(1)}});
  // Plants a one-event file where the id "../outside" would lead. Record 1 staying empty shows
  // that this file was not read.
  std::ofstream(folder_.parent_path() / "outside.mac") << "{\"Events\":[{\"Type\":1}]}";
  ASSERT_EQ(Download(), 0);

  const std::vector<std::uint8_t> wired = {3, 1, 21, 2};
  const std::vector<std::uint8_t> receiver = {0xAA, 3, 0xAA, 1, 0xAA, 21, 0xAA, 2};
  // On the receiver an 0xAA frame comes before each of the four entries. On every model the data
  // frames show as a single 21.
  EXPECT_EQ(CommandIds(), GetParam().receiver ? receiver : wired);
  // 16 bytes, 4 for each of the six events and 6 for each of the four macros make 64. The offsets
  // agree: macro 0 starts at 24 and takes 4 + 4 × 4 = 20 bytes up to 44. The two empty macros take
  // 4 bytes each, and macro 3 runs from 52 to 64.
  const std::size_t size = 16 + 6 * 4 + 4 * 6;
  // Ceiling division at 56 bytes per frame: (64 + 55) / 56 = 2 data frames.
  EXPECT_EQ(DataFrames(), (size + 55) / 56);

  const auto stored = Stored();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size, size);
  ASSERT_EQ(stored->macros.size(), 4u);
  EXPECT_EQ(stored->offsets, (std::vector<std::uint16_t>{24, 44, 48, 52}));
  const devsim::StoredMacroEvent press{20, 1, true, 1}, release{300, 1, false, 1};
  EXPECT_EQ(stored->macros[0], (std::vector<devsim::StoredMacroEvent>{press, release, press, release}));
  EXPECT_TRUE(stored->macros[1].empty());
  EXPECT_TRUE(stored->macros[2].empty());
  EXPECT_EQ(stored->macros[3], (std::vector<devsim::StoredMacroEvent>{press, release}));
  EXPECT_FALSE(device_->State().ConfigOpen());
}

TEST_P(MacroDownloadSim, NothingToWriteSendsNothing) {
  for (const char* list : {"", "{}", R"({"MacroInfo":[]})", "not json"}) {
    SCOPED_TRACE(list);
    std::ofstream(folder_ / "macro.config", std::ios::trunc) << list;
    EXPECT_EQ(Download(), 0);
    EXPECT_TRUE(device_->Log().CommandFrames().empty());
  }
  fs::remove(folder_ / "macro.config");
  EXPECT_EQ(Download(), 0);
  EXPECT_TRUE(device_->Log().CommandFrames().empty());
}

TEST_P(MacroDownloadSim, AnImageLargerThanTheAreaIsNotWritten) {
  // Shrinks the area to 128 bytes and rereads the device information, so Prepare checks the image
  // against the new limit.
  ASSERT_TRUE(device_->State().Resize(devsim::MemoryArea::kMacro, 128));
  ASSERT_EQ(operations_->RefreshDeviceInfo(), kResultOk);
  device_->Log().Clear();
  // 16 + 12 + 4 x 28 = 140 bytes: at least 4 events must go.
  WriteMacros({{"1", Clicks(14)}, {"2", Json::Value(Json::arrayValue)}});
  // Too large: Download returns 4, sends not a single frame, and the area still holds no decodable
  // image.
  EXPECT_EQ(Download(), 4);
  EXPECT_TRUE(device_->Log().CommandFrames().empty());
  EXPECT_FALSE(Stored());
  // 16 + 12 + 4 x 25 = 128 bytes fill the area exactly.
  Json::Value events = Clicks(12);
  // Twelve clicks give 24 events; this key event makes the 25.
  events.append(MacroEvent::Make(macro_type::kKey, 4, true, 0));
  WriteMacros({{"1", events}, {"2", Json::Value(Json::arrayValue)}});
  EXPECT_EQ(Download(), 0);
  ASSERT_TRUE(Stored());
  EXPECT_EQ(Stored()->size, 128);

  // The device's area shrank since the page read it: the device's own
  // information decides, and nothing is written.
  ASSERT_TRUE(device_->State().Resize(devsim::MemoryArea::kMacro, 0));
  device_->Log().Clear();
  // DeviceOperations still holds the old size of 128, yet Download returns 33. Only frames with id
  // 3, or 0xAA on the receiver, reach the device, so no data frame is sent.
  EXPECT_EQ(Download(), 33);
  for (const auto& frame : device_->Log().CommandFrames()) EXPECT_TRUE(frame[3] == 3 || frame[3] == 0xAA);
}

TEST_P(MacroDownloadSim, ARefusedWriteIsAFailureAndStillEndsTheConfiguration) {
  WriteMacros({{"1", Clicks(1)}});
  devsim::FaultSettings faults;
  // Status 0xFF on every frame with id 21 refuses the data frames.
  faults.statusError = 0xFF;
  faults.statusErrorCommand = 21;
  device_->SetFaults(faults);
  EXPECT_EQ(Download(), MacroDownload::kUnreachable);
  // Even after the refusal, the last command sent has id 2 and the configuration is closed.
  EXPECT_EQ(CommandIds().back(), 2);
  EXPECT_FALSE(device_->State().ConfigOpen());
}

// A separate suite, instantiated only with the receiver model, so the link test runs where a link
// exists.
class MacroDownloadReceiverSim : public MacroDownloadSim {};

TEST_P(MacroDownloadReceiverSim, AMouseOutOfReachOfItsReceiverGetsNothing) {
  WriteMacros({{"1", Clicks(1)}});
  device_->State().SetLinkUp(false);
  // With the mouse out of reach Download still returns 0. Exactly one frame, with id 0xAA, is
  // sent, and the area stays empty.
  EXPECT_EQ(Download(), 0);
  EXPECT_EQ(CommandIds(), (std::vector<std::uint8_t>{0xAA}));
  EXPECT_FALSE(Stored());
}

TEST_P(MacroDownloadSim, ADisconnectedChannelSendsNothing) {
  WriteMacros({{"1", Clicks(1)}});
  channel_.SetConnected(false);
  // A channel marked disconnected sends no frame and still reports 0.
  EXPECT_EQ(Download(), 0);
  EXPECT_TRUE(device_->Log().CommandFrames().empty());
}

// Test names end in the model name through the lambda, for example
// .../NothingToWriteSendsNothing/keyboard.
INSTANTIATE_TEST_SUITE_P(Models, MacroDownloadSim,
                         ::testing::Values(Model{"keyboard", false}, Model{"mouse", false},
                                           Model{"receiver", true}),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Receiver, MacroDownloadReceiverSim, ::testing::Values(Model{"receiver", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel
