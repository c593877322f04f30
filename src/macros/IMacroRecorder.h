#pragma once
// The seam between the macro editor and whatever captures keys and mouse
// buttons while a macro is recorded.
//
// The editor (CMacroControlUI) calls StartRecording when the user starts a
// recording (the record button, or a "redio_..." / "macro_action_edit" item
// of the action menu) and StopRecording when it ends ("macro_btn_stopredio",
// or the editor going away). The recorder turns each captured key or button
// into an event object (MacroEvent::Make: type 10 with the HID usage, 9 with
// the modifier bit, 1 with the button bit; auto-repeats dropped, left-button
// events inside `stopButton` dropped, a mouse event equal to the last one
// dropped) and hands it to CMacroControlUI::AddRecordedAction (modes 4, 8,
// 16) or CMacroControlUI::ReplaceSelectedAction (mode 32) on the window
// thread. Delays, placement, the 4000-action limit and the scrolling are the
// editor's.
//
// A recorder is set per editor (CMacroControlUI::SetRecorder) or once for
// all editors (CMacroControlUI::SetDefaultRecorder). Without one, or when
// StartRecording answers false, the editor shows
// "macro_record_unavailable_text" and does not enter the recording state.

#include "platform/ui/UIDefs.h"

namespace ostrel {

class CMacroControlUI;

class IMacroRecorder {
 public:
  // Hook modes: what the captured events do in the editor.
  static constexpr int kModeAppend = 4;
  static constexpr int kModeBefore = 8;
  static constexpr int kModeAfter = 16;
  static constexpr int kModeReplace = 32;

  virtual ~IMacroRecorder() = default;
  // Starts capturing for `editor`; `stopButton` is the stop button's
  // rectangle in screen coordinates. False when nothing can record.
  virtual bool StartRecording(CMacroControlUI& editor, int mode, const RECT& stopButton) = 0;
  // Ends capturing; every grab is released. Safe when not recording.
  virtual void StopRecording() = 0;
};

}  // namespace ostrel
