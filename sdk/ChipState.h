#pragma once
// The simulated audio chip behind the stand-in library: its endpoints, its
// properties with their value forms, and their values, kept for the user's
// session in the runtime folder as a powered chip keeps its state.
//
// Test switches (read by ConfLibInit from the environment):
//   OSTREL_AUDIOCHIP_FAULTS     comma-separated: "init" (ConfLibInit fails),
//                               "no-endpoints", "short-features" (too few
//                               "GetSupportFeature" fields), "no-voice-effect"
//                               (the microphone's features without the voice
//                               effect bit), "property:NAME"
//                               (every call of that property fails)
//   OSTREL_AUDIOCHIP_ENDPOINTS  the endpoints instead of the chip's own:
//                               "flow,kind,state" entries separated by ';'
//   OSTREL_AUDIOCHIP_LOG        a file that gets one line per property call

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "osConfLib.h"

namespace ostrel::sdk {

struct SimEndpoint {
  int32_t flow = 0;
  OsConfEndpoint descriptor{};
};

class ChipState {
 public:
  static ChipState& Instance();

  // Result codes of the entry points.
  static constexpr int32_t kOk = 0;
  static constexpr int32_t kNotInitialised = 1;
  static constexpr int32_t kBadArgument = 2;
  static constexpr int32_t kNoSuchEndpoint = 3;
  static constexpr int32_t kNoSuchProperty = 4;
  static constexpr int32_t kRefused = 5;

  int32_t Init();
  int32_t UnInit();
  int32_t CreateList();
  int32_t Count(int32_t flow, int32_t* count);
  int32_t ById(int32_t flow, int32_t index, OsConfEndpoint* endpoint);
  int32_t Property(const OsConfEndpoint& endpoint, const char16_t* name, void** value, void** parameter,
                   int32_t direction);

  // The file the values are kept in: <runtime folder>/ostrel/audiochip.txt.
  static std::string StatePath();

 private:
  using Key = std::tuple<int32_t, std::string, int32_t>;  // endpoint id, property, channel

  void ReadSwitches();
  void LoadValues();
  void SaveValues() const;
  void Log(std::string_view line) const;
  const SimEndpoint* Find(const OsConfEndpoint& endpoint) const;

  mutable std::mutex mutex_;
  bool initialised_ = false;
  bool listed_ = false;
  bool shortFeatures_ = false;
  bool noVoiceEffect_ = false;
  bool noEndpoints_ = false;
  bool initFails_ = false;
  std::set<std::string> failingProperties_;
  std::vector<SimEndpoint> endpoints_;
  std::map<Key, std::string> values_;
  std::string logPath_;
};

}  // namespace ostrel::sdk
