#include "macros/CDeviceHook.h"

#include <cstdlib>

#include "macros/HookMessages.h"
#include "platform/input/EvdevInputCapture.h"
#include "platform/input/XKeyboardGrab.h"
#include "platform/input/XRecordKeyCapture.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/WindowApi.h"

namespace ostrel {

CDeviceHook::CDeviceHook() : CDeviceHook(Sources{}) {}

CDeviceHook::Sources CDeviceHook::SessionSources() {
  Sources sources;
  if (const char* root = std::getenv("OSTREL_INPUT_ROOT"); root && *root) sources.inputFolder = root;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  sources.preferInputDevices = wayland != nullptr && *wayland != '\0';
  return sources;
}

CDeviceHook::CDeviceHook(Sources sources) : sources_(std::move(sources)) { HookMessages::Register(); }

CDeviceHook::~CDeviceHook() { Uninstall(); }

bool CDeviceHook::KeyboardHeld() const { return grab_ && grab_->IsHeld(); }

void CDeviceHook::Enqueue(const Captured& event) {
  HWND wake = nullptr;
  {
    std::lock_guard<std::mutex> lock(queueLock_);
    if (queueWindow_ == nullptr) return;
    queue_.push_back(event);
    if (!wakePosted_) {
      wakePosted_ = true;
      wake = queueWindow_;
    }
  }
  if (wake != nullptr) PostMessage(wake, kDeliveryMessage, 0, 0);
}

bool CDeviceHook::StartXServer(bool keys, bool buttons) {
  if (!sources_.useXServer) return false;
  if (!xCapture_) xCapture_ = std::make_unique<XRecordKeyCapture>();
  XRecordKeyCapture::Handler onKey;
  XRecordKeyCapture::MouseHandler onButton;
  if (keys) onKey = [this](const KeyHookEvent& e) { Enqueue({true, e, {}}); };
  if (buttons) onButton = [this](const MouseHookEvent& e) { Enqueue({false, {}, e}); };
  if (xCapture_->Start(onKey, onButton, sources_.display) != XRecordKeyCapture::StartResult::kStarted)
    return false;
  if (keys) {
    if (!grab_) grab_ = std::make_unique<XKeyboardGrab>();
    // Recording goes on without the grab; other applications then see the keys.
    if (!grab_->Grab(sources_.display)) OutputDebugString("hook: the keyboard could not be held");
  }
  source_ = Source::kXServer;
  return true;
}

bool CDeviceHook::StartInputDevices(bool keys, bool buttons) {
  if (!sources_.useInputDevices) return false;
  if (!inputCapture_) inputCapture_ = std::make_unique<EvdevInputCapture>();
  EvdevInputCapture::KeyHandler onKey;
  EvdevInputCapture::MouseHandler onButton;
  if (keys) onKey = [this](const KeyHookEvent& e) { Enqueue({true, e, {}}); };
  if (buttons) onButton = [this](const MouseHookEvent& e) { Enqueue({false, {}, e}); };
  if (inputCapture_->Start(onKey, onButton, sources_.inputFolder) != EvdevInputCapture::StartResult::kStarted)
    return false;
  source_ = Source::kInputDevices;
  return true;
}

bool CDeviceHook::Install(int mode, HWND window, bool lowLevel, bool library) {
  Uninstall();
  if (window == nullptr || (!lowLevel && !library)) return false;
  {
    std::lock_guard<std::mutex> lock(queueLock_);
    queueWindow_ = window;
  }
  window_ = window;
  mode_ = mode;
  const bool started = sources_.preferInputDevices
                           ? StartInputDevices(lowLevel, library) || StartXServer(lowLevel, library)
                           : StartXServer(lowLevel, library) || StartInputDevices(lowLevel, library);
  if (!started) {
    OutputDebugString("hook: nothing to capture keys and mouse buttons from");
    Uninstall();
    return false;
  }
  installed_ = true;
  DebugPrintf("hook: installed, mode %d, %s", mode,
              source_ == Source::kXServer ? "X server" : "input devices");
  return true;
}

void CDeviceHook::Uninstall() {
  // Keys first: the grab goes before anything else.
  if (grab_) grab_->Release();
  if (xCapture_) xCapture_->Stop();
  if (inputCapture_) inputCapture_->Stop();
  {
    std::lock_guard<std::mutex> lock(queueLock_);
    queue_.clear();
    queueWindow_ = nullptr;
    wakePosted_ = false;
  }
  if (installed_) OutputDebugString("hook: removed");
  installed_ = false;
  source_ = Source::kNone;
}

void CDeviceHook::DeliverPending() {
  for (;;) {
    Captured event;
    HWND window = nullptr;
    {
      std::lock_guard<std::mutex> lock(queueLock_);
      if (queue_.empty() || queueWindow_ == nullptr) {
        wakePosted_ = false;
        return;
      }
      event = queue_.front();
      queue_.pop_front();
      window = queueWindow_;
    }
    // The handler may uninstall (a stop) or install again (a new mode):
    // the mode is read for every event.
    if (event.isKey) {
      const UINT message = HookMessages::KeyboardMessage(mode_);
      if (message != 0) SendMessage(window, message, event.key.message, reinterpret_cast<LPARAM>(&event.key.record));
    } else {
      const UINT message = HookMessages::MouseMessage(mode_);
      if (message == 0) continue;
      if (!event.mouse.positionKnown) {
        POINT cursor;
        GetCursorPos(&cursor);
        event.mouse.record.x = cursor.x;
        event.mouse.record.y = cursor.y;
      }
      SendMessage(window, message, event.mouse.message, reinterpret_cast<LPARAM>(&event.mouse.record));
    }
  }
}

}  // namespace ostrel
