// A full keyboard macro area (64 x 128 = 8192 bytes: two macros of 2041
// events) read from the device folder and sent to the simulated keyboard,
// as DownloadMacros does it: files read and the image built, then
// ReadDeviceInfo, BeginConfig, WriteMacroData in 56-byte frames, EndConfig.
//
// The simulator answers each frame one USB interval (1 ms) after it came,
// so the floor of the download is frames x 1 ms; "ratio" is the measured
// time over that floor. "build_us" is the file reading and image building
// alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "devicelink/DeviceChannel.h"
#include "devicelink/DeviceInfo.h"
#include "devicelink/HidLink.h"
#include "devices/MacroDownload.h"
#include "devsim/MacroArea.h"
#include "devsim/Simulator.h"
#include "macros/MacroEvent.h"
#include "macros/MacroFile.h"
#include "platform/os/DebugLog.h"
#include "profiles/JsonFileUtil.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string PrivateRoot() {
  static const std::string root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    for (const char* sub : {"runtime", "state", "config", "cache", "device"})
      std::filesystem::create_directories(pattern + "/" + sub);
    std::filesystem::permissions(pattern + "/runtime", std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (pattern + "/runtime").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (pattern + "/state").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (pattern + "/cache").c_str(), 1);
    ostrel::SetDebugToStderr(false);
    return pattern;
  }();
  return root;
}

std::string FindVendorPath(std::uint16_t vendorId, std::uint16_t productId) {
  ostrel::HidLink discovery;
  if (!discovery.Enumerate()) return {};
  while (const char* path = discovery.NextPath()) {
    ostrel::HidLink probe;
    if (probe.Open(path, true, false, true, false) && probe.Attributes().VendorID == vendorId &&
        probe.Attributes().ProductID == productId && probe.Caps().UsagePage == 0xFF1C)
      return path;
  }
  return {};
}

// Two macros filling the 8192-byte area exactly: 16 + 2 x 6 + 4 x 2041.
std::string WriteFullArea() {
  const std::string folder = PrivateRoot() + "/device/";
  Json::Value list;
  int event = 0;
  for (int m = 0; m < 2; ++m) {
    const std::string guid = "200" + std::to_string(m);
    list["MacroInfo"][m]["MacroName"] = "m" + std::to_string(m);
    list["MacroInfo"][m]["Guid"] = guid;
    Json::Value events(Json::arrayValue);
    for (int e = 0; e < (m == 0 ? 1020 : 1021); ++e, ++event)
      events.append(ostrel::MacroEvent::Make(ostrel::macro_type::kKey, 4 + event % 26, event % 2 == 0, 30));
    ostrel::MacroFile::Write(ostrel::MacroFile::PathFor(folder, guid), "m", guid, events);
  }
  ostrel::JsonFileUtil::WriteJson(folder + "macro.config", list);
  return folder;
}

void BM_DownloadFullKeyboardArea(benchmark::State& state) {
  const std::string folder = WriteFullArea();
  ostrel::devsim::Simulator simulator;
  ostrel::devsim::DeviceOptions options;
  options.usbInterval = std::chrono::microseconds(1000);
  auto* device = simulator.Plug("keyboard", options);
  ostrel::DeviceChannel channel;
  if (!device || !channel.Connect(FindVendorPath(0x320F, 0x511E), false)) {
    state.SkipWithError("no simulated keyboard");
    return;
  }
  ostrel::DeviceInfo info;
  channel.ReadDeviceInfo(info.Bytes().data());
  double buildSeconds = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    device->Log().Clear();
    const auto start = Clock::now();
    ostrel::MacroDownload::Prepared prepared = ostrel::MacroDownload::Prepare(folder, info.MacroAreaBytes());
    buildSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (prepared.image.size() != 8192 || ostrel::MacroDownload::Send(channel, info, prepared.image) != 0) {
      state.SkipWithError("the download failed");
      return;
    }
    frames = device->Log().CommandFrames().size();
  }
  const auto stored =
      ostrel::devsim::MacroArea::Decode(device->State().Contents(ostrel::devsim::MemoryArea::kMacro));
  if (!stored || stored->size != 8192) state.SkipWithError("the keyboard does not hold the image");
  const double perDownload = state.iterations() ? 1.0 / static_cast<double>(state.iterations()) : 0;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["floor_ms"] = static_cast<double>(frames);
  state.counters["build_us"] = buildSeconds * perDownload * 1e6;
  state.counters["ratio"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(frames) / 1000.0,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DownloadFullKeyboardArea)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
