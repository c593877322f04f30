/*
 * Creates the test's device pages and passes the scanner's arrival and removal messages to the
 * page host, logging each handled message with its slot and the loop's tick. Slots, Count and
 * TickOf then query that log.
 */
#include "TestMainWindow.h"

#include "TestDevicePage.h"
#include "platform/ui/WindowApi.h"

namespace ostrel::test {

HWND TestMainWindow::CreateHidden() { return Create(nullptr, "main", WS_POPUP, 0, 0, 0, 1000, 640); }

CControlUI* TestMainWindow::CreateControl(const char* pstrClass) {
  const CDuiString name(pstrClass);
  // Each of the four device class names gets a TestDevicePage, and any other class name gets null.
  if (name.CompareNoCase("ZantroveMouseDevice") == 0 || name.CompareNoCase("ZantroveKeyboardDevice") == 0 ||
      name.CompareNoCase("ZantroveMousePadDevice") == 0 || name.CompareNoCase("ZantroveHS6533Device") == 0)
    return new TestDevicePage;
  return nullptr;
}

void TestMainWindow::InitWindow() { created = host.Create(m_pm, m_hWnd, "", this); }

LRESULT TestMainWindow::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
  if (uMsg == DevicePageHost::kDeviceArrivedMessage) {
    seen.push_back({uMsg, wParam, GetTickCount()});
    host.OnDeviceArrived(wParam);
    bHandled = TRUE;
  } else if (uMsg == DevicePageHost::kDeviceRemovedMessage) {
    seen.push_back({uMsg, wParam, GetTickCount()});
    host.OnDeviceRemoved(wParam);
    bHandled = TRUE;
  } else if (uMsg == host.FirstScanMessage() && uMsg != 0) {
    seen.push_back({uMsg, wParam, GetTickCount()});
    bHandled = TRUE;
  } else if (uMsg == WM_DESTROY) {
    // The host's workers stop while the window still exists; bHandled is left as it was.
    host.StopWorkers();
  }
  return 0;
}

std::vector<WPARAM> TestMainWindow::Slots(UINT message) const {
  std::vector<WPARAM> slots;
  for (const Seen& s : seen)
    if (s.message == message) slots.push_back(s.wParam);
  return slots;
}

int TestMainWindow::Count(UINT message) const {
  int n = 0;
  for (const Seen& s : seen)
    if (s.message == message) ++n;
  return n;
}

// The last match wins, and 0 means none: arrivals for slot 2 at ticks 100 and 600 return 600.
DWORD TestMainWindow::TickOf(UINT message, WPARAM slot) const {
  DWORD tick = 0;
  for (const Seen& s : seen)
    if (s.message == message && s.wParam == slot) tick = s.tick;
  return tick;
}

}  // namespace ostrel::test
