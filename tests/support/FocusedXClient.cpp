/*
 * Opens a separate Xlib connection, maps one window on it and waits for the window's first Expose
 * before taking the keyboard focus. The focus is taken only once the window is mapped and visible.
 * Presses then drains that same connection for KeyPress events. It checks every 5 ms until the
 * period ends or a chosen keysym arrives. The connection is kept as an untyped pointer and cast
 * back through X() at each Xlib call.
 */
#include "support/FocusedXClient.h"

#include <X11/Xlib.h>

#include <thread>

namespace ostrel::test {

namespace {
Display* X(void* display) { return static_cast<Display*>(display); }
}  // namespace

FocusedXClient::FocusedXClient(const std::string& display, Place place) {
  Display* x = XOpenDisplay(display.c_str());
  display_ = x;
  // A failed open leaves display_ null, which Ready() reports. No window is created, and the
  // destructor skips XCloseDisplay.
  if (x == nullptr) return;
  window_ = XCreateSimpleWindow(x, DefaultRootWindow(x), place.x, place.y, place.width, place.height, 0, 0, 0);
  XSelectInput(x, window_, KeyPressMask | ExposureMask);
  XMapRaised(x, window_);
  XEvent event;
  do XNextEvent(x, &event);
  while (event.type != Expose);
  TakeFocus();
}

FocusedXClient::~FocusedXClient() {
  if (display_ != nullptr) XCloseDisplay(X(display_));
}

void FocusedXClient::TakeFocus() {
  XRaiseWindow(X(display_), window_);
  XSetInputFocus(X(display_), window_, RevertToParent, CurrentTime);
  // XSync waits until the server has handled the raise and focus requests, so they are in effect
  // when TakeFocus returns.
  XSync(X(display_), False);
}

std::vector<unsigned long> FocusedXClient::Presses(std::chrono::milliseconds period, unsigned long until) {
  std::vector<unsigned long> presses;
  const auto end = std::chrono::steady_clock::now() + period;
  while (std::chrono::steady_clock::now() < end) {
    while (XPending(X(display_)) > 0) {
      XEvent event;
      XNextEvent(X(display_), &event);
      if (event.type != KeyPress) continue;
      // Index 0 asks for the key's first, unshifted keysym.
      presses.push_back(XLookupKeysym(&event.xkey, 0));
      // An until of 0 means no stop keysym, so the loop runs for the whole period.
      if (until != 0 && presses.back() == until) return presses;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return presses;
}

}  // namespace ostrel::test
