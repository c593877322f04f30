#pragma once
// The binding to the audio chip's configuration library: found by the
// program's folder rule and loaded at run time with dlopen, its entry points
// looked up by name, the playback and microphone endpoints chosen, and the
// property-call convention (1024-byte buffers, UTF-16 names and texts as
// char16_t). A library that cannot be loaded leaves every call failing; the
// headset page keeps working without it. See docs/audio.md.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "audio/AudioEndpoint.h"

namespace ostrel {

class AudioChipLibrary {
 public:
  // Every property call passes 1024-byte buffers; "GetSupportFeature" reads into 2048.
  static constexpr std::size_t kBufferSize = 1024;
  static constexpr std::size_t kFeatureBufferSize = 2048;
  struct alignas(8) PropertyBuffer {
    std::array<std::byte, kBufferSize> bytes{};
    void* data() { return bytes.data(); }
  };

  // GetDeviceCount / GetDeviceById flows and PropertyControl directions.
  static constexpr std::int32_t kFlowPlayback = 0;
  static constexpr std::int32_t kFlowCapture = 1;
  static constexpr std::int32_t kRead = 0;
  static constexpr std::int32_t kWrite = 1;
  // The result of a call the library could not take (not loaded, name missing).
  static constexpr int kNotAvailable = -1;

  // The parameter a property takes: none, a channel selector (-1 = all
  // channels, 0, 1), or the surround block 4, -1, 0.
  struct Parameter {
    enum class Kind { kNone, kChannel, kSurroundBlock };
    Kind kind = Kind::kNone;
    std::int32_t channel = 0;
    static Parameter None() { return {}; }
    static Parameter Channel(std::int32_t channel) { return {Kind::kChannel, channel}; }
    static Parameter SurroundBlock() { return {Kind::kSurroundBlock, 0}; }
  };

  // The messages a user sees (text, not language keys).
  static constexpr const char* kInitFailedText = "ConfLibInit called failed!";
  static constexpr const char* kFeaturesFailedText = "UpdateAPOAvailable failed!";

  // The one the program's pages use.
  static AudioChipLibrary& Process();

  AudioChipLibrary();
  ~AudioChipLibrary();
  AudioChipLibrary(const AudioChipLibrary&) = delete;
  AudioChipLibrary& operator=(const AudioChipLibrary&) = delete;

  // How a message box is shown (the headset page gives its window's); by
  // default the text only goes to the debug output.
  void SetNoticeHandler(std::function<void(const char* text)> handler) { notice_ = std::move(handler); }

  // The library's file below a program folder (with its trailing '/'):
  // "SDK/x64/vista/" (x86 for a 32-bit build) and the platform's
  // shared-library name of "osConfLib".
  static std::string LibraryPath(const std::string& programFolder);
  // Loads the library of ProgramFolder() and looks up the eleven entry
  // points. True when the file was loaded, whatever names are missing.
  bool LoadAudioLibrary();
  bool IsLoaded() const { return handle_ != nullptr; }
  // How many of the eleven names were found.
  int EntryPointCount() const;

  // Start-up: LoadAudioLibrary; when loaded, ConfLibInit (non-zero shows
  // "ConfLibInit called failed!" and goes on), CreateDeviceList,
  // GetDeviceCount(0); with playback endpoints SelectEndpoints. Returns the
  // playback count (0 without a library).
  int Start();

  // The entry points; each fails (kNotAvailable, a zero count or descriptor)
  // when the library or the name is missing.
  int ConfLibInit();
  int CreateDeviceList();
  int GetDeviceCount(std::int32_t flow);
  AudioEndpoint GetDeviceById(std::int32_t flow, std::int32_t index);
  int PropertyControl(const AudioEndpoint& endpoint, std::u16string_view name, void** value, void** parameter,
                      std::int32_t direction);

  // Chooses the playback endpoint (the first of kind 1 with state 1, else
  // of kind 12, 7, 4 with state 1) and the microphone (the first capture
  // endpoint of kind 2), then queries the features of both.
  void SelectEndpoints();
  // Reads "GetSupportFeature" of an endpoint of kind 1 or above: fields 0, 4
  // and 6 become its feature words; fewer than seven fields show
  // "UpdateAPOAvailable failed!" and leave them 0.
  void QueryFeatures(AudioEndpoint& endpoint);

  const AudioEndpoint& Playback() const { return playback_; }
  const AudioEndpoint& Microphone() const { return microphone_; }

  // The property convention. The buffers are the caller's (the page owns
  // them); they are zeroed here before the call. A read gives the value's
  // text on success.
  bool ReadProperty(const AudioEndpoint& endpoint, std::string_view name, Parameter parameter,
                    PropertyBuffer& value, PropertyBuffer& parameterBuffer, std::string* text);
  bool WriteInteger(const AudioEndpoint& endpoint, std::string_view name, std::int32_t number,
                    Parameter parameter, PropertyBuffer& value, PropertyBuffer& parameterBuffer);
  bool WriteFloat(const AudioEndpoint& endpoint, std::string_view name, float number, Parameter parameter,
                  PropertyBuffer& value, PropertyBuffer& parameterBuffer);

  // Helpers of the convention, public for the sound controls and tests.
  static std::u16string ToUtf16(std::string_view text);
  // NUL-terminated UTF-16 text of a buffer of `bytes` bytes, as UTF-8.
  static std::string TextOf(const void* buffer, std::size_t bytes);
  // Fields 0, 4 and 6 of a comma-separated feature list; false with fewer
  // than seven non-empty fields.
  static bool ParseFeatures(std::string_view text, std::array<std::uint32_t, 3>& words);

 private:
  struct EntryPoints;
  bool Write(const AudioEndpoint& endpoint, std::string_view name, const void* number, Parameter parameter,
             PropertyBuffer& value, PropertyBuffer& parameterBuffer);
  static void** FillParameter(Parameter parameter, PropertyBuffer& buffer, void*& pointer);
  void Notice(const char* text);

  void* handle_ = nullptr;
  std::unique_ptr<EntryPoints> entries_;
  AudioEndpoint playback_;
  AudioEndpoint microphone_;
  std::function<void(const char*)> notice_;
};

}  // namespace ostrel
