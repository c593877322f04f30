/*
 * Binds the program to the audio chip's configuration library at run time. LoadAudioLibrary opens
 * the shared object with dlopen and fills a table of eleven function pointers by name. Every
 * wrapper checks its pointer first, so a library or name that is absent gives kNotAvailable, a
 * zero count or an all-zero endpoint. Start resets the chosen endpoints, loads, initialises and
 * builds the device list; when playback endpoints exist, SelectEndpoints picks playback and
 * microphone endpoints and QueryFeatures parses their feature words. Property reads and writes go
 * through caller-owned 1024-byte buffers, with names widened to UTF-16 and answers decoded back to
 * UTF-8.
 */
#include "audio/AudioChipLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "osConfLib.h"
#include "platform/os/DebugLog.h"
#include "platform/os/KnownFolders.h"

namespace ostrel {

struct AudioChipLibrary::EntryPoints {
  decltype(&::ConfLibInit) confLibInit = nullptr;
  decltype(&::CreateDeviceList) createDeviceList = nullptr;
  decltype(&::GetDeviceCount) getDeviceCount = nullptr;
  decltype(&::GetDeviceById) getDeviceById = nullptr;
  decltype(&::PropertyControl) propertyControl = nullptr;
  // Looked up with the others, never called.
  decltype(&::RegisterCallbackFunction) registerCallbackFunction = nullptr;
  decltype(&::ConfLibUnInit) confLibUnInit = nullptr;
  decltype(&::ShowAsioPanel) showAsioPanel = nullptr;
  decltype(&::PlayTestSound) playTestSound = nullptr;
  decltype(&::StopTestSound) stopTestSound = nullptr;
  decltype(&::CloseTestSound) closeTestSound = nullptr;
};

namespace {

// Resolves one symbol into a typed pointer. A null result is only logged, so one missing name
// never stops the others from being looked up.
template <typename Function>
void LookUp(void* handle, const char* name, Function& into) {
  into = reinterpret_cast<Function>(dlsym(handle, name));
  if (!into) DebugPrintf("audio: the library has no %s", name);
}

// Only the four descriptor words go to the library; the feature words stay on this side.
OsConfEndpoint Descriptor(const AudioEndpoint& endpoint) {
  return OsConfEndpoint{endpoint.id, endpoint.kind, endpoint.opaque, endpoint.state};
}

}  // namespace

// A function-local static: built on the first call and destroyed at program exit, when its
// destructor closes the library.
AudioChipLibrary& AudioChipLibrary::Process() {
  static AudioChipLibrary library;
  return library;
}

AudioChipLibrary::AudioChipLibrary() : entries_(std::make_unique<EntryPoints>()) {}

// Closes only a handle that dlopen actually returned.
AudioChipLibrary::~AudioChipLibrary() {
  if (handle_) dlclose(handle_);
}

std::string AudioChipLibrary::LibraryPath(const std::string& programFolder) {
  // The 32-bit and 64-bit builds each take their own folder; every system
  // this runs on is of the newer kind, so the "vista" folder.
  const char* arch = sizeof(void*) == 8 ? "x64" : "x86";
  return programFolder + "SDK/" + arch + "/vista/libosConfLib.so";
}

bool AudioChipLibrary::LoadAudioLibrary() {
  // Returns early when the library is already loaded, so Start can run again without reopening it
  // or looking the names up again.
  if (handle_) return true;
  const std::string path = LibraryPath(ProgramFolder());
  // The full path: the library's own folder (its $ORIGIN run path) is where
  // its dependencies are found.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW makes an unresolved dependency fail here rather than at the first call. dlerror can
  // answer null, hence the empty-text fallback.
  if (!handle_) {
    const char* why = dlerror();
    DebugPrintf("audio: %s could not be loaded: %s", path.c_str(), why ? why : "");
    return false;
  }
  // The lookups are independent and loading still counts as success. EntryPointCount then reports
  // how many were found, e.g. 10 of 11 when one name is absent.
  EntryPoints& e = *entries_;
  LookUp(handle_, "ConfLibInit", e.confLibInit);
  LookUp(handle_, "CreateDeviceList", e.createDeviceList);
  LookUp(handle_, "GetDeviceCount", e.getDeviceCount);
  LookUp(handle_, "GetDeviceById", e.getDeviceById);
  LookUp(handle_, "PropertyControl", e.propertyControl);
  LookUp(handle_, "RegisterCallbackFunction", e.registerCallbackFunction);
  LookUp(handle_, "ConfLibUnInit", e.confLibUnInit);
  LookUp(handle_, "ShowAsioPanel", e.showAsioPanel);
  LookUp(handle_, "PlayTestSound", e.playTestSound);
  LookUp(handle_, "StopTestSound", e.stopTestSound);
  LookUp(handle_, "CloseTestSound", e.closeTestSound);
  DebugPrintf("audio: loaded %s (%d of 11 entry points)", path.c_str(), EntryPointCount());
  return true;
}

// Each function pointer is cast to a plain pointer only to test it for null.
int AudioChipLibrary::EntryPointCount() const {
  const EntryPoints& e = *entries_;
  const void* all[] = {reinterpret_cast<const void*>(e.confLibInit),
                       reinterpret_cast<const void*>(e.createDeviceList),
                       reinterpret_cast<const void*>(e.getDeviceCount),
                       reinterpret_cast<const void*>(e.getDeviceById),
                       reinterpret_cast<const void*>(e.propertyControl),
                       reinterpret_cast<const void*>(e.registerCallbackFunction),
                       reinterpret_cast<const void*>(e.confLibUnInit),
                       reinterpret_cast<const void*>(e.showAsioPanel),
                       reinterpret_cast<const void*>(e.playTestSound),
                       reinterpret_cast<const void*>(e.stopTestSound),
                       reinterpret_cast<const void*>(e.closeTestSound)};
  int found = 0;
  // The comparison adds 1 for each pointer that was found and 0 for each one that is null.
  for (const void* p : all) found += p != nullptr;
  return found;
}

// The text always reaches the debug log; a handler, when one was set, shows it to the user as
// well.
void AudioChipLibrary::Notice(const char* text) {
  DebugPrintf("audio: %s", text);
  if (notice_) notice_(text);
}

int AudioChipLibrary::Start() {
  // Endpoints of an earlier start are not this one's.
  playback_ = AudioEndpoint{};
  microphone_ = AudioEndpoint{};
  if (!LoadAudioLibrary()) return 0;
  // An init failure is reported but does not stop start-up: the device list and count are still
  // tried.
  if (ConfLibInit() != 0) Notice(kInitFailedText);
  // Its result is not checked; a device list that was not built shows up as a zero count below.
  CreateDeviceList();
  const int count = GetDeviceCount(kFlowPlayback);
  // Example: a count of 3 selects endpoints and returns 3; a count of 0 skips selection, and both
  // endpoints stay all zero.
  if (count != 0) SelectEndpoints();
  return count;
}

int AudioChipLibrary::ConfLibInit() {
  // Returns the library's own result, or kNotAvailable without the entry point; CreateDeviceList
  // follows the same pattern.
  return entries_->confLibInit ? entries_->confLibInit() : kNotAvailable;
}

int AudioChipLibrary::CreateDeviceList() {
  return entries_->createDeviceList ? entries_->createDeviceList() : kNotAvailable;
}

int AudioChipLibrary::GetDeviceCount(std::int32_t flow) {
  std::int32_t count = 0;
  // The library's return code is dropped. The answer is whatever the library left in count, which
  // starts at 0, so a missing entry point reads as no devices.
  if (entries_->getDeviceCount) entries_->getDeviceCount(flow, &count);
  return count;
}

AudioEndpoint AudioChipLibrary::GetDeviceById(std::int32_t flow, std::int32_t index) {
  // Zero-initialised, so a missing entry point gives an all-zero endpoint. Its kind of 0 is never
  // matched by SelectEndpoints.
  OsConfEndpoint descriptor{};
  if (entries_->getDeviceById) entries_->getDeviceById(flow, index, &descriptor);
  AudioEndpoint endpoint;
  endpoint.id = descriptor.id;
  endpoint.kind = descriptor.kind;
  endpoint.opaque = descriptor.opaque;
  endpoint.state = descriptor.state;
  return endpoint;
}

int AudioChipLibrary::PropertyControl(const AudioEndpoint& endpoint, std::u16string_view name, void** value,
                                      void** parameter, std::int32_t direction) {
  if (!entries_->propertyControl) return kNotAvailable;
  // A u16string_view need not end in NUL, but the library reads NUL-terminated text. The name is
  // therefore copied into a terminated string that lives through the call.
  const std::u16string terminated(name);
  return entries_->propertyControl(Descriptor(endpoint), terminated.c_str(), value, parameter, direction);
}

void AudioChipLibrary::SelectEndpoints() {
  // Cleared again because SelectEndpoints is public and can be called outside Start.
  playback_ = AudioEndpoint{};
  microphone_ = AudioEndpoint{};
  const int playbackCount = GetDeviceCount(kFlowPlayback);
  // Kinds are tried in this priority order. For each kind the endpoints are scanned by index, and
  // only an active one (state 1) is taken. Example: kind 7 at index 0 and kind 12 at index 2, both
  // with state 1, give index 2, since 12 is tried before 7.
  for (std::int32_t kind : {1, 12, 7, 4}) {
    for (int i = 0; i < playbackCount; ++i) {
      const AudioEndpoint candidate = GetDeviceById(kFlowPlayback, i);
      if (candidate.kind == kind && candidate.state == 1) {
        playback_ = candidate;
        break;
      }
    }
    // A found endpoint has a non-zero kind, which ends the kind loop; when none is found, playback
    // stays all zero.
    if (playback_.kind != 0) break;
  }
  const int captureCount = GetDeviceCount(kFlowCapture);
  // Unlike playback, the microphone is the first capture endpoint of kind 2 whatever its state.
  for (int i = 0; i < captureCount; ++i) {
    const AudioEndpoint candidate = GetDeviceById(kFlowCapture, i);
    if (candidate.kind == kEndpointKindMicrophone) {
      microphone_ = candidate;
      break;
    }
  }
  DebugPrintf("audio: playback endpoint %d (kind %d), microphone %d (kind %d)", playback_.id, playback_.kind,
              microphone_.id, microphone_.kind);
  // Each call returns at once for an endpoint that was not found, because its kind is 0.
  QueryFeatures(microphone_);
  QueryFeatures(playback_);
}

void AudioChipLibrary::QueryFeatures(AudioEndpoint& endpoint) {
  // A kind below 1 means no endpoint was chosen; nothing is asked and the feature words keep their
  // values.
  if (endpoint.kind < 1) return;
  alignas(8) std::byte buffer[kFeatureBufferSize];
  // The library writes through the pointer it is handed, so the buffer holds the full 2048 bytes
  // and all of them start as zero.
  std::memset(buffer, 0, kBufferSize);
  // The library may write the whole 2048 bytes; the text is cut there.
  std::memset(buffer + kBufferSize, 0, kFeatureBufferSize - kBufferSize);
  // The library takes the address of a variable holding the buffer pointer, not the buffer itself.
  void* pointer = buffer;
  if (PropertyControl(endpoint, u"GetSupportFeature", &pointer, nullptr, kRead) != 0) {
    DebugPrintf("audio: GetSupportFeature of endpoint %d failed", endpoint.id);
    return;
  }
  // Decoding stops at the first NUL or after 1024 UTF-16 units, whichever comes first.
  const std::string text = TextOf(buffer, kFeatureBufferSize);
  std::array<std::uint32_t, 3> words{};
  if (!ParseFeatures(text, words)) {
    DebugPrintf("audio: GetSupportFeature of endpoint %d answered \"%s\"", endpoint.id, text.c_str());
    Notice(kFeaturesFailedText);
    return;
  }
  // The features are overwritten only after a full parse; on any failure they keep their previous
  // values, which are zero for a freshly chosen endpoint.
  endpoint.features = words;
}

// Zeroes the parameter buffer, points the caller's pointer variable at it and returns that
// variable's address for PropertyControl, or null when the property takes no parameter. Because
// the address refers to the caller's variable, that variable must stay alive until the library
// call returns.
void** AudioChipLibrary::FillParameter(Parameter parameter, PropertyBuffer& buffer, void*& pointer) {
  buffer.bytes.fill(std::byte{0});
  pointer = buffer.data();
  switch (parameter.kind) {
    case Parameter::Kind::kNone:
      return nullptr;
    case Parameter::Kind::kChannel:
      // The channel goes in as a 4-byte integer at the start of the buffer.
      std::memcpy(buffer.data(), &parameter.channel, sizeof parameter.channel);
      return &pointer;
    case Parameter::Kind::kSurroundBlock: {
      // Three 32-bit words, 4, -1 and 0, filling the first 12 bytes.
      const std::int32_t block[3] = {4, -1, 0};
      std::memcpy(buffer.data(), block, sizeof block);
      return &pointer;
    }
  }
  // Reached only with a Kind value outside the enumerators.
  return nullptr;
}

bool AudioChipLibrary::ReadProperty(const AudioEndpoint& endpoint, std::string_view name, Parameter parameter,
                                    PropertyBuffer& value, PropertyBuffer& parameterBuffer, std::string* text) {
  // Zeroed first, so a shorter answer from the library is followed by NUL words that end the
  // decoded text.
  value.bytes.fill(std::byte{0});
  void* valuePointer = value.data();
  void* parameterPointer = nullptr;
  void** parameterAddress = FillParameter(parameter, parameterBuffer, parameterPointer);
  if (PropertyControl(endpoint, ToUtf16(name), &valuePointer, parameterAddress, kRead) != 0) return false;
  // The text is optional: a caller that needs only the success result passes null.
  if (text) *text = TextOf(value.data(), kBufferSize);
  return true;
}

bool AudioChipLibrary::Write(const AudioEndpoint& endpoint, std::string_view name, const void* number,
                             Parameter parameter, PropertyBuffer& value, PropertyBuffer& parameterBuffer) {
  value.bytes.fill(std::byte{0});
  // Only the first 4 bytes carry the number; the rest of the buffer stays zero.
  std::memcpy(value.data(), number, 4);
  void* valuePointer = value.data();
  void* parameterPointer = nullptr;
  void** parameterAddress = FillParameter(parameter, parameterBuffer, parameterPointer);
  return PropertyControl(endpoint, ToUtf16(name), &valuePointer, parameterAddress, kWrite) == 0;
}

bool AudioChipLibrary::WriteInteger(const AudioEndpoint& endpoint, std::string_view name, std::int32_t number,
                                    Parameter parameter, PropertyBuffer& value, PropertyBuffer& parameterBuffer) {
  // Passes the address of the by-value parameter, which stays valid because Write finishes before
  // this returns.
  return Write(endpoint, name, &number, parameter, value, parameterBuffer);
}

bool AudioChipLibrary::WriteFloat(const AudioEndpoint& endpoint, std::string_view name, float number,
                                  Parameter parameter, PropertyBuffer& value, PropertyBuffer& parameterBuffer) {
  static_assert(sizeof(float) == 4);
  return Write(endpoint, name, &number, parameter, value, parameterBuffer);
}

std::u16string AudioChipLibrary::ToUtf16(std::string_view text) {
  // Property names are ASCII.
  std::u16string out;
  out.reserve(text.size());
  // Each byte is widened on its own, so non-ASCII bytes become code points U+0080 to U+00FF
  // instead of being decoded as UTF-8.
  for (char c : text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return out;
}

// Converts at most bytes/2 units and stops at the first zero unit. Units are copied out with
// memcpy, so the buffer need not be aligned for char16_t.
std::string AudioChipLibrary::TextOf(const void* buffer, std::size_t bytes) {
  const std::size_t units = bytes / sizeof(char16_t);
  std::string out;
  for (std::size_t i = 0; i < units; ++i) {
    char16_t unit;
    std::memcpy(&unit, static_cast<const std::byte*>(buffer) + i * sizeof unit, sizeof unit);
    if (unit == 0) break;
    std::uint32_t code = unit;
    // A high surrogate followed by a low one forms one code point: e.g. 0xD83D 0xDE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate without a valid low one becomes
    // U+FFFD, and the next unit is then read on its own.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
      char16_t low;
      std::memcpy(&low, static_cast<const std::byte*>(buffer) + (i + 1) * sizeof low, sizeof low);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        code = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      } else {
        code = 0xFFFD;
      }
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      code = 0xFFFD;
    }
    // UTF-8 encoding by range: e.g. 0xE9 gives the bytes C3 A9, and 0x1F600 gives the four bytes
    // F0 9F 98 80.
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

// Splits on commas, skips empty fields and stops after seven, so anything past the seventh field
// is ignored. Example: "5,a,b,c,9,d,3" yields fields 0, 4 and 6 as "5", "9" and "3", and words
// become {5, 9, 3}; "1,,2" counts only two fields.
bool AudioChipLibrary::ParseFeatures(std::string_view text, std::array<std::uint32_t, 3>& words) {
  std::array<std::string, 7> fields;
  std::size_t count = 0;
  std::size_t start = 0;
  // start moves past text.size() after the last field, which ends the loop. Empty text gives no
  // fields, so the parse returns false.
  while (start <= text.size() && count < fields.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    if (comma > start) fields[count++] = std::string(text.substr(start, comma - start));
    start = comma + 1;
  }
  if (count < fields.size()) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    // Words 0, 1 and 2 come from fields 0, 4 and 6.
    const std::string& field = fields[i == 0 ? 0 : (i == 1 ? 4 : 6)];
    // A field that is not a number reads as 0.
    char* end = nullptr;
    const unsigned long long value = std::strtoull(field.c_str(), &end, 10);
    // strtoull must consume the whole field, and a leading minus is rejected because strtoull
    // would otherwise wrap it. E.g. "12x" and "-1" both give 0.
    words[i] = (end && *end == 0 && field[0] != '-') ? static_cast<std::uint32_t>(value) : 0;
  }
  return true;
}

}  // namespace ostrel
