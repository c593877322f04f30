/*
 * Show measures the text with Pango on a throwaway 1×1 Cairo surface, picks a screen rectangle
 * with Place, creates a fresh hidden borderless tool-tip window there, maps it and paints it.
 * Paint draws the background, a one-pixel border and white text into a Cairo image the size of the
 * window surface, then wraps those pixels as an SDL surface and copies them into the window. Show
 * begins with Hide, which destroys any previous window, so at most one tip window exists at a
 * time; Redraw repaints only while a tip is visible.
 */
#include "platform/ui/CSdlToolTip.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>

namespace ostrel {

namespace {
// The skin's raised-control background, border and text colours.
constexpr double kBackground[3] = {0x26 / 255.0, 0x2A / 255.0, 0x31 / 255.0};
constexpr double kBorder[3] = {0x2F / 255.0, 0x34 / 255.0, 0x3C / 255.0};
constexpr int kPadding = 6;
constexpr int kOffsetBelowPointer = 20;
constexpr const char* kFont = "Sans 9";

// Measuring and painting both build their layout here, so the size Show measures is the size Paint
// draws. Lines wrap at 400 pixels (Pango counts in its own units, hence PANGO_SCALE), at word
// boundaries or, inside a word too long for a line, between characters.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& text) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(kFont);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.c_str(), -1);
  pango_layout_set_width(layout, 400 * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  return layout;
}
}  // namespace

CSdlToolTip::~CSdlToolTip() {
  if (window_) SDL_DestroyWindow(window_);
}

RECT CSdlToolTip::Place(SIZE size, POINT pointer, const RECT& control, const RECT& monitor) {
  // The pointer may have left the control by the time its tip shows: the
  // tip stays at its own control.
  bool onControl = pointer.x >= control.left && pointer.x < control.right && pointer.y >= control.top &&
                   pointer.y < control.bottom;
  // Off the control, the anchor sits at its middle, 20 above the bottom edge but not above the
  // top, so the tip lands at the bottom edge or below it. Control rows 100 to 130: anchor y 110,
  // tip y 130. Rows 100 to 110: anchor y 100, tip y 120.
  POINT anchor = onControl ? pointer
                           : POINT{(control.left + control.right) / 2,
                                   std::max<int>(control.top, control.bottom - kOffsetBelowPointer)};
  int x = anchor.x;
  int y = anchor.y + kOffsetBelowPointer;
  // Slides left until the right edge meets the monitor's, never past its left edge: monitor 0 to
  // 1920, x 1850, width 200 gives x 1720.
  if (x + size.cx > monitor.right) x = std::max<int>(monitor.left, monitor.right - size.cx);
  // No room below: flip above the anchor with a 4-pixel gap. Anchor y 1070, height 30, monitor
  // bottom 1080: y 1090 overflows, so y becomes 1036.
  if (y + size.cy > monitor.bottom) y = std::max<int>(monitor.top, anchor.y - size.cy - 4);
  return RECT{x, y, x + size.cx, y + size.cy};
}

void CSdlToolTip::Show(const std::string& text, POINT pointer, const RECT& control, const RECT& monitor) {
  // Hide also clears text_, so the new text has to be stored after it.
  Hide();
  text_ = text;
  // Measure on a scratch surface first: the window takes the text's size.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  PangoLayout* layout = MakeLayout(cr, text);
  int tw = 0;
  int th = 0;
  pango_layout_get_pixel_size(layout, &tw, &th);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  // Padding goes on each side: text 80×14 gives a window 92×26.
  RECT at = Place(SIZE{tw + 2 * kPadding, th + 2 * kPadding}, pointer, control, monitor);
  window_ = SDL_CreateWindow("", at.left, at.top, at.right - at.left, at.bottom - at.top,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_TOOLTIP |
                                 SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP);
  // On failure visible_ stays false from Hide, so Redraw draws nothing.
  if (!window_) return;
  Map();
  visible_ = true;
  Paint();
}

void CSdlToolTip::Map() {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo needs the caller's SDL version filled in first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    // Override-redirect (SDL makes tool tips so): no window manager decides
    // about it and the focus stays where it is.
    XMapRaised(info.info.x11.display, info.info.x11.window);
    // Sends the buffered map request to the server now instead of waiting for later traffic to
    // flush it.
    XFlush(info.info.x11.display);
    return;
  }
  SDL_ShowWindow(window_);
}

void CSdlToolTip::Hide() {
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  visible_ = false;
  text_.clear();
}

void CSdlToolTip::Redraw() {
  if (visible_) Paint();
}

void CSdlToolTip::Paint() {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return;
  // RGB24 keeps each pixel in a 32-bit word with the top byte unused, the same layout as
  // SDL_PIXELFORMAT_RGB888, so the pixels can be wrapped without conversion.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, target->w, target->h);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, kBackground[0], kBackground[1], kBackground[2]);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, kBorder[0], kBorder[1], kBorder[2]);
  // Offsetting by half a pixel puts the 1-pixel stroke on pixel centres, so the border covers one
  // row of pixels instead of blurring over two.
  cairo_rectangle(cr, 0.5, 0.5, target->w - 1, target->h - 1);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, kPadding, kPadding);
  PangoLayout* layout = MakeLayout(cr, text_);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  cairo_destroy(cr);
  // Pending Cairo drawing must reach the buffer before SDL reads it directly.
  cairo_surface_flush(surface);
  // Cairo's stride is passed because its rows may be padded beyond width × 4 bytes.
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(surface), target->w, target->h, 32,
                                         cairo_image_surface_get_stride(surface), SDL_PIXELFORMAT_RGB888);
  if (source) {
    // Without blending the unused top byte is not taken as alpha; the pixels are copied as they
    // are.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source, nullptr, target, nullptr);
    // The SDL surface only borrows Cairo's pixels, so it is freed before the Cairo surface is
    // destroyed.
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window_);
  }
  cairo_surface_destroy(surface);
}

}  // namespace ostrel
