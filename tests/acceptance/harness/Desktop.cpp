/*
 * Brings up a private X server, optionally starts a window manager on it and waits until that
 * manager announces itself, then keeps one X connection of its own for reading pointer position,
 * pixels, window geometry, focus and window-manager state. Input does not go over that connection:
 * each user action becomes an xdotool command line run as a child program to its end, so calls
 * reach the server in the order they are made. A process-wide error handler records the last X
 * error code instead of ending the process; queries that may touch vanished windows clear that
 * code, make the request and check it afterwards. The other methods are only useful once the
 * constructor has left Error() empty.
 */
#include "harness/Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "support/XvfbServer.h"

namespace ostrel::acceptance {

namespace {

// Windows come and go while we look at them; an X error is an answer
// ("that window is gone"), never a reason to end the test process.
int g_lastXError = 0;
// Returning 0 lets Xlib carry on; the error code stays in g_lastXError for whichever caller
// cleared it before its request.
int RecordXError(Display*, XErrorEvent* event) {
  g_lastXError = event->error_code;
  return 0;
}

// An atom the server cannot name gives an empty string; the buffer Xlib allocated is freed here.
std::string AtomName(Display* d, Atom atom) {
  char* name = XGetAtomName(d, atom);
  std::string out = name ? name : "";
  if (name) XFree(name);
  return out;
}

// Asks for zero bytes of the property, which is enough to learn its type: a missing property comes
// back with type None, and a window that is gone raises an X error that RecordXError records.
bool HasProperty(Display* d, Window w, const char* property) {
  Atom atom = XInternAtom(d, property, False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  g_lastXError = 0;
  int r = XGetWindowProperty(d, w, atom, 0, 0, False, AnyPropertyType, &type, &format, &count, &after, &data);
  if (data) XFree(data);
  return r == Success && g_lastXError == 0 && type != None;
}

// Counts the window manager as running once the root window holds _NET_SUPPORTING_WM_CHECK as
// exactly one window id; while the property is absent the type comes back as None.
bool WindowManagerRunning(Display* d) {
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  int r = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                             &after, &data);
  bool running = r == Success && type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return running;
}

}  // namespace

// Exact string match against the atom names WindowState read, e.g.
// Has("_NET_WM_STATE_FULLSCREEN").
bool XWindowState::Has(const std::string& atom) const {
  return std::find(netState.begin(), netState.end(), atom) != netState.end();
}

Desktop::Desktop(const Options& options, const std::filesystem::path& logFolder) {
  server_ = std::make_unique<test::XvfbServer>(options.screen.c_str(), options.recordExtension ? nullptr : "RECORD");
  // The X server leaves out its test extension (XTEST) together with RECORD.
  testExtension_ = options.recordExtension;
  if (!server_->ok()) {
    error_ = "Xvfb did not start";
    return;
  }
  // Set before the first connection so errors on it are recorded rather than ending the test
  // process; the handler is global to Xlib and stays set after this object is gone.
  XSetErrorHandler(&RecordXError);
  display_ = XOpenDisplay(server_->display().c_str());
  if (!display_) {
    error_ = "cannot connect to " + server_->display();
    return;
  }
  // The screen size is read once here; Grab and Screen clip to it.
  width_ = DisplayWidth(display_, DefaultScreen(display_));
  height_ = DisplayHeight(display_, DefaultScreen(display_));
  // Without a window manager the desktop is ready at this point, with an empty error.
  if (!options.windowManager) return;
  if (!windowManager_.Start({"openbox", "--sm-disable"}, {{"DISPLAY", server_->display()}},
                            logFolder / "openbox.log")) {
    error_ = "openbox could not be started (is it installed? scripts/setup installs it)";
    return;
  }
  // The window manager is ready once it announces itself on the root window.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Polled every 50 ms. The check that openbox still runs comes before the deadline, so a crash at
  // start is reported at once instead of after the full 30 s.
  while (!WindowManagerRunning(display_)) {
    if (!windowManager_.Running()) {
      error_ = "openbox ended at start (see openbox.log)";
      return;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      error_ = "openbox did not take the screen within 30 s";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// The window manager is stopped before the connection closes; server_, declared first, is
// destroyed last, so the X server outlives both.
Desktop::~Desktop() {
  windowManager_.Stop(std::chrono::seconds(5));
  if (display_) XCloseDisplay(display_);
}

const std::string& Desktop::DisplayName() const { return server_->display(); }

// One xdotool process per call, run to its end within 30 s; true only for exit status 0.
bool Desktop::RunXdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgram(argv, std::chrono::seconds(30)) == 0;
}

// If the query fails, rootX and rootY stay at -1, which no point on the screen matches, so the
// answer is false.
bool Desktop::PointerAt(int x, int y) {
  if (!display_) return false;
  ::Window root = 0;
  ::Window child = 0;
  int rootX = -1;
  int rootY = -1;
  int winX = 0;
  int winY = 0;
  unsigned mask = 0;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
  return rootX == x && rootY == y;
}

std::vector<std::string> Desktop::MoveTo(int x, int y) {
  // "mousemove --sync" waits for the pointer to move: to where it already
  // is, it would wait until xdotool gives up.
  if (PointerAt(x, y)) return {};
  // E.g. MoveTo(640, 400) with the pointer elsewhere gives mousemove --sync 640 400; callers
  // append more xdotool words so the move and the action run in one process.
  return {"mousemove", "--sync", std::to_string(x), std::to_string(y)};
}

void Desktop::MovePointer(int x, int y) {
  std::vector<std::string> move = MoveTo(x, y);
  if (!move.empty()) RunXdotool(move);
}

// Walks down from the root: each XQueryPointer names the child of the current window that holds
// the pointer, and the walk stops at a window with no such child, the innermost one. Gives 0
// without a connection.
unsigned long Desktop::WindowUnderPointer() {
  if (!display_) return 0;
  ::Window window = DefaultRootWindow(display_);
  for (;;) {
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int winX = 0;
    int winY = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display_, window, &root, &child, &rootX, &rootY, &winX, &winY, &mask) || child == 0)
      return window;
    window = child;
  }
}

void Desktop::Click(int x, int y, int button) {
  if (!testExtension_) {
    // Without the test extension the pointer is still moved (a warp), and
    // the press and release are sent to the window under it.
    MovePointer(x, y);
    // The window id goes to xdotool as decimal text.
    RunXdotool({"click", "--window", std::to_string(WindowUnderPointer()), std::to_string(button)});
    return;
  }
  // With the test extension the move and the click share one xdotool call: moving from elsewhere
  // to (10, 20) with button 3 runs mousemove --sync 10 20 click 3.
  std::vector<std::string> arguments = MoveTo(x, y);
  arguments.insert(arguments.end(), {"click", std::to_string(button)});
  RunXdotool(arguments);
}

void Desktop::Drag(int x0, int y0, int x1, int y1, int button) {
  RunXdotool({"mousemove", "--sync", std::to_string(x0), std::to_string(y0), "mousedown", std::to_string(button)});
  // Each step is computed from the start point, so the last one lands exactly on the end: for x0 =
  // 100, x1 = 203 the pointer passes 125, 151, 177 and 203.
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i)
    RunXdotool({"mousemove", "--sync", std::to_string(x0 + (x1 - x0) * i / kSteps),
                std::to_string(y0 + (y1 - y0) * i / kSteps)});
  RunXdotool({"mouseup", std::to_string(button)});
}

void Desktop::Wheel(int x, int y, int notches) {
  // Zero notches sends nothing. X reports the wheel as buttons 4 (up) and 5 (down): -3 notches
  // becomes click --repeat 3 --delay 60 5, three clicks 60 ms apart.
  if (notches == 0) return;
  int button = notches > 0 ? 4 : 5;
  std::vector<std::string> arguments = MoveTo(x, y);
  arguments.insert(arguments.end(),
                   {"click", "--repeat", std::to_string(std::abs(notches)), "--delay", "60", std::to_string(button)});
  RunXdotool(arguments);
}

// Key and Type give xdotool a pause between keystrokes (40 and 60 ms); a key pressed with KeyDown
// stays held until the matching KeyUp.
void Desktop::Key(const std::string& keys) { RunXdotool({"key", "--delay", "40", keys}); }
void Desktop::KeyDown(const std::string& key) { RunXdotool({"keydown", key}); }
void Desktop::KeyUp(const std::string& key) { RunXdotool({"keyup", key}); }
void Desktop::Type(const std::string& text) { RunXdotool({"type", "--delay", "60", text}); }

// The rectangle is clipped to the screen first: {-10, 790, 50, 50} on a 1280x800 screen becomes x
// 0, y 790, right 40, bottom 800, a 40x10 image. A rectangle entirely off screen, an empty one, or
// no connection gives an empty Image.
Image Desktop::Grab(const ScreenRect& rect) {
  int x = std::max(0, rect.x);
  int y = std::max(0, rect.y);
  int right = std::min(width_, rect.x + rect.w);
  int bottom = std::min(height_, rect.y + rect.h);
  if (!display_ || right <= x || bottom <= y) return {};
  XImage* shot = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(right - x),
                           static_cast<unsigned>(bottom - y), AllPlanes, ZPixmap);
  if (!shot) return {};
  Image image(right - x, bottom - y);
  for (int row = 0; row < image.Height(); ++row)
    for (int col = 0; col < image.Width(); ++col)
      image.Set(col, row, static_cast<Rgb>(XGetPixel(shot, col, row) & 0xFFFFFF));
  XDestroyImage(shot);
  return image;
}

// Translates the window's (0, 0) into root coordinates. XSync makes an error about a vanished
// window arrive before the check, so false means the window is gone or there is no connection, and
// x and y should not be used.
bool Desktop::Origin(unsigned long window, int* x, int* y) {
  if (!display_ || !window) return false;
  ::Window child = 0;
  g_lastXError = 0;
  Bool ok = XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, x, y, &child);
  XSync(display_, False);
  return ok && g_lastXError == 0;
}

// Gives a state with exists false when the window's attributes cannot be read. The origin comes
// from Origin and stays (0, 0) if that fails; the size is the window's own. Up to 64 _NET_WM_STATE
// atoms are read, and a window without the property keeps an empty list.
XWindowState Desktop::WindowState(unsigned long window) {
  XWindowState state;
  if (!display_ || !window) return state;
  XWindowAttributes attributes{};
  g_lastXError = 0;
  if (!XGetWindowAttributes(display_, window, &attributes) || g_lastXError) return state;
  state.exists = true;
  state.viewable = attributes.map_state == IsViewable;
  int x = 0;
  int y = 0;
  Origin(window, &x, &y);
  state.frame = {x, y, attributes.width, attributes.height};
  Atom netState = XInternAtom(display_, "_NET_WM_STATE", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, window, netState, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) state.netState.push_back(AtomName(display_, atoms[i]));
  }
  if (data) XFree(data);
  return state;
}

// Climbs parents until it reaches the window whose parent is the root. Returns 0 for the root
// itself, for window 0, on an X error (window gone) or after 32 levels.
unsigned long Desktop::TopLevelOf(unsigned long window) {
  ::Window root = DefaultRootWindow(display_);
  ::Window current = window;
  for (int depth = 0; depth < 32 && current && current != root; ++depth) {
    ::Window rootReturn = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    g_lastXError = 0;
    if (!XQueryTree(display_, current, &rootReturn, &parent, &children, &count) || g_lastXError) return 0;
    if (children) XFree(children);
    if (parent == root) return current;
    current = parent;
  }
  return 0;
}

unsigned long Desktop::ClientOf(unsigned long frame) {
  // The window manager wraps each program window in a frame of its own; the
  // program's window is the one carrying WM_STATE.
  if (HasProperty(display_, frame, "WM_STATE")) return frame;
  ::Window rootReturn = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  unsigned long found = 0;
  // Direct children carrying WM_STATE are tried first, then a depth-first search. A recursive call
  // that returns its own argument found nothing below it, so only a different answer counts. When
  // nothing is found the frame itself is returned, as for a window with no WM_STATE anywhere
  // inside.
  if (XQueryTree(display_, frame, &rootReturn, &parent, &children, &count) && children) {
    for (unsigned i = 0; i < count && !found; ++i)
      if (HasProperty(display_, children[i], "WM_STATE")) found = children[i];
    for (unsigned i = 0; i < count && !found; ++i) {
      unsigned long inner = ClientOf(children[i]);
      if (inner != children[i]) found = inner;
    }
  }
  if (children) XFree(children);
  return found ? found : frame;
}

// The focus may sit on a child inside a program window, so it is climbed to the top level and then
// searched down to the client carrying WM_STATE; None, PointerRoot and the root give 0.
unsigned long Desktop::FocusedTopLevel() {
  if (!display_) return 0;
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == DefaultRootWindow(display_)) return 0;
  unsigned long top = TopLevelOf(focus);
  return top ? ClientOf(top) : 0;
}

// XQueryTree lists the root's children in stacking order, bottom first, so the last entry is the
// topmost window. Children that vanish before their attributes are read are skipped through the
// recorded X error, and InputOnly windows are skipped because they show nothing. Each rectangle is
// the top level's own, while the id is that of its client.
std::vector<std::pair<unsigned long, ScreenRect>> Desktop::ViewableTopLevels() {
  std::vector<std::pair<unsigned long, ScreenRect>> out;
  if (!display_) return out;
  ::Window rootReturn = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &rootReturn, &parent, &children, &count)) return out;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    g_lastXError = 0;
    if (!XGetWindowAttributes(display_, children[i], &attributes) || g_lastXError) continue;
    if (attributes.map_state != IsViewable || attributes.c_class == InputOnly) continue;
    out.push_back({ClientOf(children[i]), {attributes.x, attributes.y, attributes.width, attributes.height}});
  }
  if (children) XFree(children);
  return out;
}

}  // namespace ostrel::acceptance
