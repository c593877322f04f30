/*
 * Connects a macro editor to the device hook. StartRecording installs the hook for the editor's
 * window and mode. OnWindowMessage turns each hook message of that mode into an event through
 * MacroRecorder and hands the event to the editor. StopRecording removes the hook and clears
 * editor_ and mode_, and with mode_ 0 no hook message matches.
 */
#include "macros/HookMacroRecorder.h"

#include "macros/CMacroControlUI.h"
#include "macros/HookMessages.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/WindowApi.h"

namespace ostrel {

// Destroying the recorder removes the hook.
HookMacroRecorder::~HookMacroRecorder() { StopRecording(); }

bool HookMacroRecorder::StartRecording(CMacroControlUI& editor, int mode, const RECT& stopButton) {
  CPaintManagerUI* manager = editor.GetManager();
  HWND window = manager ? manager->GetPaintWindow() : nullptr;
  // Another editor's recording ends here: one capture at a time.
  if (editor_ != nullptr && editor_ != &editor) editor_->StopRecording();
  // A manager without a window, or a failed install, leaves no editor recording.
  if (window == nullptr || !hook_.Install(mode, window, true, true)) {
    editor_ = nullptr;
    return false;
  }
  editor_ = &editor;
  mode_ = mode;
  stopButton_ = stopButton;
  events_.Start();
  return true;
}

void HookMacroRecorder::StopRecording() {
  hook_.Uninstall();
  editor_ = nullptr;
  mode_ = 0;
}

RECT HookMacroRecorder::StopButtonOnScreen() const {
  // Where the button is now: it was hidden until the recording started
  // (no place yet), and the window may move while recording.
  CControlUI* stop = editor_ ? editor_->FindInPanel("macro_btn_stopredio") : nullptr;
  CPaintManagerUI* manager = editor_ ? editor_->GetManager() : nullptr;
  // Falls back to the rectangle given at the start while the button cannot be found or has no
  // place yet.
  if (!stop || !manager || IsRectEmpty(stop->GetPos())) return stopButton_;
  const RECT pos = stop->GetPos();
  POINT topLeft{pos.left, pos.top};
  POINT bottomRight{pos.right, pos.bottom};
  // The control's position is in client coordinates; both corners are converted with the window's
  // current screen position.
  ClientToScreen(manager->GetPaintWindow(), &topLeft);
  ClientToScreen(manager->GetPaintWindow(), &bottomRight);
  return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

bool HookMacroRecorder::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CDeviceHook::kDeliveryMessage) {
    hook_.DeliverPending();
    return true;
  }
  // Registered messages lie at or above this value, so nothing below it can be a hook message.
  if (message < kFirstRegisteredMessage) return false;
  std::optional<Json::Value> event;
  // The message must belong to the recording's mode; mode_ 0, meaning not recording, matches
  // nothing.
  if (HookMessages::ModeOfKeyboardMessage(message) == mode_ && mode_ != 0) {
    // lParam carries the hook's record; a null one yields no event, but the message still counts
    // as handled.
    if (editor_ && lParam)
      event = events_.OnKeyboard(mode_, static_cast<UINT>(wParam), *reinterpret_cast<const KeyboardHookRecord*>(lParam));
  } else if (HookMessages::ModeOfMouseMessage(message) == mode_ && mode_ != 0) {
    if (editor_ && lParam)
      event = events_.OnMouse(mode_, static_cast<UINT>(wParam), *reinterpret_cast<const MouseHookRecord*>(lParam),
                              StopButtonOnScreen());
  } else {
    return false;
  }
  if (event && editor_) {
    // Replace mode swaps the selected action; every other mode adds the event, passing the mode
    // along.
    if (mode_ == hook_mode::kMacroReplace)
      editor_->ReplaceSelectedAction(*event);
    else
      editor_->AddRecordedAction(*event, mode_);
  }
  return true;
}

}  // namespace ostrel
