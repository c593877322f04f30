/*
 * Answers questions about a grabbed screen area held as 0xRRGGBB pixels in row order, mostly by
 * counting pixels that Near judges close to a colour. A tolerance is the largest difference
 * allowed in any single channel. Writing a PNG copies the pixels into a cairo RGB24 surface.
 */
#include "harness/Image.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

namespace ostrel::acceptance {

// Red, green and blue must each differ by at most tolerance: 0x102030 and 0x18202A are near at 8
// (differences 8, 0, 6) but not at 7.
bool Image::Near(Rgb a, Rgb b, int tolerance) {
  for (int shift : {16, 8, 0}) {
    int ca = static_cast<int>((a >> shift) & 0xFF);
    int cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}

std::string Image::Hex(Rgb colour) {
  char text[16];
  // Bits above 24 are masked off, so the text is always # followed by six upper-case hex digits.
  std::snprintf(text, sizeof text, "#%06X", colour & 0xFFFFFF);
  return text;
}

int Image::Count(Rgb colour, int tolerance) const {
  int count = 0;
  for (Rgb p : pixels_)
    if (Near(p, colour, tolerance)) ++count;
  return count;
}

double Image::Share(Rgb colour, int tolerance) const {
  // An empty image gives 0 instead of dividing by zero.
  return pixels_.empty() ? 0.0 : static_cast<double>(Count(colour, tolerance)) / pixels_.size();
}

// Exact colours, no tolerance. On a tie the colour that reached the count first wins, because only
// a strictly greater count replaces it; an empty image gives 0.
Rgb Image::Dominant() const {
  std::unordered_map<Rgb, int> counts;
  Rgb best = 0;
  int bestCount = -1;
  for (Rgb p : pixels_) {
    int c = ++counts[p];
    if (c > bestCount) {
      bestCount = c;
      best = p;
    }
  }
  return best;
}

int Image::DistinctColours() const {
  std::unordered_set<Rgb> seen(pixels_.begin(), pixels_.end());
  return static_cast<int>(seen.size());
}

// Stops at the first pixel near none of the background colours. With an empty background list any
// pixel counts as detail, and an empty image gives false.
bool Image::HasDetailBeyond(const std::vector<Rgb>& background, int tolerance) const {
  for (Rgb p : pixels_) {
    bool plain = false;
    for (Rgb b : background)
      if (Near(p, b, tolerance)) {
        plain = true;
        break;
      }
    if (!plain) return true;
  }
  return false;
}

int Image::DifferingPixels(const Image& other, int tolerance) const {
  // Images of different sizes count as entirely different: every pixel of this one.
  if (other.width_ != width_ || other.height_ != height_) return static_cast<int>(pixels_.size());
  int count = 0;
  for (std::size_t i = 0; i < pixels_.size(); ++i)
    if (!Near(pixels_[i], other.pixels_[i], tolerance)) ++count;
  return count;
}

bool Image::SavePng(const std::filesystem::path& path) const {
  if (pixels_.empty()) return false;
  // cairo RGB24 stores each pixel as a 32-bit word with red, green and blue in the low 24 bits,
  // the same layout as Rgb, so values are copied unchanged row by row. The stride may exceed width
  // * 4, and mark_dirty tells cairo its data was written directly.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
    for (int x = 0; x < width_; ++x) row[x] = At(x, y);
  }
  cairo_surface_mark_dirty(surface);
  bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace ostrel::acceptance
