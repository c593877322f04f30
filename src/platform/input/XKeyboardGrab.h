#pragma once
// Holds the keyboard of an X session away from other applications while a
// macro is recorded: every key except Caps Lock, Num Lock and Scroll Lock
// is grabbed on the root window, so its presses come to this grab and to
// nobody else, while the lock keys keep working everywhere. The recording
// itself reads the keys through RECORD, which sees them whatever the grab.
//
// The grab lives on an X connection of its own, drained by a thread of its
// own. The server drops a client's grabs when its connection closes, so the
// keyboard comes back whatever way the program ends: Release, the
// destructor, a crash or a kill. The connection is closed on exec, so no
// program started meanwhile can keep it (and the grab) alive.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ostrel {

class XKeyboardGrab {
 public:
  XKeyboardGrab();
  ~XKeyboardGrab();  // releases the grab
  XKeyboardGrab(const XKeyboardGrab&) = delete;
  XKeyboardGrab& operator=(const XKeyboardGrab&) = delete;

  // `display`: the X display name; empty means $DISPLAY. False when there
  // is no X server or no key could be grabbed; keys another client holds
  // with some modifiers (the window manager's shortcuts) stay with it for
  // those modifiers. A second Grab while held keeps the first.
  bool Grab(const std::string& display = {});
  // Gives the keys back and closes the connection; harmless when not held.
  void Release();
  bool IsHeld() const { return held_.load(); }

  // The keysyms that pass: Caps Lock, Num Lock, Scroll Lock.
  static constexpr std::uint32_t kPassedKeysyms[] = {0xFFE5, 0xFF7F, 0xFF14};

 private:
  struct Connection;
  void Drain();
  void ReleaseLocked();

  std::mutex lifecycle_;
  std::unique_ptr<Connection> connection_;
  std::thread thread_;
  std::atomic<bool> held_{false};
};

}  // namespace ostrel
