#pragma once
// A headless main window for the device tests: it owns the page host as the
// program's main window does, builds the test skin's main layout and hands
// the scanner's messages to the host, recording each.

#include <mutex>
#include <string>
#include <vector>

#include "devices/DevicePageHost.h"
#include "platform/ui/WindowImplBase.h"

namespace ostrel::test {

class TestMainWindow : public WindowImplBase {
 public:
  struct Seen {
    UINT message;
    WPARAM wParam;
    DWORD tick;  // the window loop's clock
  };

  HWND CreateHidden();
  CControlUI* CreateControl(const char* pstrClass) override;
  void InitWindow() override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

  std::vector<WPARAM> Slots(UINT message) const;
  int Count(UINT message) const;
  // When the message for this slot was handled last (the loop's clock).
  DWORD TickOf(UINT message, WPARAM slot) const;

  DevicePageHost host;
  bool created = false;
  std::vector<Seen> seen;

 protected:
  CDuiString GetSkinFile() override { return "main.xml"; }
  const char* GetWindowClassName() const override { return "TestMainWindow"; }
};

}  // namespace ostrel::test
