#pragma once
// A description of what the program shows, for tests that drive the real
// program from outside: every visible window (its native id, rectangle and
// state) with the visible named controls in it (their rectangles in window
// coordinates, the part not clipped away by their containers, and their
// state). With OSTREL_CONTROL_MAP=<file> set, the message loop keeps <file>
// up to date as JSON whenever it goes idle and the description changed, so a
// test learns where to click without knowing the layouts. Without the
// variable nothing runs.

#include <string>

namespace ostrel {

class ControlMap {
 public:
  // The JSON text describing every visible window now (UI thread).
  static std::string Describe();
  // Starts keeping the file OSTREL_CONTROL_MAP names; false when it is unset.
  static bool InstallFromEnvironment();
};

}  // namespace ostrel
