#pragma once
// The user's desktop for one journey: a private X server (Xvfb) with a
// window manager (openbox), real input through the X server's test
// extension (xdotool), and what the screen shows (pixels, windows, focus)
// read back over an X connection of our own.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness/ChildProcess.h"
#include "harness/Image.h"

struct _XDisplay;

namespace ostrel::test {
class XvfbServer;
}

namespace ostrel::acceptance {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  int CentreX() const { return x + w / 2; }
  int CentreY() const { return y + h / 2; }
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  bool Empty() const { return w <= 0 || h <= 0; }
};

// A top-level window as the X server and the window manager see it.
struct XWindowState {
  bool exists = false;
  bool viewable = false;              // mapped, and so are its parents
  ScreenRect frame;                   // the window itself, on the screen
  std::vector<std::string> netState;  // _NET_WM_STATE atoms ("_NET_WM_STATE_MAXIMIZED_VERT" ...)
  bool Has(const std::string& atom) const;
};

class Desktop {
 public:
  struct Options {
    std::string screen = "1280x800x24";
    bool windowManager = true;  // false: a bare X server
    bool recordExtension = true;  // false: a server without RECORD
  };

  Desktop(const Options& options, const std::filesystem::path& logFolder);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Empty when everything came up, else what did not.
  const std::string& Error() const { return error_; }
  const std::string& DisplayName() const;
  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }

  // Real input, through the X server's test extension: the program gets
  // it as it would from a keyboard and a mouse. A server without RECORD
  // has no test extension either: there clicks are sent to the window under
  // the pointer (the only input such a journey gets).
  void MovePointer(int x, int y);
  void Click(int x, int y, int button = 1);
  // Presses the button at (x0, y0), moves to (x1, y1) in a few steps and
  // lets go there: a drag, as a hand makes it.
  void Drag(int x0, int y0, int x1, int y1, int button = 1);
  // Positive notches roll the wheel up (away from the user), negative down.
  void Wheel(int x, int y, int notches);
  // Key names as xdotool takes them: "Return", "ctrl+a", "F5".
  void Key(const std::string& keys);
  void KeyDown(const std::string& key);
  void KeyUp(const std::string& key);
  void Type(const std::string& text);

  // What the screen shows.
  Image Grab(const ScreenRect& rect);
  Image Screen() { return Grab({0, 0, width_, height_}); }
  // Where a window's top-left corner is on the screen.
  bool Origin(unsigned long window, int* x, int* y);
  XWindowState WindowState(unsigned long window);
  // The top-level window holding the keyboard focus (0: none or the root).
  unsigned long FocusedTopLevel();
  // Top-level windows that are mapped, with their rectangles: what a user
  // can see, including windows that bypass the window manager (tool tips).
  std::vector<std::pair<unsigned long, ScreenRect>> ViewableTopLevels();

 private:
  bool RunXdotool(const std::vector<std::string>& arguments);
  bool PointerAt(int x, int y);
  // The xdotool words that bring the pointer to (x, y); none when it is there.
  std::vector<std::string> MoveTo(int x, int y);
  unsigned long ClientOf(unsigned long frame);
  // The innermost window under the pointer.
  unsigned long WindowUnderPointer();
  unsigned long TopLevelOf(unsigned long window);

  std::unique_ptr<test::XvfbServer> server_;
  ChildProcess windowManager_;
  _XDisplay* display_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool testExtension_ = true;
  std::string error_;
};

}  // namespace ostrel::acceptance
