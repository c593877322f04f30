#pragma once
// One endpoint of the audio chip: the descriptor as the chip library fills
// it (only these four words are ever passed back to the library), then the
// three feature words taken from its "GetSupportFeature" answer. All zero
// until an endpoint is chosen.

#include <array>
#include <cstdint>

namespace ostrel {

struct AudioEndpoint {
  std::int32_t id = 0;
  std::int32_t kind = 0;
  std::int32_t opaque = 0;  // passed back to the library untouched
  std::int32_t state = 0;
  std::array<std::uint32_t, 3> features{};
  bool operator==(const AudioEndpoint&) const = default;
};

// Endpoint kinds the program looks for.
inline constexpr std::int32_t kEndpointKindMicrophone = 2;

// Bit of the microphone's first feature word that says the voice effect is there.
inline constexpr std::uint32_t kFeatureVoiceEffect = 0x20000;

}  // namespace ostrel
