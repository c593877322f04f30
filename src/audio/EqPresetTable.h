#pragma once
// The gains of the headset's twelve fixed equaliser curves, bands 1 to 10,
// and the chip's names of the ten band properties.

#include <array>

namespace ostrel {

inline constexpr int kEqBandCount = 10;
inline constexpr int kEqFixedCurveCount = 12;
// The equaliser type of the user's own curve; 1-12 are the fixed curves.
inline constexpr int kEqTypeCustom = 13;

// Row t - 1 holds the gains of EQ type t.
inline constexpr std::array<std::array<int, kEqBandCount>, kEqFixedCurveCount> kEqPresetTable{{
    {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},
    {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
    {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},
    {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
    {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},
    {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
    {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},
    {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
    {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},
    {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
}};

// Band n + 1's property.
inline constexpr std::array<const char*, kEqBandCount> kEqBandProperties{
    "EQ_Slider1", "EQ_Slider2", "EQ_Slider3", "EQ_Slider4", "EQ_Slider5",
    "EQ_Slider6", "EQ_Slider7", "EQ_Slider8", "EQ_Slider9", "EQ_Slider10",
};

}  // namespace ostrel
