// The binding to the audio chip library, against our stand-in of it in the
// runnable tree (its fault switches come from the environment).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/AudioChipLibrary.h"
#include "platform/os/KnownFolders.h"
#include "support/TestEnvironment.h"

namespace ostrel {
namespace {

using Parameter = AudioChipLibrary::Parameter;

class AudioChipLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetProgramFolderOverride(OSTREL_AUDIO_APP_DIR); }
  void TearDown() override {
    SetProgramFolderOverride("");
    unsetenv("OSTREL_AUDIOCHIP_FAULTS");
    unsetenv("OSTREL_AUDIOCHIP_ENDPOINTS");
  }
  // A library that records the message boxes it would show.
  void Watch(AudioChipLibrary& library) {
    library.SetNoticeHandler([this](const char* text) { notices_.push_back(text); });
  }
  std::vector<std::string> notices_;
  AudioChipLibrary::PropertyBuffer value_, parameter_;
};

TEST_F(AudioChipLibraryTest, LoadsTheStandInAndChoosesItsEndpoints) {
  AudioChipLibrary library;
  Watch(library);
  ASSERT_TRUE(library.LoadAudioLibrary());
  EXPECT_EQ(library.EntryPointCount(), 11);
  // The chip lists a digital output (kind 4) before its headphones (kind 1)
  // and a line input before its microphone.
  EXPECT_EQ(library.Start(), 2);
  EXPECT_EQ(library.Playback().kind, 1);
  EXPECT_EQ(library.Playback().state, 1);
  EXPECT_EQ(library.Microphone().kind, kEndpointKindMicrophone);
  EXPECT_NE(library.Microphone().features[0] & kFeatureVoiceEffect, 0u);
  EXPECT_EQ(library.Microphone().features[1], 8u);
  EXPECT_EQ(library.Microphone().features[2], 16u);
  EXPECT_EQ(library.Playback().features, (std::array<std::uint32_t, 3>{1, 2, 4}));
  EXPECT_TRUE(notices_.empty());
}

TEST_F(AudioChipLibraryTest, EndpointChoiceFollowsKindOrder) {
  struct Case {
    const char* endpoints;  // flow,kind,state;...
    std::int32_t playbackKind, playbackState, playbackId;
    std::int32_t microphoneState, microphoneId;
  };
  // Ids count from 0x10 (playback) and 0x20 (capture) in listing order.
  const Case cases[] = {
      {"0,4,1;0,7,1;0,12,1;0,1,0;0,1,1;1,2,1", 1, 1, 0x14, 1, 0x20},
      {"0,4,1;0,7,1;0,12,1;0,1,0;1,2,1", 12, 1, 0x12, 1, 0x20},
      {"0,4,1;0,7,1;0,12,2;0,1,2;1,2,1", 7, 1, 0x11, 1, 0x20},
      {"0,7,0;0,4,1;1,2,1", 4, 1, 0x11, 1, 0x20},
      // No usable playback endpoint; the microphone is the first of kind 2 whatever its state.
      {"0,3,1;0,7,0;1,3,1;1,2,0;1,2,1", 0, 0, 0, 0, 0x21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endpoints);
    setenv("OSTREL_AUDIOCHIP_ENDPOINTS", c.endpoints, 1);
    AudioChipLibrary library;
    library.Start();
    EXPECT_EQ(library.Playback().kind, c.playbackKind);
    EXPECT_EQ(library.Playback().state, c.playbackState);
    EXPECT_EQ(library.Playback().id, c.playbackId);
    EXPECT_EQ(library.Microphone().kind, kEndpointKindMicrophone);
    EXPECT_EQ(library.Microphone().state, c.microphoneState);
    EXPECT_EQ(library.Microphone().id, c.microphoneId);
    if (c.playbackKind == 0) {
      EXPECT_EQ(library.Playback(), AudioEndpoint{});
    }
  }
}

TEST_F(AudioChipLibraryTest, FailuresOfTheChip) {
  struct Case {
    const char* faults;
    std::vector<std::string> notices;
    int playbackCount;
    bool featuresRead;
  };
  const Case cases[] = {
      // Start-up goes on after the message; the chip then lists nothing.
      {"init", {AudioChipLibrary::kInitFailedText}, 0, false},
      {"no-endpoints", {}, 0, false},
      // One message per endpoint whose answer is short.
      {"short-features", {AudioChipLibrary::kFeaturesFailedText, AudioChipLibrary::kFeaturesFailedText}, 2, false},
      // A failed read is no message, the words stay 0.
      {"property:GetSupportFeature", {}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults);
    setenv("OSTREL_AUDIOCHIP_FAULTS", c.faults, 1);
    notices_.clear();
    AudioChipLibrary library;
    Watch(library);
    EXPECT_EQ(library.Start(), c.playbackCount);
    EXPECT_EQ(notices_, c.notices);
    EXPECT_EQ(library.Microphone().features, (std::array<std::uint32_t, 3>{}));
    EXPECT_EQ(library.Playback().features, (std::array<std::uint32_t, 3>{}));
    if (c.playbackCount == 0) {
      EXPECT_EQ(library.Playback(), AudioEndpoint{});
      EXPECT_FALSE(library.ReadProperty(library.Microphone(), "MuteControl", Parameter::None(), value_,
                                        parameter_, nullptr));
    }
  }
}

TEST_F(AudioChipLibraryTest, MissingLibraryFailsEveryCallQuietly) {
  test::TempDir empty;
  SetProgramFolderOverride(empty.path().string() + "/");
  AudioChipLibrary library;
  Watch(library);
  EXPECT_FALSE(library.LoadAudioLibrary());
  EXPECT_EQ(library.Start(), 0);
  EXPECT_EQ(library.ConfLibInit(), AudioChipLibrary::kNotAvailable);
  EXPECT_EQ(library.GetDeviceById(0, 0), AudioEndpoint{});
  std::string text = "untouched";
  EXPECT_FALSE(library.ReadProperty(library.Microphone(), "MuteControl", Parameter::None(), value_, parameter_,
                                    &text));
  EXPECT_EQ(text, "untouched");
  EXPECT_FALSE(library.WriteInteger(library.Playback(), "EQ_Slider1", 3, Parameter::None(), value_, parameter_));
  EXPECT_TRUE(notices_.empty());
}

TEST_F(AudioChipLibraryTest, PropertiesKeepTheirValueFormsForTheSession) {
  {
    AudioChipLibrary library;
    ASSERT_EQ(library.Start(), 2);
    const AudioEndpoint mic = library.Microphone();
    const AudioEndpoint playback = library.Playback();
    EXPECT_TRUE(library.WriteFloat(mic, "VolumeScalarControl", 0.29f, Parameter::Channel(-1), value_, parameter_));
    EXPECT_TRUE(library.WriteInteger(mic, "MuteControl", 1, Parameter::None(), value_, parameter_));
    EXPECT_TRUE(library.WriteInteger(playback, "EQ_Slider3", -13, Parameter::None(), value_, parameter_));
    EXPECT_TRUE(library.WriteInteger(playback, "VirtualSurroundEffectControl", 1, Parameter::SurroundBlock(),
                                     value_, parameter_));
    // Refused: a value out of the property's range, a channel property
    // without its channel, a microphone property on the playback endpoint,
    // a read-only property, an unknown name.
    EXPECT_FALSE(library.WriteInteger(mic, "MagicVoice_Selection", 7, Parameter::None(), value_, parameter_));
    EXPECT_FALSE(library.WriteFloat(mic, "VolumeScalarControl", 0.5f, Parameter::None(), value_, parameter_));
    EXPECT_FALSE(library.WriteInteger(playback, "MuteControl", 1, Parameter::None(), value_, parameter_));
    EXPECT_FALSE(library.WriteInteger(mic, "GetAAMaxVol", 1, Parameter::None(), value_, parameter_));
    EXPECT_FALSE(library.WriteInteger(mic, "NoSuchProperty", 1, Parameter::None(), value_, parameter_));
  }
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(RuntimeDir()) / "ostrel/audiochip.txt"));

  // A new start of the library finds the chip as it was left.
  AudioChipLibrary library;
  ASSERT_EQ(library.Start(), 2);
  struct Read {
    bool microphone;
    const char* name;
    Parameter parameter;
    const char* text;
  };
  const Read reads[] = {
      {true, "VolumeScalarControl", Parameter::Channel(0), "0.29"},
      {true, "VolumeScalarControl", Parameter::Channel(1), "0.29"},
      {true, "MuteControl", Parameter::None(), "1"},
      {true, "MagicVoice_Selection", Parameter::None(), "0"},
      {true, "GetAAMaxVol", Parameter::None(), "100"},
      {false, "EQ_Slider3", Parameter::None(), "-13"},
      {false, "VirtualSurroundEffectControl", Parameter::SurroundBlock(), "1"},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.name);
    std::string text;
    EXPECT_TRUE(library.ReadProperty(r.microphone ? library.Microphone() : library.Playback(), r.name,
                                     r.parameter, value_, parameter_, &text));
    EXPECT_EQ(text, r.text);
  }
}

TEST_F(AudioChipLibraryTest, NamedPropertyFault) {
  setenv("OSTREL_AUDIOCHIP_FAULTS", "property:MuteControl", 1);
  AudioChipLibrary library;
  ASSERT_EQ(library.Start(), 2);
  EXPECT_FALSE(library.ReadProperty(library.Microphone(), "MuteControl", Parameter::None(), value_, parameter_,
                                    nullptr));
  EXPECT_FALSE(library.WriteInteger(library.Microphone(), "MuteControl", 0, Parameter::None(), value_, parameter_));
  EXPECT_TRUE(library.WriteInteger(library.Microphone(), "AAMuteControl", 0, Parameter::None(), value_, parameter_));
}

TEST(AudioChipConvention, FeatureFields) {
  struct Case {
    const char* text;
    bool ok;
    std::array<std::uint32_t, 3> words;
  };
  const Case cases[] = {
      {"1,2,3,4,5,6,7", true, {1, 5, 7}},
      {"131072,0,0,0,8,0,16,99,100", true, {131072, 8, 16}},
      // Empty fields do not count.
      {"1,,2,3,4,5,6", false, {}},
      {"0,,,1,,,2,3,4,5,6", true, {0, 4, 6}},
      {",1,2,3,4,5,6,7,", true, {1, 5, 7}},
      {"1,2,3,4,5,6", false, {}},
      {"1,2,3,,,,4,5", false, {}},
      {"", false, {}},
      // A field that is no number reads as 0.
      {"x,2,3,4,-5,6,7z", true, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::array<std::uint32_t, 3> words{};
    EXPECT_EQ(AudioChipLibrary::ParseFeatures(c.text, words), c.ok);
    if (c.ok) {
      EXPECT_EQ(words, c.words);
    }
  }
}

TEST(AudioChipConvention, TextsAreSixteenBitUnits) {
  // "Mic é 🎧" as the library writes it, then whatever follows the NUL.
  const char16_t units[] = {u'M', u'i', u'c', u' ', 0x00E9, u' ', 0xD83C, 0xDFA7, 0, u'x'};
  EXPECT_EQ(AudioChipLibrary::TextOf(units, sizeof units), "Mic \xC3\xA9 \xF0\x9F\x8E\xA7");
  // No terminator within the buffer: the text ends with it.
  const char16_t unterminated[] = {u'4', u'2'};
  EXPECT_EQ(AudioChipLibrary::TextOf(unterminated, sizeof unterminated), "42");
  const char16_t lone[] = {0xDC00, u'a', 0};
  EXPECT_EQ(AudioChipLibrary::TextOf(lone, sizeof lone), "\xEF\xBF\xBD" "a");
  const std::u16string name = AudioChipLibrary::ToUtf16("EQ_Slider10");
  EXPECT_EQ(name, u"EQ_Slider10");
}

}  // namespace
}  // namespace ostrel
