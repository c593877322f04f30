#pragma once
// The keyboard and mouse capture of macro recording, owned by the main
// window. While installed it reads every key and mouse-button event of the
// session and sends each to the window as the registered message of its
// mode (HookMessages), with wParam the keyboard or mouse message and lParam
// the address of the keyboard or mouse hook record, valid during the call.
//
// Where the events come from: the X server (RECORD), and then other
// applications get no key strokes but Caps Lock, Num Lock and Scroll Lock
// for as long as the capture is installed (XKeyboardGrab); without an X
// server or RECORD, the input devices this user can read. With neither,
// Install answers false and nothing is captured.
//
// Capture threads queue the events and post kDeliveryMessage; the window
// thread calls DeliverPending, which sends them in order, so every event
// is handled on the window thread as it would be from a hook procedure.

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/input/KeyboardHookRecord.h"
#include "platform/input/MouseHookRecord.h"
#include "platform/ui/UIDefs.h"

namespace ostrel {

class XRecordKeyCapture;
class XKeyboardGrab;
class EvdevInputCapture;

class CDeviceHook {
 public:
  // Posted to the window when captured events wait for DeliverPending.
  static constexpr UINT kDeliveryMessage = WM_USER + 0x1F;

  enum class Source {
    kNone,
    kXServer,       // RECORD, with the keyboard grabbed
    kInputDevices,  // the kernel's input devices, nothing grabbed
  };

  struct Sources {
    // X display name; empty means $DISPLAY.
    std::string display;
    // Folder of the input device nodes.
    std::string inputFolder = "/dev/input";
    bool useXServer = true;
    bool useInputDevices = true;
    // Try the input devices first: in a Wayland session an X server (for
    // the X programs) sees only what reaches those programs.
    bool preferInputDevices = false;
  };
  // The sources of this session: the input devices first under Wayland;
  // OSTREL_INPUT_ROOT names another folder of input device nodes.
  static Sources SessionSources();

  CDeviceHook();
  explicit CDeviceHook(Sources sources);
  virtual ~CDeviceHook();  // uninstalls
  CDeviceHook(const CDeviceHook&) = delete;
  CDeviceHook& operator=(const CDeviceHook&) = delete;

  // Removes what was installed before, then captures for `window` in
  // `mode`: keys when `lowLevel` (false when no source can give them),
  // mouse buttons when `library`. True when the capture runs.
  bool Install(int mode, HWND window, bool lowLevel, bool library);
  // Ends the capture and gives the keyboard back; events not yet
  // delivered are dropped.
  void Uninstall();

  bool IsInstalled() const { return installed_; }
  int Mode() const { return mode_; }
  HWND Window() const { return window_; }
  Source ActiveSource() const { return source_; }
  // Whether other applications are kept from the keys now.
  bool KeyboardHeld() const;

  // Window thread: sends every waiting event to the window.
  void DeliverPending();

 private:
  struct Captured {
    bool isKey = true;
    KeyHookEvent key;
    MouseHookEvent mouse;
  };
  void Enqueue(const Captured& event);
  bool StartXServer(bool keys, bool buttons);
  bool StartInputDevices(bool keys, bool buttons);

  Sources sources_;
  std::unique_ptr<XRecordKeyCapture> xCapture_;
  std::unique_ptr<XKeyboardGrab> grab_;
  std::unique_ptr<EvdevInputCapture> inputCapture_;

  bool installed_ = false;
  int mode_ = 0;
  HWND window_ = nullptr;
  Source source_ = Source::kNone;

  std::mutex queueLock_;
  std::deque<Captured> queue_;
  bool wakePosted_ = false;
  HWND queueWindow_ = nullptr;  // where the wake goes; under queueLock_
};

}  // namespace ostrel
