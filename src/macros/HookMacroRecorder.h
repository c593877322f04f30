#pragma once
// The recorder behind every macro editor: a recording installs the main
// window's CDeviceHook in the editor's hook mode, and each key or mouse
// button the hook sends the window goes, as a macro event, to the editor
// that started the recording. Stopping (the stop button, the editor or its
// page going away, the window ending) removes the hook, which gives the
// keyboard back to the other applications.

#include "macros/CDeviceHook.h"
#include "macros/IMacroRecorder.h"
#include "macros/MacroRecorder.h"
#include "platform/ui/UIDefs.h"

namespace ostrel {

class CMacroControlUI;

class HookMacroRecorder : public IMacroRecorder {
 public:
  explicit HookMacroRecorder(CDeviceHook& hook) : hook_(hook) {}
  ~HookMacroRecorder() override;

  bool StartRecording(CMacroControlUI& editor, int mode, const RECT& stopButton) override;
  void StopRecording() override;

  // The window's messages: the hook's delivery and the hook messages of the
  // recording modes. True when the message was one of them.
  bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The editor that records now, or null.
  CMacroControlUI* Editor() const { return editor_; }

 private:
  RECT StopButtonOnScreen() const;

  CDeviceHook& hook_;
  CMacroControlUI* editor_ = nullptr;
  int mode_ = 0;
  RECT stopButton_{};
  MacroRecorder events_;
};

}  // namespace ostrel
