#pragma once
// Another X application: a window of its own connection that takes the
// keyboard focus and notes the key presses it receives. Tests of the
// keyboard held while recording ask it what got through.

#include <chrono>
#include <string>
#include <vector>

namespace ostrel::test {

class FocusedXClient {
 public:
  // The window's place on the screen (it must be visible to get keys).
  struct Place {
    int x = 0;
    int y = 0;
    unsigned width = 100;
    unsigned height = 100;
  };
  FocusedXClient(const std::string& display, Place place);
  explicit FocusedXClient(const std::string& display) : FocusedXClient(display, Place{}) {}
  ~FocusedXClient();
  FocusedXClient(const FocusedXClient&) = delete;
  FocusedXClient& operator=(const FocusedXClient&) = delete;

  // False when the display could not be opened.
  bool Ready() const { return display_ != nullptr; }
  // Raises the window and gives it the keyboard focus.
  void TakeFocus();
  // The keysyms of the presses that arrive within `period`, or until
  // `until` (a keysym) has arrived.
  std::vector<unsigned long> Presses(std::chrono::milliseconds period, unsigned long until = 0);

 private:
  void* display_ = nullptr;  // Display*: Xlib's names stay out of the tests
  unsigned long window_ = 0;
};

}  // namespace ostrel::test
