#pragma once
// Pixels taken from the screen: what the user sees in one rectangle.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ostrel::acceptance {

// 0xRRGGBB.
using Rgb = std::uint32_t;

class Image {
 public:
  Image() = default;
  Image(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return pixels_.empty(); }
  Rgb At(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }
  void Set(int x, int y, Rgb value) { pixels_[std::size_t(y) * width_ + x] = value; }

  // Pixels within `tolerance` of `colour` in every channel.
  int Count(Rgb colour, int tolerance = 8) const;
  // Share of the pixels within `tolerance` of `colour`, 0 … 1.
  double Share(Rgb colour, int tolerance = 8) const;
  // The most frequent colour.
  Rgb Dominant() const;
  // How many different colours appear (exactly).
  int DistinctColours() const;
  // A pixel of the image whose colour is not within `tolerance` of any of
  // `background`: true when the area shows more than a plain fill.
  bool HasDetailBeyond(const std::vector<Rgb>& background, int tolerance = 24) const;
  // Pixels that differ between two images of the same size.
  int DifferingPixels(const Image& other, int tolerance = 0) const;

  bool SavePng(const std::filesystem::path& path) const;

  static bool Near(Rgb a, Rgb b, int tolerance);
  static std::string Hex(Rgb colour);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> pixels_;
};

}  // namespace ostrel::acceptance
