/*
 * A list row that tracks mouse hover itself: entering while enabled sets the hot state bit and
 * repaints, leaving clears it, context menus become menu notifications, and other events go to the
 * list element base. When hot and unmarked, and the owner's list info has a hot image, the
 * background gains a one-pixel frame.
 */
#include "platform/ui/CHotListRowUI.h"

#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CRenderEngine.h"
#include "platform/ui/IListOwnerUI.h"
#include "platform/ui/TListInfoUI.h"

namespace ostrel {

void CHotListRowUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      if (m_uButtonState & UISTATE_HOT) {
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
      }
      return;
    case UIEVENT_CONTEXTMENU:
      if (IsContextMenuUsed() && m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
      return;
    default:
      break;
  }
  CListContainerElementUI::DoEvent(event);
}

void CHotListRowUI::DrawItemBk(HDC hDC, const RECT& rcItem) {
  CListContainerElementUI::DrawItemBk(hDC, rcItem);
  if (!IsHot() || !m_pOwner || IsMarked()) return;
  TListInfoUI* info = m_pOwner->GetListInfo();
  if (!info || info->sHotImage.IsEmpty()) return;
  // The frame uses the hot text colour, or the selected background colour when the hot text colour
  // is zero.
  DWORD color = info->dwHotTextColor ? info->dwHotTextColor : info->dwSelectedBkColor;
  CRenderEngine::DrawRect(hDC, m_rcItem, 1, GetAdjustColor(color));
}

}  // namespace ostrel
