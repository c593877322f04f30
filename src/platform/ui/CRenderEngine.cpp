/*
 * Draws the toolkit on cairo contexts (HDC is a cairo_t here): it loads PNG files into ARGB32
 * surfaces, draws images whole, in nine parts, tiled or tinted through DrawPiece, fills and
 * strokes shapes, and lays out, measures and hit-tests text with Pango. Two process-wide caches
 * sit behind the drawing: TextLayoutCache keeps Pango layouts keyed by text, font, width and
 * layout style, and ScaledPieceCache keeps scaled copies of image parts, whole-image patterns,
 * alpha masks and a pixman view of the frame, so repeated paints copy pixels instead of rescaling.
 * g_paintCaches chooses between the cached paths and paths that make their patterns for each
 * paint; both scale pieces the same way. ScaledPieceCache keys on surface addresses, so FreeImage
 * and SetPaintCaches empty it. Colours are 0xAARRGGBB except tint colours, which keep red in the
 * low byte.
 */
#include "platform/ui/CRenderEngine.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <pixman.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>
#include <unordered_map>

#include "platform/os/DebugLog.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/PrivateFontSync.h"

namespace ostrel {

namespace {
constexpr double kPi = 3.14159265358979323846;

// 0xAARRGGBB split into 0..1 channels: 0x80FF0000 is red 1.0 with alpha 128/255, about 0.5.
void SetSourceArgb(cairo_t* cr, DWORD c) {
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                        ((c >> 24) & 0xFF) / 255.0);
}

// Callers test the result with IsRectEmpty before using it.
RECT Clip(const RECT& a, const RECT& b) {
  RECT r;
  IntersectRect(&r, a, b);
  return r;
}

// Text layouts are kept: labels repaint the same texts every frame.
class TextLayoutCache {
 public:
  // A function-local static: one cache for the process, made on first use.
  static TextLayoutCache& Get() {
    static TextLayoutCache cache;
    return cache;
  }
  PangoLayout* Layout(const char* text, PangoFontDescription* font, bool underline, int width, UINT style) {
    // When the private fonts changed, every kept layout and the context belong to the old font map
    // and are dropped before the lookup.
    if (SyncPrivateFonts()) DropContext();
    // The key is built in a buffer kept between calls: a label repainted
    // with a text it had before allocates nothing.
    std::string& key = key_;
    key.clear();
    // The key joins the text, a 0x1f separator, the font description's address, the width, the
    // style bits that change the layout and the underline flag; vertical placement and the colour
    // are applied by DrawText and stay out of it.
    key.append(text);
    key.push_back('\x1f');
    AppendNumber(key, reinterpret_cast<std::uintptr_t>(font));
    key.push_back(':');
    AppendNumber(key, static_cast<std::int64_t>(width));
    key.push_back(':');
    AppendNumber(key, static_cast<std::int64_t>(
                          style & (DT_WORDBREAK | DT_SINGLELINE | DT_END_ELLIPSIS | DT_CENTER | DT_RIGHT)));
    key.push_back(underline ? 'u' : '-');
    auto it = map_.find(key);
    if (it != map_.end()) {
      // A hit moves its key to the front of the recency list; the map entry keeps the list
      // iterator, so no search is needed.
      order_.splice(order_.begin(), order_, it->second.pos);
      return it->second.layout;
    }
    PangoLayout* layout = pango_layout_new(Context());
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text, -1);
    if (underline) {
      PangoAttrList* attrs = pango_attr_list_new();
      pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
      pango_layout_set_attributes(layout, attrs);
      pango_attr_list_unref(attrs);
    }
    if (style & DT_WORDBREAK) {
      // Wrapping is bounded only by a positive width; width -1 (measuring) lets lines run as long
      // as their paragraphs.
      if (width > 0) pango_layout_set_width(layout, width * PANGO_SCALE);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
      pango_layout_set_alignment(layout, (style & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                         : (style & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                              : PANGO_ALIGN_LEFT);
      if ((style & DT_END_ELLIPSIS) && width > 0) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    } else {
      // Without word breaks Pango places the text at the left, and DrawText shifts it for
      // DT_CENTER or DT_RIGHT itself.
      if (style & DT_SINGLELINE) pango_layout_set_single_paragraph_mode(layout, TRUE);
      if ((style & DT_END_ELLIPSIS) && width > 0) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
      }
    }
    // New layouts go to the front of the recency list, and the back is the least recently used.
    order_.push_front(key);
    map_[key] = Entry{layout, order_.begin()};
    // Past 2048 layouts the least recently used one is freed; its key is looked up from
    // order_.back() before pop_back removes that string. A layout handed out stays valid only
    // until it is evicted or the cache is cleared, so callers use it at once.
    if (map_.size() > kCapacity) {
      auto last = map_.find(order_.back());
      g_object_unref(last->second.layout);
      map_.erase(last);
      order_.pop_back();
    }
    return layout;
  }
  void Clear() {
    // The cache owns every layout; Clear unrefs them all.
    for (auto& [k, e] : map_) g_object_unref(e.layout);
    map_.clear();
    order_.clear();
  }
  // The font map changed: layouts and the context were made with the old one.
  void DropContext() {
    Clear();
    if (context_) g_object_unref(context_);
    context_ = nullptr;
  }

 private:
  static constexpr std::size_t kCapacity = 2048;
  template <class T>
  static void AppendNumber(std::string& out, T value) {
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, ec == std::errc() ? end : buf);
  }
  std::string key_;
  struct Entry {
    PangoLayout* layout;
    std::list<std::string>::iterator pos;
  };
  PangoContext* Context() {
    if (!context_) {
      // One context from the default pango-cairo font map, with grey antialiasing and slight
      // hinting, so every cached layout measures and renders with the same options.
      context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
      cairo_font_options_t* options = cairo_font_options_create();
      cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
      cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
      pango_cairo_context_set_font_options(context_, options);
      cairo_font_options_destroy(options);
    }
    return context_;
  }
  PangoContext* context_ = nullptr;
  std::unordered_map<std::string, Entry> map_;
  std::list<std::string> order_;
};

// Caches are on unless OSTREL_PAINT_CACHES is exactly "0": unset or "1" means on.
bool g_paintCaches = [] {
  const char* v = std::getenv("OSTREL_PAINT_CACHES");
  return !(v && std::strcmp(v, "0") == 0);
}();

// A piece of an image drawn at another size, made once per source
// rectangle and destination size: later paints copy it 1:1. Scaling does
// not depend on where the piece lands (integer positions), so one copy
// serves every key of the same size.
class ScaledPieceCache {
 public:
  static ScaledPieceCache& Get() {
    static ScaledPieceCache cache;
    return cache;
  }
  // The pattern of `surface`'s `src` drawn w × h, with its own matrix free
  // for the caller to set; null when it cannot be made.
  cairo_pattern_t* Scaled(cairo_surface_t* surface, const RECT& src, int w, int h) {
    // The destination position is not in the key, only the destination size: the same part at the
    // same size drawn anywhere shares one copy.
    const Key key{surface, src.left, src.top, src.right, src.bottom, w, h};
    auto it = map_.find(key);
    if (it != map_.end()) return it->second.pattern;
    // Past 64 MiB of counted pixels the whole cache is emptied before the new piece is made, not
    // just its oldest entries.
    if (bytes_ > kMaxBytes) Clear();
    cairo_pattern_t* pattern = MakeScaled(surface, src, w, h);
    if (!pattern) return nullptr;
    // The source keeps its surface alive: its address never names another
    // image while the piece is kept.
    cairo_surface_reference(surface);
    map_.emplace(key, Entry{pattern, surface});
    // Counted as 4 bytes per pixel of the w × h copy.
    bytes_ += static_cast<std::size_t>(w) * h * 4;
    return pattern;
  }
  // `surface`'s `src` drawn w × h at the origin, as a pattern to copy 1:1;
  // null when it cannot be made. Made the same way with the caches on or
  // off, so that both show the same pixels wherever the piece lands.
  static cairo_pattern_t* MakeScaled(cairo_surface_t* surface, const RECT& src, int w, int h) {
    cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // A surface cairo cannot make comes back in an error status; null tells DrawPiece to draw
    // nothing.
    if (cairo_surface_status(scaled) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(scaled);
      return nullptr;
    }
    const int sw = src.right - src.left;
    const int sh = src.bottom - src.top;
    const bool whole = src.left == 0 && src.top == 0 && sw == cairo_image_surface_get_width(surface) &&
                       sh == cairo_image_surface_get_height(surface);
    // A part of the image is viewed as a sub-surface so filtering and PAD see only its pixels; the
    // whole image is used as it is.
    cairo_surface_t* part = whole ? cairo_surface_reference(surface)
                                  : cairo_surface_create_for_rectangle(surface, src.left, src.top, sw, sh);
    cairo_pattern_t* from = cairo_pattern_create_for_surface(part);
    cairo_matrix_t m;
    // The matrix maps copy pixels to source pixels: a 100-wide part into 50 pixels gives a factor
    // of 2, each copy pixel sampling two source pixels.
    cairo_matrix_init_scale(&m, static_cast<double>(sw) / w, static_cast<double>(sh) / h);
    cairo_pattern_set_matrix(from, &m);
    cairo_pattern_set_filter(from, CAIRO_FILTER_GOOD);
    // PAD repeats the edge pixels, so the border of the scaled copy does not fade into
    // transparency.
    cairo_pattern_set_extend(from, CAIRO_EXTEND_PAD);
    cairo_t* cr = cairo_create(scaled);
    // SOURCE replaces the new surface's contents instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(cr, from);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_pattern_destroy(from);
    cairo_surface_destroy(part);
    cairo_surface_flush(scaled);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(scaled);
    // The pattern holds its own reference to the copy, so dropping the local one leaves the copy
    // alive as long as the pattern.
    cairo_surface_destroy(scaled);
    // NEAREST: the copy is always drawn at whole-pixel offsets 1:1, so pixels are copied
    // unchanged.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    return pattern;
  }
  // A pattern of the whole surface, drawn 1:1.
  cairo_pattern_t* Whole(cairo_surface_t* surface) {
    // One pattern per surface address; cairo_pattern_create_for_surface references the surface,
    // keeping it alive while the pattern is kept.
    auto it = whole_.find(surface);
    if (it != whole_.end()) return it->second;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    whole_.emplace(surface, pattern);
    return pattern;
  }
  // The alpha of a kept piece (or of a whole image) alone, as pixman masks
  // with it, made once: a mask takes only the alpha, and an alpha-only mask
  // is composited by pixman's fast paths, with the same arithmetic.
  pixman_image_t* AlphaBits(cairo_surface_t* surface) {
    auto it = bits_.find(surface);
    if (it != bits_.end()) return it->second;
    // Only ARGB32 surfaces are read; null sends the caller to the general path.
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return nullptr;
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Null data: pixman keeps the pixels itself, rows of whole 32-bit words.
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8, w, h, nullptr, 0);
    if (!image) return nullptr;
    auto* out = reinterpret_cast<unsigned char*>(pixman_image_get_data(image));
    const int outStride = pixman_image_get_stride(image);
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      // The top byte of each native 32-bit ARGB32 word is the alpha.
      for (int x = 0; x < w; ++x) out[static_cast<std::ptrdiff_t>(y) * outStride + x] = static_cast<unsigned char>(row[x] >> 24);
    }
    bits_.emplace(surface, image);
    // Masks count toward the same 64 MiB limit as the scaled pieces.
    bytes_ += static_cast<std::size_t>(outStride) * h;
    return image;
  }
  // A one-pixel repeating image of `colour` (as pixman holds a solid fill:
  // the top 8 bits of each channel), kept and refilled: no image is made
  // for each use.
  pixman_image_t* Solid(const pixman_color_t& colour) {
    if (!solid_) {
      // The 1×1 image wraps solidPixel_ itself, so writing the member below recolours it without
      // making a new image.
      solid_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1, 1, &solidPixel_, 4);
      if (!solid_) return nullptr;
      pixman_image_set_repeat(solid_, PIXMAN_REPEAT_NORMAL);
    }
    // Each 16-bit channel keeps its top 8 bits: red 0x8080 becomes 0x80 in bits 16..23; green's
    // top byte already sits in bits 8..15, so it is only masked.
    solidPixel_ = static_cast<std::uint32_t>(colour.alpha >> 8) << 24 |
                  static_cast<std::uint32_t>(colour.red >> 8) << 16 | (colour.green & 0xFF00u) |
                  static_cast<std::uint32_t>(colour.blue >> 8);
    return solid_;
  }
  // A pixman view of the image surface drawn on, kept while it is the same.
  pixman_image_t* Target(cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // The view wraps the surface's own pixels (no copy) and is reused only while the surface, its
    // data pointer and its size are unchanged; otherwise a new view replaces it.
    if (target_ && targetSurface_ == surface && targetData_ == data && pixman_image_get_width(target_) == w &&
        pixman_image_get_height(target_) == h)
      return target_;
    if (target_) pixman_image_unref(target_);
    target_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, reinterpret_cast<std::uint32_t*>(data),
                                       cairo_image_surface_get_stride(surface));
    targetSurface_ = surface;
    targetData_ = data;
    return target_;
  }
  void Clear() {
    // Every kept pattern, mask and view is released; the solid image is kept. Patterns handed out
    // before are not to be used after a Clear.
    for (auto& [k, i] : bits_) pixman_image_unref(i);
    bits_.clear();
    if (target_) pixman_image_unref(target_);
    target_ = nullptr;
    targetSurface_ = nullptr;
    for (auto& [k, e] : map_) {
      cairo_pattern_destroy(e.pattern);
      cairo_surface_destroy(e.source);
    }
    map_.clear();
    for (auto& [k, p] : whole_) cairo_pattern_destroy(p);
    whole_.clear();
    bytes_ = 0;
  }

 private:
  // 64 MiB.
  static constexpr std::size_t kMaxBytes = 64u << 20;
  struct Key {
    cairo_surface_t* surface;
    LONG l, t, r, b;
    int w, h;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::size_t h = std::hash<const void*>()(k.surface);
      for (long v : {long{k.l}, long{k.t}, long{k.r}, long{k.b}, long{k.w}, long{k.h}})
        h = h * 1000003u ^ std::hash<long>()(v);
      return h;
    }
  };
  struct Entry {
    cairo_pattern_t* pattern;
    cairo_surface_t* source;
  };
  std::unordered_map<Key, Entry, KeyHash> map_;
  // Whole-surface patterns hold their surface: it lives as long as they do.
  std::unordered_map<cairo_surface_t*, cairo_pattern_t*> whole_;
  // Alpha of the surfaces of map_ and whole_ (cleared with them).
  std::unordered_map<cairo_surface_t*, pixman_image_t*> bits_;
  pixman_image_t* solid_ = nullptr;
  std::uint32_t solidPixel_ = 0;
  pixman_image_t* target_ = nullptr;
  cairo_surface_t* targetSurface_ = nullptr;
  unsigned char* targetData_ = nullptr;
  std::size_t bytes_ = 0;
};

// One piece of an image: source rectangle of the surface into a destination.
void DrawPiece(cairo_t* cr, cairo_surface_t* surface, const RECT& wantedSrc, const RECT& wantedDst,
               const RECT& paint, double alpha, bool xtiled, bool ytiled, const DWORD* tint, double tintAlpha,
               bool drawImage = true) {
  // A source reaching outside the picture (a layout's "source" attribute) is
  // cut to the picture, and the destination shrinks in proportion: pixman
  // must never sample outside the surface.
  RECT src = wantedSrc;
  RECT dst = wantedDst;
  const RECT bounds{0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
  // Example: source {-10,0,90,50} into destination {0,0,200,100} gives fx = 200/100 = 2; the cut
  // source {0,0,90,50} lands at {20,0,200,100}.
  const RECT cut = Clip(wantedSrc, bounds);
  // A source wholly outside the picture draws nothing.
  if (IsRectEmpty(cut)) return;
  if (cut.left != src.left || cut.top != src.top || cut.right != src.right || cut.bottom != src.bottom) {
    const double fx = static_cast<double>(wantedDst.right - wantedDst.left) / (wantedSrc.right - wantedSrc.left);
    const double fy = static_cast<double>(wantedDst.bottom - wantedDst.top) / (wantedSrc.bottom - wantedSrc.top);
    dst.left = wantedDst.left + static_cast<LONG>((cut.left - wantedSrc.left) * fx);
    dst.top = wantedDst.top + static_cast<LONG>((cut.top - wantedSrc.top) * fy);
    dst.right = wantedDst.right - static_cast<LONG>((wantedSrc.right - cut.right) * fx);
    dst.bottom = wantedDst.bottom - static_cast<LONG>((wantedSrc.bottom - cut.bottom) * fy);
    src = cut;
  }
  // Painting is kept to the part of the destination inside this paint's rectangle.
  RECT visible = Clip(dst, paint);
  if (IsRectEmpty(visible) || IsRectEmpty(src)) return;
  int sw = src.right - src.left;
  int sh = src.bottom - src.top;
  int dw = dst.right - dst.left;
  int dh = dst.bottom - dst.top;
  // Exact when each axis keeps its size or repeats (tiling draws at 1:1): a 16×16 part into 16×16
  // is exact, into 32×16 it is not, unless tiled across x.
  bool exact = (sw == dw || xtiled) && (sh == dh || ytiled);
  bool tiled = xtiled || ytiled;
  // Untiled pieces that need scaling, and with the caches on every untiled piece, take this path;
  // tiled pieces and exact pieces with the caches off take the per-paint pattern below.
  if (!tiled && (!exact || g_paintCaches)) {
    // A piece that changes size is scaled on its own, then copied 1:1
    // (scaling in place would depend on where the piece lands and which
    // part is repainted). With the caches the copy is kept and a piece that
    // keeps its size is drawn from its image: no pattern or surface is made
    // for the paint.
    ScaledPieceCache& cache = ScaledPieceCache::Get();
    cairo_pattern_t* made = nullptr;
    // Exact pieces draw from the whole image, scaled pieces from a kept copy, or, with the caches
    // off, from a copy made for this paint alone.
    cairo_pattern_t* pattern = exact            ? cache.Whole(surface)
                               : g_paintCaches ? cache.Scaled(surface, src, dw, dh)
                                               : (made = ScaledPieceCache::MakeScaled(surface, src, dw, dh));
    if (!pattern) return;
    cairo_matrix_t m;
    if (exact)
      cairo_matrix_init_translate(&m, src.left - dst.left, src.top - dst.top);
    else
      cairo_matrix_init_translate(&m, -dst.left, -dst.top);
    // Kept patterns are shared, so their matrix is set on every use before drawing.
    cairo_pattern_set_matrix(pattern, &m);
    cairo_save(cr);
    cairo_rectangle(cr, visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top);
    cairo_clip(cr);
    if (drawImage) {
      cairo_set_source(cr, pattern);
      if (alpha >= 1.0) {
        cairo_paint(cr);
      } else {
        cairo_paint_with_alpha(cr, alpha);
      }
    }
    // The tint is the colour laid through the piece's alpha, so it shows in the image's shape; its
    // opacity is the tint level times the fade.
    if (tint) {
      DWORD c = *tint;  // RGB(): red in the low byte
      cairo_set_source_rgba(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0,
                            tintAlpha * alpha);
      cairo_mask(cr, pattern);
    }
    cairo_restore(cr);
    // Only a copy made for this paint is freed; kept patterns stay in the cache.
    if (made) cairo_pattern_destroy(made);
    return;
  }
  cairo_save(cr);
  cairo_rectangle(cr, visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top);
  cairo_clip(cr);
  // A part of a larger image is sampled as a surface of its own, so that
  // scaling never blends in the pixels around it.
  bool whole = src.left == 0 && src.top == 0 && sw == cairo_image_surface_get_width(surface) &&
               sh == cairo_image_surface_get_height(surface);
  cairo_surface_t* part = whole ? cairo_surface_reference(surface)
                                : cairo_surface_create_for_rectangle(surface, src.left, src.top, sw, sh);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
  cairo_matrix_t m;
  // A tiled axis keeps scale 1 so the image repeats at its own size; the other axis stretches
  // sw/dw.
  double sx = (xtiled ? 1.0 : static_cast<double>(sw) / dw);
  double sy = (ytiled ? 1.0 : static_cast<double>(sh) / dh);
  cairo_matrix_init_scale(&m, sx, sy);
  // Translating after scaling makes the destination's top-left sample the part's origin.
  cairo_matrix_translate(&m, -dst.left, -dst.top);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_pattern_set_filter(pattern, exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  if (tiled) {
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // Clipping to the piece's destination keeps repeated or padded pixels from spilling past it.
    cairo_rectangle(cr, dst.left, dst.top, dw, dh);
    cairo_clip(cr);
  } else {
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, dst.left, dst.top, dw, dh);
    cairo_clip(cr);
  }
  cairo_set_source(cr, pattern);
  if (drawImage) {
    if (alpha >= 1.0) {
      cairo_paint(cr);
    } else {
      cairo_paint_with_alpha(cr, alpha);
    }
  }
  if (tint) {
    DWORD c = *tint;  // RGB(): red in the low byte
    cairo_set_source_rgba(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0,
                          tintAlpha * alpha);
    cairo_mask(cr, pattern);
  }
  // This path's pattern and part are made for each call and freed here.
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(part);
  cairo_restore(cr);
}

// Traces a rectangle with elliptical corners from the top-right corner clockwise, each corner a
// unit arc scaled to rx × ry. Radii are capped at half the size; a zero radius gives a plain
// rectangle.
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
  rx = std::min(rx, w / 2);
  ry = std::min(ry, h / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  cairo_new_sub_path(cr);
  cairo_save(cr);
  cairo_translate(cr, x + w - rx, y + ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, -kPi / 2, 0);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, x + w - rx, y + h - ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, kPi / 2);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, x + rx, y + h - ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, kPi / 2, kPi);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, x + rx, y + ry);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, kPi, 3 * kPi / 2);
  cairo_restore(cr);
  cairo_close_path(cr);
}

void SetDash(cairo_t* cr, int style, int size) {
  // 0 solid, 1 dash, 2 dot (as the pen styles).
  if (style == 1) {
    // The dash scales with the line width: width 2 gives 6 pixels on, 2 off; any other style
    // leaves the line solid.
    double d[] = {3.0 * size, 1.0 * size};
    cairo_set_dash(cr, d, 2, 0);
  } else if (style == 2) {
    double d[] = {1.0 * size, 1.0 * size};
    cairo_set_dash(cr, d, 2, 0);
  }
}

// HSL helpers on 0..1 values.
void RgbToHsl(double r, double g, double b, double* h, double* s, double* l) {
  // Hue, saturation and lightness all come out in 0..1. Example: pure red (1,0,0) gives l 0.5, s 1
  // and h 0.
  double mx = std::max({r, g, b});
  double mn = std::min({r, g, b});
  *l = (mx + mn) / 2;
  if (mx == mn) {
    *h = 0;
    *s = 0;
    return;
  }
  double d = mx - mn;
  *s = *l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
  if (mx == r) {
    *h = (g - b) / d + (g < b ? 6 : 0);
  } else if (mx == g) {
    *h = (b - r) / d + 2;
  } else {
    *h = (r - g) / d + 4;
  }
  *h /= 6;
}

double HueToRgb(double p, double q, double t) {
  // t is wrapped into 0..1 first, as the callers add or subtract a third of a turn.
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 1.0 / 2) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

void HslToRgb(double h, double s, double l, double* r, double* g, double* b) {
  // No saturation is a grey of the lightness alone.
  if (s == 0) {
    *r = *g = *b = l;
    return;
  }
  double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  double p = 2 * l - q;
  *r = HueToRgb(p, q, h + 1.0 / 3);
  *g = HueToRgb(p, q, h);
  *b = HueToRgb(p, q, h - 1.0 / 3);
}

}  // namespace

// Reads a PNG file into a new ARGB32 surface and returns an info record that the caller owns and
// gives back through FreeImage; null for an empty path or a file cairo cannot read. `type` is only
// recorded.
TImageInfo* CRenderEngine::LoadImage(const char* pstrPath, const char* type, DWORD mask) {
  if (!pstrPath || !*pstrPath) return nullptr;
  cairo_surface_t* loaded = cairo_image_surface_create_from_png(pstrPath);
  if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(loaded);
    DebugPrintf("ui: cannot load image '%s'", pstrPath);
    return nullptr;
  }
  // Always keep ARGB32 so masks and tints see an alpha channel.
  int w = cairo_image_surface_get_width(loaded);
  int h = cairo_image_surface_get_height(loaded);
  bool alpha = cairo_image_surface_get_format(loaded) == CAIRO_FORMAT_ARGB32;
  // The loaded image is copied with SOURCE into a fresh ARGB32 surface, so every image, whatever
  // format it came in, has an alpha channel.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_surface(cr, loaded, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(loaded);
  cairo_surface_flush(surface);
  // Colour key: only fully opaque pixels whose RGB equals the mask's low 24 bits become
  // transparent (a mask of 0xFFFF00FF keys on RGB 0xFF00FF); cairo stores premultiplied pixels,
  // which for opaque ones equal the plain colour.
  if (mask != 0) {
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    DWORD key = mask & 0x00FFFFFF;
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
      for (int x = 0; x < w; ++x)
        if ((row[x] >> 24) == 0xFF && (row[x] & 0x00FFFFFF) == key) row[x] = 0;
    }
    // Pixels written directly must be marked dirty before cairo draws from the surface again.
    cairo_surface_mark_dirty(surface);
    alpha = true;
  }
  auto* info = new TImageInfo;
  info->surface = surface;
  info->nX = w;
  info->nY = h;
  info->bAlpha = alpha;
  info->dwMask = mask;
  info->sResType = type ? type : "";
  info->sPath = pstrPath;
  return info;
}

void CRenderEngine::FreeImage(TImageInfo* info) {
  if (!info) return;
  // Copies made from it go with it.
  ClearImageCache();
  if (info->surface) cairo_surface_destroy(info->surface);
  delete info;
}

void CRenderEngine::DrawImage(HDC hDC, const TImageInfo* image, const RECT& rc, const RECT& rcPaint,
                              const RECT& rcBmpPart, const RECT& rcCorners, BYTE uFade, bool hole,
                              bool xtiled, bool ytiled) {
  if (!hDC || !image || !image->surface) return;
  // Fade 255 is opaque, 0 invisible.
  double alpha = uFade / 255.0;
  RECT src = rcBmpPart;
  // An empty part means the whole image.
  if (IsRectEmpty(src)) src = RECT{0, 0, image->nX, image->nY};
  const RECT& c = rcCorners;
  if (c.left == 0 && c.top == 0 && c.right == 0 && c.bottom == 0) {
    DrawPiece(hDC, image->surface, src, rc, rcPaint, alpha, xtiled, ytiled, nullptr, 0);
    return;
  }
  // Nine pieces: corners keep their size, edges stretch one way, the middle both.
  LONG sx[4] = {src.left, src.left + c.left, src.right - c.right, src.right};
  LONG sy[4] = {src.top, src.top + c.top, src.bottom - c.bottom, src.bottom};
  LONG dx[4] = {rc.left, rc.left + c.left, rc.right - c.right, rc.right};
  LONG dy[4] = {rc.top, rc.top + c.top, rc.bottom - c.bottom, rc.bottom};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // With a hole the middle piece is left undrawn.
      if (hole && row == 1 && col == 1) continue;
      RECT s{sx[col], sy[row], sx[col + 1], sy[row + 1]};
      RECT d{dx[col], dy[row], dx[col + 1], dy[row + 1]};
      bool middle = row == 1 && col == 1;
      // Only the middle piece tiles; edges and corners always stretch or keep their size.
      DrawPiece(hDC, image->surface, s, d, rcPaint, alpha, middle && xtiled, middle && ytiled, nullptr, 0);
    }
  }
}

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem,
                                    const RECT& rcPaint, const char* pStrImage, const char* pStrModify,
                                    DWORD dwTintColor, int nTintLevel, bool bTint) {
  if (!pStrImage || !*pStrImage) return false;
  const TDrawInfo& info = CPaintManagerUI::GetDrawInfo(pStrImage, pStrModify);
  return DrawImageInfo(hDC, pManager, rcItem, rcPaint, info, dwTintColor, nTintLevel, bTint);
}

namespace {
// Where an image of a draw description goes in `rcItem` (its "dest" scaled for
// the DPI, kept inside the item) and which part of the image it shows
// ("source", kept inside the image). False when nothing would show.
bool PlaceImage(const CDPI* dpi, const RECT& rcItem, const TDrawInfo& info, const TImageInfo& image, RECT* dest,
                RECT* src) {
  *dest = rcItem;
  // "dest" is an offset inside the item, scaled for the DPI; only its right and bottom are cut to
  // the item. "source" is in image pixels and is not scaled; only its right and bottom are cut
  // here, and DrawPiece cuts the rest.
  if (info.bDest) {
    RECT d = dpi ? dpi->Scale(info.rcDest) : info.rcDest;
    *dest = RECT{rcItem.left + d.left, rcItem.top + d.top, rcItem.left + d.right, rcItem.top + d.bottom};
    if (dest->right > rcItem.right) dest->right = rcItem.right;
    if (dest->bottom > rcItem.bottom) dest->bottom = rcItem.bottom;
  }
  if (IsRectEmpty(*dest)) return false;
  *src = info.bSource ? info.rcSource : RECT{0, 0, image.nX, image.nY};
  if (src->right > image.nX) src->right = image.nX;
  if (src->bottom > image.nY) src->bottom = image.nY;
  return true;
}
}  // namespace

bool CRenderEngine::DrawImageInfo(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                  const TDrawInfo& info, DWORD dwTintColor, int nTintLevel, bool bTint) {
  if (!hDC || info.sImageName.IsEmpty()) return false;
  const TImageInfo* image =
      CPaintManagerUI::GetImageEx(info.sImageName, info.sResType, info.dwMask, info.bHSL);
  if (!image) return false;
  const CDPI* dpi = pManager ? pManager->GetDPIObj() : nullptr;
  RECT dest;
  RECT src;
  if (!PlaceImage(dpi, rcItem, info, *image, &dest, &src)) return false;
  RECT test;
  // An image wholly outside the paint rectangle still counts as drawn.
  if (!IntersectRect(&test, dest, rcPaint)) return true;
  // Corners are scaled with the DPI.
  RECT corner = dpi ? dpi->Scale(info.rcCorner) : info.rcCorner;
  if (!bTint) {
    DrawImage(hDC, image, dest, rcPaint, src, corner, info.uFade, info.bHole, info.bTiledX, info.bTiledY);
    return true;
  }
  // A tinted image shows the tint colour in the image's shape.
  double alpha = info.uFade / 255.0;
  double tintAlpha = std::clamp(nTintLevel, 0, 255) / 255.0;
  DrawPiece(hDC, image->surface, src, dest, rcPaint, alpha, info.bTiledX, info.bTiledY, &dwTintColor,
            tintAlpha);
  return true;
}

bool CRenderEngine::DrawTintPart(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                 const char* pStrImage, DWORD dwTintColor, int nTintLevel, TintPart part) {
  if (!hDC || !pStrImage || !*pStrImage) return false;
  const TDrawInfo& info = CPaintManagerUI::GetDrawInfo(pStrImage, nullptr);
  if (info.sImageName.IsEmpty()) return false;
  const TImageInfo* image =
      CPaintManagerUI::GetImageEx(info.sImageName, info.sResType, info.dwMask, info.bHSL);
  if (!image) return false;
  const CDPI* dpi = pManager ? pManager->GetDPIObj() : nullptr;
  RECT dest;
  RECT src;
  if (!PlaceImage(dpi, rcItem, info, *image, &dest, &src)) return false;
  RECT test;
  if (!IntersectRect(&test, dest, rcPaint)) return true;
  // As DrawImageInfo draws a tinted image, one half at a time.
  double alpha = info.uFade / 255.0;
  double tintAlpha = std::clamp(nTintLevel, 0, 255) / 255.0;
  // kImage draws the picture alone; any other part lays only the tint (drawImage false), so a
  // caller can paint the two halves in separate passes.
  if (part == TintPart::kImage) {
    DrawPiece(hDC, image->surface, src, dest, rcPaint, alpha, info.bTiledX, info.bTiledY, nullptr, 0);
  } else {
    DrawPiece(hDC, image->surface, src, dest, rcPaint, alpha, info.bTiledX, info.bTiledY, &dwTintColor,
              tintAlpha, false);
  }
  return true;
}

// Lays the tint colour through the image's alpha straight into the frame's pixels with pixman,
// skipping cairo. False sends the caller to DrawTintPart; true means done, or nothing would show.
// It needs the caches, an ARGB32 image target, an identity matrix, no tiling and a source inside
// the image; cairo's clip is not consulted, so rcClip alone bounds the write.
bool CRenderEngine::DrawTintColourDirect(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcClip,
                                         const char* pStrImage, DWORD dwTintColor, int nTintLevel) {
  if (!g_paintCaches || !hDC || !pStrImage || !*pStrImage) return false;
  cairo_surface_t* target = cairo_get_target(hDC);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
    return false;
  cairo_matrix_t ctm;
  cairo_get_matrix(hDC, &ctm);
  // With the identity matrix user coordinates are the surface's pixels, so pixman can write them
  // directly.
  if (ctm.xx != 1 || ctm.yy != 1 || ctm.xy != 0 || ctm.yx != 0 || ctm.x0 != 0 || ctm.y0 != 0) return false;
  const TDrawInfo& info = CPaintManagerUI::GetDrawInfo(pStrImage, nullptr);
  if (info.sImageName.IsEmpty() || info.bTiledX || info.bTiledY) return false;
  const TImageInfo* image = CPaintManagerUI::GetImageEx(info.sImageName, info.sResType, info.dwMask, info.bHSL);
  if (!image || !image->surface) return false;
  const CDPI* dpi = pManager ? pManager->GetDPIObj() : nullptr;
  RECT dest;
  RECT src;
  // Nothing would show: handled.
  if (!PlaceImage(dpi, rcItem, info, *image, &dest, &src)) return true;
  // A source reaching outside the picture takes DrawPiece's way.
  const RECT bounds{0, 0, cairo_image_surface_get_width(image->surface),
                    cairo_image_surface_get_height(image->surface)};
  RECT inside;
  if (!IntersectRect(&inside, src, bounds) || !EqualRect(inside, src)) return false;
  RECT visible;
  if (!IntersectRect(&visible, dest, rcClip)) return true;
  const int sw = src.right - src.left;
  const int sh = src.bottom - src.top;
  const int dw = dest.right - dest.left;
  const int dh = dest.bottom - dest.top;
  const bool exact = sw == dw && sh == dh;
  ScaledPieceCache& cache = ScaledPieceCache::Get();
  cairo_surface_t* piece = image->surface;
  // Mask position in the original image: with src.left 40, dest.left 100 and visible.left 120, mx
  // is 60.
  int mx = src.left + (visible.left - dest.left);
  int my = src.top + (visible.top - dest.top);
  if (!exact) {
    cairo_pattern_t* scaled = cache.Scaled(image->surface, src, dw, dh);
    if (!scaled || cairo_pattern_get_surface(scaled, &piece) != CAIRO_STATUS_SUCCESS) return false;
    // A scaled copy starts at its own origin, so only the offset into the destination counts.
    mx = visible.left - dest.left;
    my = visible.top - dest.top;
  }
  pixman_image_t* mask = cache.AlphaBits(piece);
  if (!mask) return false;
  // The colour as cairo hands a source colour to pixman: premultiplied,
  // 16 bits a channel.
  const double alpha = std::clamp(nTintLevel, 0, 255) / 255.0 * (info.uFade / 255.0);
  auto channel = [](double v) { return static_cast<std::uint16_t>(v * 65535.0 + 0.5); };
  const DWORD c = dwTintColor;  // RGB(): red in the low byte
  // Each channel is premultiplied by the opacity and widened to 16 bits; red comes from the low
  // byte.
  const pixman_color_t colour{channel((c & 0xFF) / 255.0 * alpha), channel(((c >> 8) & 0xFF) / 255.0 * alpha),
                              channel(((c >> 16) & 0xFF) / 255.0 * alpha), channel(alpha)};
  // A fully transparent colour changes nothing.
  if (colour.alpha == 0) return true;
  pixman_image_t* solid = cache.Solid(colour);
  pixman_image_t* frame = cache.Target(target);
  if (!solid || !frame) return false;
  // Cairo's pending drawing is flushed before pixman writes the pixels, and the written rectangle
  // is marked dirty after, so cairo sees both in order.
  cairo_surface_flush(target);
  // OVER composites the repeating solid colour through the alpha mask at (mx, my) onto the visible
  // rectangle of the frame.
  pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, frame, 0, 0, mx, my, visible.left, visible.top,
                           visible.right - visible.left, visible.bottom - visible.top);
  cairo_surface_mark_dirty_rectangle(target, visible.left, visible.top, visible.right - visible.left,
                                     visible.bottom - visible.top);
  return true;
}

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
  // A fully transparent colour or an empty rectangle draws nothing.
  if (!hDC || (color >> 24) == 0 || IsRectEmpty(rc)) return;
  SetSourceArgb(hDC, color);
  cairo_rectangle(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
  cairo_fill(hDC);
}

void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical) {
  if (!hDC || IsRectEmpty(rc)) return;
  // Vertical runs from the top edge (first colour) to the bottom edge (second colour), horizontal
  // from left to right.
  cairo_pattern_t* p = bVertical ? cairo_pattern_create_linear(0, rc.top, 0, rc.bottom)
                                 : cairo_pattern_create_linear(rc.left, 0, rc.right, 0);
  auto stop = [&](double at, DWORD c) {
    cairo_pattern_add_color_stop_rgba(p, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                      (c & 0xFF) / 255.0, ((c >> 24) & 0xFF) / 255.0);
  };
  stop(0, dwFirst);
  stop(1, dwSecond);
  cairo_set_source(hDC, p);
  cairo_rectangle(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
  cairo_fill(hDC);
  cairo_pattern_destroy(p);
}

void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle) {
  if (!hDC || nSize <= 0) return;
  cairo_save(hDC);
  SetSourceArgb(hDC, dwPenColor);
  cairo_set_line_width(hDC, nSize);
  SetDash(hDC, nStyle, nSize);
  // Half-pixel offsets keep odd-width horizontal and vertical lines crisp.
  double off = (nSize % 2) ? 0.5 : 0.0;
  double x1 = rc.left + (rc.left == rc.right ? off : 0);
  double x2 = rc.right + (rc.left == rc.right ? off : 0);
  double y1 = rc.top + (rc.top == rc.bottom ? off : 0);
  double y2 = rc.bottom + (rc.top == rc.bottom ? off : 0);
  cairo_move_to(hDC, x1, y1);
  cairo_line_to(hDC, x2, y2);
  cairo_stroke(hDC);
  cairo_restore(hDC);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle) {
  if (!hDC || nSize <= 0 || IsRectEmpty(rc)) return;
  cairo_save(hDC);
  SetSourceArgb(hDC, dwPenColor);
  cairo_set_line_width(hDC, nSize);
  SetDash(hDC, nStyle, nSize);
  // Inset by half the width so the stroke lies inside rc: rc 0..100 with width 2 is traced at
  // 1..99 and covers 0..100.
  double h = nSize / 2.0;
  cairo_rectangle(hDC, rc.left + h, rc.top + h, rc.right - rc.left - nSize, rc.bottom - rc.top - nSize);
  cairo_stroke(hDC);
  cairo_restore(hDC);
}

void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int nSize, DWORD dwPenColor,
                                  int nStyle) {
  if (!hDC || nSize <= 0 || IsRectEmpty(rc)) return;
  cairo_save(hDC);
  SetSourceArgb(hDC, dwPenColor);
  cairo_set_line_width(hDC, nSize);
  SetDash(hDC, nStyle, nSize);
  double h = nSize / 2.0;
  // width and height are the corner ellipse's diameters, halved into radii.
  RoundRectPath(hDC, rc.left + h, rc.top + h, rc.right - rc.left - nSize, rc.bottom - rc.top - nSize,
                width / 2.0, height / 2.0);
  cairo_stroke(hDC);
  cairo_restore(hDC);
}

void CRenderEngine::ClipRoundRect(HDC hDC, const RECT& rc, int width, int height) {
  if (!hDC) return;
  // Dropping any current path makes the round rectangle alone intersect the clip, which stays
  // until the caller restores.
  cairo_new_path(hDC);
  RoundRectPath(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, width / 2.0, height / 2.0);
  cairo_clip(hDC);
}

void CRenderEngine::FillRoundRect(HDC hDC, const RECT& rc, int width, int height, DWORD dwColor) {
  if (!hDC || IsRectEmpty(rc) || (dwColor >> 24) == 0) return;
  SetSourceArgb(hDC, dwColor);
  // No save or restore here: the source colour stays set on the context after the fill.
  RoundRectPath(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, width / 2.0, height / 2.0);
  cairo_fill(hDC);
}

void CRenderEngine::FillPie(HDC hDC, const RECT& rc, double startAngle, double sweepAngle, DWORD dwColor) {
  if (!hDC || IsRectEmpty(rc) || sweepAngle == 0) return;
  double w = rc.right - rc.left;
  double h = rc.bottom - rc.top;
  cairo_save(hDC);
  // The ellipse is mapped onto the unit circle; angles are in degrees, turning clockwise in
  // cairo's downward y, and a sweep of 360 or more gives the whole ellipse.
  cairo_translate(hDC, rc.left + w / 2, rc.top + h / 2);
  cairo_scale(hDC, w / 2, h / 2);
  double a0 = startAngle * kPi / 180.0;
  double a1 = (startAngle + sweepAngle) * kPi / 180.0;
  if (std::fabs(sweepAngle) >= 360.0) {
    cairo_arc(hDC, 0, 0, 1, 0, 2 * kPi);
  } else {
    cairo_move_to(hDC, 0, 0);
    if (sweepAngle > 0) {
      cairo_arc(hDC, 0, 0, 1, a0, a1);
    } else {
      cairo_arc_negative(hDC, 0, 0, 1, a0, a1);
    }
    cairo_close_path(hDC);
  }
  cairo_restore(hDC);
  // The path survives cairo_restore in device coordinates, so it is filled after the scale is
  // undone.
  SetSourceArgb(hDC, dwColor);
  cairo_fill(hDC);
}

void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, const char* pstrText,
                             DWORD dwTextColor, int iFont, UINT uStyle) {
  if (!pManager || !pstrText) return;
  if (!*pstrText) {
    // Measuring empty text gives a zero-size rectangle at rc's top-left.
    if (uStyle & DT_CALCRECT) {
      rc.right = rc.left;
      rc.bottom = rc.top;
    }
    return;
  }
  PangoFontDescription* font = pManager->GetFontDescription(iFont);
  const TFontInfo* info = pManager->GetFontInfo(iFont);
  bool underline = info && info->bUnderline;
  int width = rc.right - rc.left;
  if (uStyle & DT_CALCRECT) {
    // Measuring wraps only with DT_WORDBREAK, at rc's width; the ellipsis is dropped so the full
    // text is measured.
    int wrapWidth = (uStyle & DT_WORDBREAK) ? width : -1;
    PangoLayout* layout =
        TextLayoutCache::Get().Layout(pstrText, font, underline, wrapWidth, uStyle & ~DT_END_ELLIPSIS);
    int tw = 0;
    int th = 0;
    pango_layout_get_pixel_size(layout, &tw, &th);
    rc.right = rc.left + tw;
    rc.bottom = rc.top + th;
    return;
  }
  // Drawing needs a context and a non-empty rectangle.
  if (!hDC || width <= 0 || rc.bottom <= rc.top) return;
  PangoLayout* layout = TextLayoutCache::Get().Layout(pstrText, font, underline, width, uStyle);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  double x = rc.left;
  if (!(uStyle & DT_WORDBREAK)) {
    int tw = logical.width;
    if (uStyle & DT_CENTER) {
      // Centring example: width 100 and text 40 wide give x = left + 30; logical.x is then taken
      // off so the ink box, not the layout origin, lands there.
      x = rc.left + (width - tw) / 2.0;
    } else if (uStyle & DT_RIGHT) {
      x = rc.right - tw;
    }
    x -= logical.x;
  }
  int th = logical.height;
  double y = rc.top;
  // Vertical placement is done here for every style; the text is clipped to rc and placed at whole
  // pixels.
  if (uStyle & DT_VCENTER) {
    y = rc.top + ((rc.bottom - rc.top) - th) / 2.0;
  } else if (uStyle & DT_BOTTOM) {
    y = rc.bottom - th;
  }
  cairo_save(hDC);
  cairo_rectangle(hDC, rc.left, rc.top, width, rc.bottom - rc.top);
  cairo_clip(hDC);
  SetSourceArgb(hDC, dwTextColor);
  cairo_move_to(hDC, std::round(x), std::round(y));
  pango_cairo_show_layout(hDC, layout);
  cairo_restore(hDC);
}

SIZE CRenderEngine::GetTextSize(CPaintManagerUI* pManager, const char* pstrText, int iFont, UINT uStyle,
                                int maxWidth) {
  // With no positive maxWidth the word-break bit is removed, so the text is measured as its own
  // unwrapped paragraphs; no context is needed as DT_CALCRECT never draws.
  RECT rc{0, 0, maxWidth > 0 ? maxWidth : 0, 0};
  DrawText(nullptr, pManager, rc, pstrText, 0, iFont,
           (uStyle | DT_CALCRECT) & ~(maxWidth > 0 ? 0 : DT_WORDBREAK));
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

namespace {
PangoLayout* EditLayout(CPaintManagerUI* pManager, const char* text, int iFont, UINT uStyle, int width) {
  PangoFontDescription* font = pManager->GetFontDescription(iFont);
  const TFontInfo* info = pManager->GetFontInfo(iFont);
  // Ellipsis and horizontal alignment are dropped, so caret, hit and selection positions all come
  // from the same left-aligned, untruncated cached layout.
  int w = (uStyle & DT_WORDBREAK) ? width : -1;
  return TextLayoutCache::Get().Layout(text ? text : "", font, info && info->bUnderline, w,
                                       uStyle & ~(DT_END_ELLIPSIS | DT_CENTER | DT_RIGHT));
}
}  // namespace

RECT CRenderEngine::GetCaretRect(CPaintManagerUI* pManager, const char* pstrText, int iFont, UINT uStyle,
                                 int width, int byteIndex) {
  if (!pManager) return RECT{};
  PangoLayout* layout = EditLayout(pManager, pstrText, iFont, uStyle, width);
  int length = static_cast<int>(std::strlen(pstrText ? pstrText : ""));
  PangoRectangle pos;
  // The byte index is clamped into the text; the caret is one pixel wide and at least one pixel
  // high, in layout coordinates.
  pango_layout_index_to_pos(layout, std::clamp(byteIndex, 0, length), &pos);
  int x = PANGO_PIXELS(pos.x);
  int y = PANGO_PIXELS(pos.y);
  int h = std::max(1, PANGO_PIXELS(pos.height));
  return RECT{x, y, x + 1, y + h};
}

int CRenderEngine::HitTestText(CPaintManagerUI* pManager, const char* pstrText, int iFont, UINT uStyle,
                               int width, int x, int y) {
  if (!pManager) return 0;
  PangoLayout* layout = EditLayout(pManager, pstrText, iFont, uStyle, width);
  int index = 0;
  int trailing = 0;
  // Pixels are converted to Pango units; the result is a byte index into the text.
  pango_layout_xy_to_index(layout, x * PANGO_SCALE, y * PANGO_SCALE, &index, &trailing);
  const char* text = pango_layout_get_text(layout);
  const char* p = text + index;
  // Past the middle of a character: the caret goes after it.
  while (trailing-- > 0 && *p) p = g_utf8_next_char(p);
  return static_cast<int>(p - text);
}

std::vector<RECT> CRenderEngine::GetSelectionRects(CPaintManagerUI* pManager, const char* pstrText, int iFont,
                                                   UINT uStyle, int width, int start, int end) {
  std::vector<RECT> out;
  if (!pManager || start >= end) return out;
  PangoLayout* layout = EditLayout(pManager, pstrText, iFont, uStyle, width);
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    int lineStart = line->start_index;
    int lineEnd = line->start_index + line->length;
    // continue in a do-while still runs the loop condition, so the iterator advances past lines
    // outside the selection.
    if (lineEnd < start || lineStart > end) continue;
    int* ranges = nullptr;
    int count = 0;
    // The x ranges cover only the selected bytes of this line; each becomes a rectangle spanning
    // the line's logical height.
    pango_layout_line_get_x_ranges(line, std::max(start, lineStart), std::min(end, lineEnd), &ranges, &count);
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    for (int i = 0; i < count; ++i) {
      out.push_back(RECT{PANGO_PIXELS(ranges[2 * i]), PANGO_PIXELS(logical.y),
                         PANGO_PIXELS(ranges[2 * i + 1]), PANGO_PIXELS(logical.y + logical.height)});
    }
    g_free(ranges);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return out;
}

DWORD CRenderEngine::AdjustColor(DWORD dwColor, short H, short S, short L) {
  // H 180, S 100, L 100 is no change and returns the colour as it is.
  if (H == 180 && S == 100 && L == 100) return dwColor;
  double r = ((dwColor >> 16) & 0xFF) / 255.0;
  double g = ((dwColor >> 8) & 0xFF) / 255.0;
  double b = (dwColor & 0xFF) / 255.0;
  double h, s, l;
  RgbToHsl(r, g, b, &h, &s, &l);
  // The hue turns by (H - 180)/360 of a circle and wraps: H 240 adds a sixth. S and L scale
  // saturation and lightness as percentages, clamped to 0..1; alpha is kept.
  h += (H - 180) / 360.0;
  if (h < 0) h += 1;
  if (h >= 1) h -= 1;
  s = std::clamp(s * S / 100.0, 0.0, 1.0);
  l = std::clamp(l * L / 100.0, 0.0, 1.0);
  HslToRgb(h, s, l, &r, &g, &b);
  auto byte = [](double v) { return static_cast<DWORD>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return (dwColor & 0xFF000000) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

void CRenderEngine::AdjustImage(bool bUseHSL, TImageInfo* image, short H, short S, short L) {
  if (!bUseHSL || !image || !image->surface) return;
  cairo_surface_flush(image->surface);
  unsigned char* data = cairo_image_surface_get_data(image->surface);
  int stride = cairo_image_surface_get_stride(image->surface);
  for (int y = 0; y < image->nY; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < image->nX; ++x) {
      DWORD px = row[x];
      DWORD a = px >> 24;
      if (a == 0) continue;
      // Un-premultiply, adjust, premultiply again.
      DWORD r = ((px >> 16) & 0xFF) * 255 / a;
      DWORD g = ((px >> 8) & 0xFF) * 255 / a;
      DWORD b = (px & 0xFF) * 255 / a;
      DWORD adj = AdjustColor(0xFF000000 | (r << 16) | (g << 8) | b, H, S, L);
      r = ((adj >> 16) & 0xFF) * a / 255;
      g = ((adj >> 8) & 0xFF) * a / 255;
      b = (adj & 0xFF) * a / 255;
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(image->surface);
}

bool CRenderEngine::SavePng(_cairo_surface* surface, const char* pstrPath) {
  if (!surface || !pstrPath) return false;
  // Pending drawing is flushed into the surface before writing the file.
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png(surface, pstrPath) == CAIRO_STATUS_SUCCESS;
}

void CRenderEngine::ClearTextCache() { TextLayoutCache::Get().Clear(); }

void CRenderEngine::SetPaintCaches(bool on) {
  if (g_paintCaches == on) return;
  g_paintCaches = on;
  // Switching drops every kept piece, mask and view, so nothing made under the other setting is
  // reused.
  ClearImageCache();
}

bool CRenderEngine::PaintCaches() { return g_paintCaches; }

void CRenderEngine::ClearImageCache() { ScaledPieceCache::Get().Clear(); }

}  // namespace ostrel
