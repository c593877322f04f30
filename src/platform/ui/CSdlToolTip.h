#pragma once
// The tool tip of the SDL backend: one small borderless window that never
// takes the focus, showing one text (lines split at '\n') just below the
// pointer at the control it belongs to, in the skin's colours.
//
// Every showing is a new window created where it belongs (a reused window
// that was moved while unmapped could show up where the previous control
// was), and on X11 it is mapped directly: SDL maps a window on a server
// without a window manager by also giving it the input focus, which for a
// tool tip would take the keyboard from the program until it ends.

#include <SDL2/SDL.h>

#include <string>

#include "platform/ui/UIDefs.h"

namespace ostrel {

class CSdlToolTip {
 public:
  CSdlToolTip() = default;
  ~CSdlToolTip();
  CSdlToolTip(const CSdlToolTip&) = delete;
  CSdlToolTip& operator=(const CSdlToolTip&) = delete;

  // Shows `text` below the pointer where the pointer is on `control` (both
  // in screen coordinates), below the control's middle when the pointer is
  // elsewhere, kept inside `monitor`.
  void Show(const std::string& text, POINT pointer, const RECT& control, const RECT& monitor);
  // Where Show puts a tool tip of `size` (screen coordinates).
  static RECT Place(SIZE size, POINT pointer, const RECT& control, const RECT& monitor);
  void Hide();
  bool IsVisible() const { return visible_; }
  const std::string& Text() const { return text_; }
  // Repaints after an expose.
  void Redraw();
  SDL_Window* Window() const { return window_; }

 private:
  void Paint();
  void Map();

  SDL_Window* window_ = nullptr;
  std::string text_;
  bool visible_ = false;
};

}  // namespace ostrel
