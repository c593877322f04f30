/*
 * A popup window that shows a combo's visible rows while its list is open. Open sizes and places
 * the window, then creates it. The WM_CREATE handler builds a scrolling vertical layout, adds the
 * rows without letting the layout destroy them, and focuses the chosen row. Losing activation or
 * focus, Escape, Return, or a click that is not on the scroll bar posts WM_CLOSE. ReleaseItems
 * then returns the rows to the combo's manager and clears the combo's window pointer, and the
 * object deletes itself in OnFinalMessage.
 */
#include "platform/ui/CComboWnd.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/CComboUI.h"
#include "platform/ui/CScrollBarUI.h"
#include "platform/ui/CVerticalLayoutUI.h"
#include "platform/ui/WindowApi.h"

namespace ostrel {

bool CComboWnd::Open(CComboUI* pOwner) {
  m_pOwner = pOwner;
  CPaintManagerUI* ownerPm = pOwner->GetManager();
  if (!ownerPm) return false;
  RECT rc = pOwner->GetPos();
  SIZE box = pOwner->GetDropBoxSize();
  int width = box.cx > 0 ? box.cx : rc.right - rc.left;
  // As tall as the visible rows, up to the drop box height.
  int rows = 0;
  for (int i = 0; i < pOwner->GetCount(); ++i) {
    CControlUI* item = pOwner->GetItemAt(i);
    if (!item->IsVisible()) continue;
    SIZE sz = item->EstimateSize(SIZE{width, 0});
    // Rows without an estimated height count as 30 units, scaled by DPI.
    rows += sz.cy > 0 ? sz.cy : ownerPm->GetDPIObj()->Scale(30);
  }
  // The height is the content height plus 2 for the layout's 1-pixel border and inset, capped by
  // the drop box height when one is set. Three 30-pixel rows give 92, or 60 under a drop box
  // height of 60.
  int height = std::min<int>(std::max(rows, 1) + 2, box.cy > 0 ? box.cy : rows + 2);
  POINT topLeft{rc.left, rc.bottom};
  ClientToScreen(ownerPm->GetPaintWindow(), &topLeft);
  RECT monitor = GetMonitorRect(ownerPm->GetPaintWindow());
  // If the list would pass the monitor's bottom, it opens above the combo instead, with its bottom
  // at the combo's top.
  if (topLeft.y + height > monitor.bottom) {
    POINT above{rc.left, rc.top};
    ClientToScreen(ownerPm->GetPaintWindow(), &above);
    topLeft.y = above.y - height;
  }
  // The DPI is set before Create, so the layout built during creation scales like the combo.
  m_pm.SetDPI(ownerPm->GetDPIObj()->GetDPI());
  if (!Create(ownerPm->GetPaintWindow(), nullptr, WS_POPUP, WS_EX_TOOLWINDOW, topLeft.x, topLeft.y, width,
              height))
    return false;
  ostrel::ShowWindow(m_hWnd, SW_SHOW);
  return true;
}

void CComboWnd::ScrollRows(bool down) {
  if (!m_pLayout) return;
  if (down) {
    m_pLayout->LineDown();
  } else {
    m_pLayout->LineUp();
  }
}

void CComboWnd::ReleaseItems() {
  // Runs at most once, though it is reached from WM_CLOSE, WM_DESTROY, the combo's CloseDropDown
  // and its destructor. Auto-destroy is off, so RemoveAll detaches the rows rather than deleting
  // them. The rows are copied first because RemoveAll empties the layout, and each is then
  // attached again to the combo's manager with the combo as parent. Clearing m_pWindow marks the
  // combo closed, and the repaint drops its pushed look.
  if (m_bReleased || !m_pOwner || !m_pLayout) return;
  m_bReleased = true;
  m_pLayout->SetAutoDestroy(false);
  std::vector<CControlUI*> rows;
  for (int i = 0; i < m_pLayout->GetCount(); ++i) rows.push_back(m_pLayout->GetItemAt(i));
  m_pLayout->RemoveAll();
  CPaintManagerUI* ownerPm = m_pOwner->GetManager();
  for (CControlUI* row : rows) row->SetManager(ownerPm, m_pOwner, false);
  m_pOwner->m_pWindow = nullptr;
  m_pOwner->Invalidate();
}

LRESULT CComboWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE: {
      m_pm.Init(m_hWnd);
      m_pLayout = new CVerticalLayoutUI;
      m_pLayout->EnableScrollBar(true, false);
      m_pLayout->SetBkColor(0xFF262A31);
      m_pLayout->SetBorderColor(0xFF2F343C);
      m_pLayout->SetBorderSize(1);
      m_pLayout->SetInset(RECT{1, 1, 1, 1});
      m_pm.AttachDialog(m_pLayout);
      if (!m_pOwner->GetDropBoxAttributeList().IsEmpty())
        m_pLayout->ApplyAttributeList(m_pOwner->GetDropBoxAttributeList());
      // This is set before any row is added: the rows stay in the combo's own list, and the layout
      // only borrows them.
      m_pLayout->SetAutoDestroy(false);
      for (int i = 0; i < m_pOwner->GetCount(); ++i) {
        CControlUI* row = m_pOwner->GetItemAt(i);
        if (row->IsVisible()) m_pLayout->Add(row);
      }
      // With no choice, GetItemAt(-1) gives nullptr and no row gets focus.
      m_pm.SetFocus(m_pOwner->GetItemAt(m_pOwner->GetCurSel()));
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) PostMessage(WM_CLOSE);
      break;
    case WM_KILLFOCUS:
      PostMessage(WM_CLOSE);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
        PostMessage(WM_CLOSE);
        return 0;
      }
      // Other keys reach the combo as key-down events, so the arrow keys change the choice while
      // the list is open.
      if (m_pOwner) {
        TEventUI event;
        event.Type = UIEVENT_KEYDOWN;
        event.chKey = static_cast<char32_t>(wParam);
        event.wParam = wParam;
        m_pOwner->DoEvent(event);
        return 0;
      }
      break;
    case WM_LBUTTONUP: {
      LRESULT r = 0;
      // The paint manager handles the release first, so the row's own click handling runs before
      // the close is posted.
      m_pm.MessageHandler(uMsg, wParam, lParam, r);
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      CControlUI* hit = m_pm.FindControl(pt);
      // A row was chosen (a click on the scroll bar keeps the list open).
      if (hit && !hit->GetInterface("ScrollBar")) PostMessage(WM_CLOSE);
      return 0;
    }
    case WM_MOUSEWHEEL:
      // Wherever it lands in the list, the wheel scrolls the rows; it never
      // reaches the combo behind, whose choice would change at each notch.
      ScrollRows(static_cast<std::int16_t>(HIWORD(wParam)) < 0);
      return 0;
    case WM_CLOSE:
      // The rows are returned before the default handling runs.
      ReleaseItems();
      break;
    case WM_DESTROY:
      ReleaseItems();
      break;
    default:
      break;
  }
  LRESULT r = 0;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, r)) return r;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// The object deletes itself after its last message; ReleaseItems has already cleared the combo's
// pointer to it.
void CComboWnd::OnFinalMessage(HWND) { delete this; }

}  // namespace ostrel
