#include "ChipState.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ostrel::sdk {
namespace {

// kFeatures marks the comma-separated feature list, which is never stored and always read as a
// fixed text.
enum class Form { kInteger, kReal, kFeatures };
// kChannel takes a channel from the first parameter word; kSurroundBlock requires one exact
// three-word block.
enum class Parameter { kNone, kChannel, kSurroundBlock };
enum class Side { kCapture, kPlayback };

struct PropertyRow {
  const char* name;
  Side side;
  Form form;
  Parameter parameter;
  bool writable;
  double low, high;  // accepted written values
  // Text a read returns until a value has been written for this endpoint id, property and channel.
  const char* initial;
};

// The chip's properties, the endpoint side they live on and their value forms.
constexpr PropertyRow kProperties[] = {
    {"VolumeScalarControl", Side::kCapture, Form::kReal, Parameter::kChannel, true, 0, 1, "0.75"},
    {"VolumeControl", Side::kCapture, Form::kReal, Parameter::kChannel, true, -96, 30, "0"},
    {"MuteControl", Side::kCapture, Form::kInteger, Parameter::kNone, true, 0, 1, "0"},
    {"GetAAMaxVol", Side::kCapture, Form::kInteger, Parameter::kNone, false, 0, 0, "100"},
    {"AAVolumeScalarControl", Side::kCapture, Form::kReal, Parameter::kChannel, true, 0, 1, "0.5"},
    {"AAVolumeControl", Side::kCapture, Form::kReal, Parameter::kChannel, true, -96, 30, "0"},
    {"AAMuteControl", Side::kCapture, Form::kInteger, Parameter::kNone, true, 0, 1, "1"},
    {"Enable_MAGICVOICE", Side::kCapture, Form::kInteger, Parameter::kNone, true, 0, 1, "0"},
    {"MagicVoice_Selection", Side::kCapture, Form::kInteger, Parameter::kNone, true, 0, 3, "0"},
    {"Enable_MICECHO", Side::kCapture, Form::kInteger, Parameter::kNone, true, 0, 1, "0"},
    {"Enable_ENC_LFX", Side::kCapture, Form::kInteger, Parameter::kNone, true, 0, 1, "0"},
    {"GetSupportFeature", Side::kCapture, Form::kFeatures, Parameter::kNone, false, 0, 0,
     "131075,0,0,0,8,0,16"},
    {"Enable_EQ_GFX", Side::kPlayback, Form::kInteger, Parameter::kNone, true, 0, 1, "0"},
    {"EQ_Slider1", Side::kPlayback, Form::kInteger, Parameter::kNone, true, -20, 20, "0"},
    {"EQ_Slider2", Side::kPlayback, Form::kInteger, Parameter::kNone, true, -20, 20, "0"},
    {"EQ_Slider3", Side::kPlayback, Form::kInteger, Parameter::kNone, true, -20, 20, "0"},
    {"EQ_Slider4", Side::kPlayback, Form::kInteger, Parameter::kNone, true, -20, 20, "0"},
    {"EQ_Slider5", Side::kPlayback, Form::kInteger, Parameter::kNone, true, -20, 20, "0"},
    {"EQ_Slider6", Side::kPlayback, Form::kInteger, Parameter::kNone, true, -20, 20, "0"},
    {"EQ_Slider7", Side::kPlayback, Form::kInteger, Parameter::kNone, true, -20, 20, "0"},
    {"EQ_Slider8", Side::kPlayback, Form::kInteger, Parameter::kNone, true, -20, 20, "0"},
    {"EQ_Slider9", Side::kPlayback, Form::kInteger, Parameter::kNone, true, -20, 20, "0"},
    {"EQ_Slider10", Side::kPlayback, Form::kInteger, Parameter::kNone, true, -20, 20, "0"},
    {"Enable_RFX_GFX", Side::kPlayback, Form::kInteger, Parameter::kNone, true, 0, 1, "0"},
    {"RFX_ENVIRONMENT", Side::kPlayback, Form::kInteger, Parameter::kNone, true, 0, 25, "0"},
    {"RFX_ROOMSIZE", Side::kPlayback, Form::kInteger, Parameter::kNone, true, 0, 100, "0"},
    {"VirtualSurroundEffectControl", Side::kPlayback, Form::kInteger, Parameter::kSurroundBlock, true, 0, 1,
     "0"},
    {"GetSupportFeature", Side::kPlayback, Form::kFeatures, Parameter::kNone, false, 0, 0, "1,0,0,0,2,0,4"},
};
// Five fields instead of seven, returned when the short-features switch is set.
constexpr const char* kShortFeatures = "131075,0,0,0,8";
// The microphone's answer of a chip without the voice effect (bit 0x20000 clear).
constexpr const char* kNoVoiceEffectFeatures = "3,0,0,0,8,0,16";

// Endpoint kinds and states of the chip's own endpoints: a digital output
// listed before the headphones, a line input before the microphone.
constexpr int32_t kOpaque = 0x6533;
// flow must be 0 or 1, since ReadSwitches uses it to index nextId; kind 2 is the only capture kind
// that Property accepts.
struct EndpointRow {
  int32_t flow, kind, state;
};
// Two rows per flow; with ids counted from 0x10 and 0x20 they become 0x10, 0x11, 0x20 and 0x21.
constexpr std::array<EndpointRow, 4> kOwnEndpoints{{{0, 4, 1}, {0, 1, 1}, {1, 3, 1}, {1, 2, 1}}};

// Texts cross the interface as UTF-16; the chip's names and values are ASCII.
std::string Narrow(const char16_t* text, std::size_t limit) {
  std::string out;
  // Stops at the first zero unit or after limit units; any unit at or above 0x80 becomes '?', so a
  // name with 'é' never matches a row.
  for (std::size_t i = 0; i < limit && text[i] != 0; ++i)
    out.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
  return out;
}

// Each char is zero-extended to one UTF-16 unit; at most units minus one characters are written,
// then a zero, so 1024 bytes hold 511 characters and longer text is cut.
void WriteText(void* buffer, std::size_t bytes, const std::string& text) {
  auto* out = static_cast<char16_t*>(buffer);
  const std::size_t units = bytes / sizeof(char16_t);
  std::size_t i = 0;
  for (; i + 1 < units && i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
  out[i] = 0;
}

// %.6g keeps six significant digits, so 0.123456789 is saved as 0.123457 and 30 as 30.
std::string FormatReal(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
  return text;
}

// Some names appear on both sides, such as GetSupportFeature, so the side is part of the match.
const PropertyRow* FindRow(const std::string& name, Side side) {
  for (const PropertyRow& row : kProperties)
    if (name == row.name && row.side == side) return &row;
  return nullptr;
}

// Uses XDG_RUNTIME_DIR when set and non-empty, otherwise a per-user folder such as
// /tmp/ostrel-1000 for uid 1000.
std::string RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/ostrel";
  return "/tmp/ostrel-" + std::to_string(::getuid());
}

}  // namespace

// Function-local static: built on the first call and shared by every entry point.
ChipState& ChipState::Instance() {
  static ChipState state;
  return state;
}

std::string ChipState::StatePath() { return RuntimeFolder() + "/audiochip.txt"; }

// Every switch is reset first, so a later Init without the variables returns to the defaults.
void ChipState::ReadSwitches() {
  initFails_ = noEndpoints_ = shortFeatures_ = noVoiceEffect_ = false;
  failingProperties_.clear();
  if (const char* faults = std::getenv("OSTREL_AUDIOCHIP_FAULTS")) {
    std::stringstream list(faults);
    std::string item;
    // Unknown items are ignored; for "property:" the text after its 9 characters is the failing
    // name.
    while (std::getline(list, item, ',')) {
      if (item == "init") initFails_ = true;
      else if (item == "no-endpoints") noEndpoints_ = true;
      else if (item == "short-features") shortFeatures_ = true;
      else if (item == "no-voice-effect") noVoiceEffect_ = true;
      else if (item.rfind("property:", 0) == 0) failingProperties_.insert(item.substr(9));
    }
  }
  endpoints_.clear();
  std::vector<EndpointRow> rows(kOwnEndpoints.begin(), kOwnEndpoints.end());
  // Once the variable is set, the chip's own endpoints are dropped; malformed entries and flows
  // other than 0 or 1 are skipped, so "0,4,1;x;1,2,1" gives two endpoints.
  if (const char* given = std::getenv("OSTREL_AUDIOCHIP_ENDPOINTS")) {
    rows.clear();
    std::stringstream list(given);
    std::string item;
    while (std::getline(list, item, ';')) {
      EndpointRow row{};
      if (std::sscanf(item.c_str(), "%d,%d,%d", &row.flow, &row.kind, &row.state) == 3 &&
          (row.flow == 0 || row.flow == 1))
        rows.push_back(row);
    }
  }
  // Ids count up separately per flow in list order, so ById's index follows the order of the list.
  int32_t nextId[2] = {0x10, 0x20};
  for (const EndpointRow& row : rows)
    endpoints_.push_back({row.flow, OsConfEndpoint{nextId[row.flow]++, row.kind, kOpaque, row.state}});
  const char* log = std::getenv("OSTREL_AUDIOCHIP_LOG");
  // An empty path turns logging off.
  logPath_ = log ? log : "";
}

// Each line holds id, name and channel separated by tabs, and the rest of the line is the value;
// lines missing a field are skipped, and a missing file leaves values_ empty.
void ChipState::LoadValues() {
  values_.clear();
  std::ifstream in(StatePath());
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string id, name, channel, value;
    if (!std::getline(fields, id, '\t') || !std::getline(fields, name, '\t') ||
        !std::getline(fields, channel, '\t') || !std::getline(fields, value))
      continue;
    char* end = nullptr;
    const long idValue = std::strtol(id.c_str(), &end, 10);
    // end stops at the first non-digit, so trailing text such as "12x" rejects the line.
    if (*end) continue;
    const long channelValue = std::strtol(channel.c_str(), &end, 10);
    if (*end) continue;
    values_[{static_cast<int32_t>(idValue), name, static_cast<int32_t>(channelValue)}] = value;
  }
}

// Writes a .tmp file and then renames it over the state file, so a reader sees either the old or
// the new whole file; a failed open or flush leaves the old file in place.
void ChipState::SaveValues() const {
  // mkdir's result is ignored: an existing folder is fine, and a folder that cannot be made makes
  // the open below fail.
  const std::string folder = RuntimeFolder();
  ::mkdir(folder.c_str(), 0700);
  const std::string path = StatePath();
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    if (!out) return;
    for (const auto& [key, value] : values_)
      out << std::get<0>(key) << '\t' << std::get<1>(key) << '\t' << std::get<2>(key) << '\t' << value << '\n';
    if (!out.flush()) return;
  }
  std::rename(temporary.c_str(), path.c_str());
}

// Opens in append mode on each call, so lines accumulate across calls and across runs.
void ChipState::Log(std::string_view line) const {
  if (logPath_.empty()) return;
  std::ofstream out(logPath_, std::ios::app);
  out << line << '\n';
}

// Each Init re-reads the switches and the saved values and clears listed_, so CreateList is needed
// again afterwards.
int32_t ChipState::Init() {
  std::lock_guard<std::mutex> lock(mutex_);
  ReadSwitches();
  listed_ = false;
  // A refused Init leaves initialised_ false, so every later call answers kNotInitialised.
  if (initFails_) {
    initialised_ = false;
    return kRefused;
  }
  LoadValues();
  initialised_ = true;
  return kOk;
}

int32_t ChipState::UnInit() {
  std::lock_guard<std::mutex> lock(mutex_);
  initialised_ = listed_ = false;
  return kOk;
}

// Only sets listed_; the endpoints were already fixed by ReadSwitches during Init.
int32_t ChipState::CreateList() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!initialised_) return kNotInitialised;
  listed_ = true;
  return kOk;
}

int32_t ChipState::Count(int32_t flow, int32_t* count) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The count is zeroed before the state checks, so callers see 0 along with any error code.
  if (!count) return kBadArgument;
  *count = 0;
  if (!initialised_ || !listed_) return kNotInitialised;
  if (flow != OSCONF_FLOW_PLAYBACK && flow != OSCONF_FLOW_CAPTURE) return kBadArgument;
  // The no-endpoints switch reports zero endpoints with kOk rather than an error.
  if (noEndpoints_) return kOk;
  for (const SimEndpoint& e : endpoints_)
    if (e.flow == flow) ++*count;
  return kOk;
}

// index counts only endpoints of the given flow: with the chip's own endpoints, flow 1 index 1
// gives id 0x21, and a negative or too-large index finds nothing.
int32_t ChipState::ById(int32_t flow, int32_t index, OsConfEndpoint* endpoint) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!endpoint) return kBadArgument;
  *endpoint = OsConfEndpoint{};
  if (!initialised_ || !listed_) return kNotInitialised;
  if (noEndpoints_) return kNoSuchEndpoint;
  int32_t seen = 0;
  for (const SimEndpoint& e : endpoints_) {
    if (e.flow != flow) continue;
    if (seen++ == index) {
      *endpoint = e.descriptor;
      return kOk;
    }
  }
  return kNoSuchEndpoint;
}

// Matches id, kind and opaque only, not state; the no-endpoints switch hides every endpoint.
const SimEndpoint* ChipState::Find(const OsConfEndpoint& endpoint) const {
  if (noEndpoints_) return nullptr;
  for (const SimEndpoint& e : endpoints_)
    if (e.descriptor.id == endpoint.id && e.descriptor.kind == endpoint.kind &&
        e.descriptor.opaque == endpoint.opaque)
      return &e;
  return nullptr;
}

int32_t ChipState::Property(const OsConfEndpoint& endpoint, const char16_t* name, void** value,
                            void** parameter, int32_t direction) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string property = name ? Narrow(name, 128) : std::string();
  // Every outcome, argument errors included, goes to the log with its code.
  auto result = [&](int32_t code, const std::string& detail) {
    Log((direction == OSCONF_WRITE ? "write " : "read ") + property + " endpoint=" +
        std::to_string(endpoint.id) + detail + " -> " + std::to_string(code));
    return code;
  };
  if (!initialised_) return result(kNotInitialised, "");
  // *value must point at a buffer: reads fill it with text, and writes take the value from it.
  if (!name || !value || !*value || (direction != OSCONF_READ && direction != OSCONF_WRITE))
    return result(kBadArgument, "");
  const SimEndpoint* target = Find(endpoint);
  if (!target) return result(kNoSuchEndpoint, "");
  const Side side = target->flow == OSCONF_FLOW_CAPTURE ? Side::kCapture : Side::kPlayback;
  // Microphone properties need the microphone, not any capture endpoint.
  if (side == Side::kCapture && target->descriptor.kind != 2) return result(kNoSuchEndpoint, "");
  const PropertyRow* row = FindRow(property, side);
  if (!row) return result(kNoSuchProperty, "");
  // Fault properties fail only after the endpoint and name checks, so an unknown name still gives
  // kNoSuchProperty.
  if (failingProperties_.count(property)) return result(kRefused, " (fault)");

  int32_t channel = 0;
  std::string detail;
  if (row->parameter != Parameter::kNone) {
    if (!parameter || !*parameter) return result(kBadArgument, " (no parameter)");
    int32_t words[3];
    // Three int32 words are copied, so the parameter must hold at least 12 bytes.
    std::memcpy(words, *parameter, sizeof words);
    if (row->parameter == Parameter::kChannel) {
      channel = words[0];
      // Accepts -1, 0 and 1; -1 stands for both channels.
      if (channel < -1 || channel > 1) return result(kBadArgument, " (channel)");
      detail = " channel=" + std::to_string(channel);
    } else if (words[0] != 4 || words[1] != -1 || words[2] != 0) {
      return result(kBadArgument, " (block)");
    }
  }
  // Channel -1 means both channels: it writes both and reads the first.
  const int32_t readChannel = channel < 0 ? 0 : channel;

  // Feature lists come from the row or the switch texts and are never read from saved values;
  // other properties return the saved text or the row's initial text.
  if (direction == OSCONF_READ) {
    std::string text;
    if (row->form == Form::kFeatures) {
      // short-features takes precedence over no-voice-effect, which changes only the capture
      // side's list.
      text = shortFeatures_ ? kShortFeatures : row->initial;
      if (!shortFeatures_ && noVoiceEffect_ && side == Side::kCapture) text = kNoVoiceEffectFeatures;
    } else {
      auto found = values_.find({endpoint.id, property, readChannel});
      text = found != values_.end() ? found->second : row->initial;
    }
    // Feature lists get a 2048-byte buffer, other values 1024.
    const std::size_t bytes = row->form == Form::kFeatures ? 2048 : 1024;
    WriteText(*value, bytes, text);
    return result(kOk, detail + " value=" + text);
  }

  // Both GetSupportFeature rows and GetAAMaxVol are read-only.
  if (!row->writable) return result(kRefused, " (read-only)");
  std::string text;
  // Real values are read as a float and others as an int32 from the first bytes of *value; NaN or
  // infinity is refused.
  if (row->form == Form::kReal) {
    float v;
    std::memcpy(&v, *value, sizeof v);
    if (!std::isfinite(v) || v < row->low || v > row->high) return result(kRefused, detail + " (range)");
    text = FormatReal(v);
  } else {
    int32_t v;
    std::memcpy(&v, *value, sizeof v);
    // Compared as doubles: EQ_Slider3 accepts -20 to 20, so 21 is refused and logged as "range
    // 21".
    if (v < row->low || v > row->high) return result(kRefused, detail + " (range " + std::to_string(v) + ")");
    text = std::to_string(v);
  }
  // Channel -1 stores the same text under channels 0 and 1, so a later read of either channel sees
  // it.
  if (row->parameter == Parameter::kChannel && channel < 0) {
    values_[{endpoint.id, property, 0}] = text;
    values_[{endpoint.id, property, 1}] = text;
  } else {
    // Properties without a channel always land on channel 0, because readChannel starts at 0.
    values_[{endpoint.id, property, readChannel}] = text;
  }
  // Each accepted write rewrites the whole state file.
  SaveValues();
  return result(kOk, detail + " value=" + text);
}

}  // namespace ostrel::sdk
