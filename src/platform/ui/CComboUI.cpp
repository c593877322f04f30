/*
 * A drop-down selection control whose rows are list-item children in the container's item list,
 * with m_iCurSel marking the chosen row (-1 for none). Activate opens a CComboWnd popup that
 * borrows the visible rows for as long as it is open. CloseDropDown, SetEnabled(false), removals
 * and the destructor end the popup through ReleaseItems, which gives the rows back and clears
 * m_pWindow. While closed, the combo paints only its status image or arrow and the chosen row's
 * text. Keys and the wheel move the choice through NextVisible and SelectItem, which sends the
 * item-select notification.
 */
#include "platform/ui/CComboUI.h"

#include <cstdlib>

#include "platform/ui/CComboWnd.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CRenderEngine.h"
#include "platform/ui/IListItemUI.h"
#include "platform/ui/WindowApi.h"

namespace ostrel {

namespace {
// Null, and children without the "ListItem" interface, give nullptr, so callers skip them for
// indexing, ownership and selection.
IListItemUI* AsItem(CControlUI* c) {
  return c ? static_cast<IListItemUI*>(c->GetInterface("ListItem")) : nullptr;
}
}  // namespace

CComboUI::CComboUI() = default;

// The popup hands its rows back first, so they are attached to this combo's manager again before
// the container destructor removes them.
CComboUI::~CComboUI() {
  if (m_pWindow) {
    CComboWnd* w = m_pWindow;
    w->ReleaseItems();
    DestroyWindow(w->GetHWND());
  }
}

void* CComboUI::GetInterface(const char* pstrName) {
  CDuiString name(pstrName);
  if (name.CompareNoCase("Combo") == 0) return this;
  if (name.CompareNoCase("IListOwner") == 0) return static_cast<IListOwnerUI*>(this);
  return CContainerUI::GetInterface(pstrName);
}

// Keeps each list item's index equal to its position, which later rows lose after any insert or
// removal. Non-item children are skipped but still take up a position.
void CComboUI::Reindex() {
  for (int i = 0; i < GetCount(); ++i)
    if (IListItemUI* item = AsItem(m_items[i])) item->SetIndex(i);
}

bool CComboUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

// The row gets its owner and the indexes are renumbered only after the base insert succeeds. The
// choice follows its row: with row 2 chosen, inserting at 1 makes it 3. With no choice (-1) the
// test never holds for a valid index.
bool CComboUI::AddAt(CControlUI* pControl, int iIndex) {
  if (!CContainerUI::AddAt(pControl, iIndex)) return false;
  if (IListItemUI* item = AsItem(pControl)) item->SetOwner(this);
  Reindex();
  if (m_iCurSel >= iIndex) ++m_iCurSel;
  return true;
}

bool CComboUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  int index = GetItemIndex(pControl);
  return index >= 0 && RemoveAt(index, bDoNotDestroy);
}

bool CComboUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  // The popup is closed first, so the row is no longer held by the drop window's layout when it is
  // removed.
  CloseDropDown();
  CControlUI* c = GetItemAt(iIndex);
  if (!c) return false;
  if (IListItemUI* item = AsItem(c)) item->SetOwner(nullptr);
  if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
  // Removing the chosen row clears the choice, and removing an earlier row shifts it down: with
  // choice 3, removing row 1 gives 2.
  if (m_iCurSel == iIndex) {
    m_iCurSel = -1;
  } else if (m_iCurSel > iIndex) {
    --m_iCurSel;
  }
  Reindex();
  Invalidate();
  return true;
}

void CComboUI::RemoveAll() {
  CloseDropDown();
  // Owners are cleared before the base removal, which may delete the rows.
  for (CControlUI* c : m_items)
    if (IListItemUI* item = AsItem(c)) item->SetOwner(nullptr);
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
  Invalidate();
}

bool CComboUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
  // Choosing the current index again succeeds with no notification. The old row is unselected
  // before the new index is checked, and an out-of-range, non-item or disabled target then returns
  // false. The notification carries the new index and the old one.
  if (iIndex == m_iCurSel) return true;
  int old = m_iCurSel;
  if (IListItemUI* prev = AsItem(GetItemAt(old))) prev->Select(false, false);
  if (iIndex < 0) {
    m_iCurSel = -1;
    Invalidate();
    if (bTriggerEvent && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, -1, old);
    return true;
  }
  CControlUI* control = GetItemAt(iIndex);
  IListItemUI* item = AsItem(control);
  if (!item || !control->IsEnabled()) return false;
  m_iCurSel = iIndex;
  item->Select(true, false);
  if (bTakeFocus) SetFocus();
  Invalidate();
  if (bTriggerEvent && m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_ITEMSELECT, iIndex, old);
  return true;
}

bool CComboUI::UnSelectItem(int iIndex, bool) {
  // Only the chosen row can be unselected; doing so clears the choice through SelectItem(-1) with
  // its default arguments.
  if (iIndex != m_iCurSel) return false;
  return SelectItem(-1);
}

CDuiString CComboUI::GetText() const {
  // With no choice, GetItemAt(-1) gives nullptr, so the combo's own text is returned.
  CControlUI* c = GetItemAt(m_iCurSel);
  return c ? c->GetText() : CControlUI::GetText();
}

bool CComboUI::Activate() {
  // Fails when the base refuses, a popup is already open or there is no manager. On a failed Open
  // the object is deleted here and m_pWindow is reset, so a later click can try again.
  if (!CControlUI::Activate() || m_pWindow || !m_pManager) return false;
  m_pWindow = new CComboWnd;
  if (!m_pWindow->Open(this)) {
    delete m_pWindow;
    m_pWindow = nullptr;
    return false;
  }
  m_pManager->SendNotify(this, DUI_MSGTYPE_DROPDOWN);
  Invalidate();
  return true;
}

HWND CComboUI::GetDropWindow() const { return m_pWindow ? m_pWindow->GetHWND() : nullptr; }

void CComboUI::CloseDropDown() {
  // m_pWindow is copied first because ReleaseItems resets it. The popup object deletes itself in
  // OnFinalMessage once its window is destroyed.
  if (!m_pWindow) return;
  CComboWnd* w = m_pWindow;
  w->ReleaseItems();
  DestroyWindow(w->GetHWND());
}

SIZE CComboUI::GetDropBoxSize() const {
  // The size is stored unscaled and scaled by the manager's DPI on each read; without a manager
  // the raw value is returned.
  return m_pManager ? m_pManager->GetDPIObj()->Scale(m_szDropBox) : m_szDropBox;
}

RECT CComboUI::GetTextPadding() const {
  return m_pManager ? m_pManager->GetDPIObj()->Scale(m_rcTextPadding) : m_rcTextPadding;
}

void CComboUI::SetEnabled(bool bEnable) {
  CContainerUI::SetEnabled(bEnable);
  // A disabled combo drops its hot, pushed and captured state and closes an open list.
  if (!IsEnabled()) {
    m_uButtonState = 0;
    CloseDropDown();
  }
}

void CComboUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // The rows are laid out in the drop window, not here.
  CControlUI::SetPos(rc, bNeedInvalidate);
}

void CComboUI::Move(SIZE szOffset, bool bNeedInvalidate) { CControlUI::Move(szOffset, bNeedInvalidate); }

CControlUI* CComboUI::FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) {
  // Hit tests stop at the combo; name and class searches see the rows.
  if (uFlags & UIFIND_HITTEST) return CControlUI::FindControl(Proc, pData, uFlags);
  if (m_pWindow) return CControlUI::FindControl(Proc, pData, uFlags);  // rows live in the drop window now
  // The visible flag is dropped, so name and class searches also reach rows that are hidden.
  return CContainerUI::FindControl(Proc, pData, uFlags & ~UIFIND_VISIBLE);
}

// Steps from the row after from, in the step direction, to the first visible, enabled list item,
// and gives -1 when none is found. from may lie one outside the list: -1 with step 1 starts at row
// 0, and GetCount() with step -1 starts at the last row.
int CComboUI::NextVisible(int from, int step) const {
  for (int i = from + step; i >= 0 && i < GetCount(); i += step) {
    CControlUI* c = GetItemAt(i);
    if (c->IsVisible() && c->IsEnabled() && AsItem(c)) return i;
  }
  return -1;
}

void CComboUI::DoEvent(TEventUI& event) {
  // With mouse input disabled, mouse events get the container's handling instead of opening the
  // list or hot-tracking.
  if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
    CContainerUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      CControlUI::DoEvent(event);
      return;
    case UIEVENT_BUTTONDOWN:
      // A press opens the list at once and marks the button pushed and captured, so only a release
      // that follows a press here clears that state.
      if (IsEnabled()) {
        Activate();
        m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
      }
      return;
    case UIEVENT_BUTTONUP:
      if (m_uButtonState & UISTATE_CAPTURED) {
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
      return;
    case UIEVENT_KEYDOWN: {
      int target = -1;
      // Up with no choice starts past the end and so picks the last row. Down with no choice steps
      // from -1 and picks the first.
      if (event.chKey == VK_UP) target = NextVisible(m_iCurSel < 0 ? GetCount() : m_iCurSel, -1);
      if (event.chKey == VK_DOWN) target = NextVisible(m_iCurSel, 1);
      if (event.chKey == VK_HOME) target = NextVisible(-1, 1);
      if (event.chKey == VK_END) target = NextVisible(GetCount(), -1);
      if (event.chKey == VK_SPACE || event.chKey == VK_RETURN) {
        Activate();
        return;
      }
      if (target >= 0) SelectItem(target);
      return;
    }
    case UIEVENT_SCROLLWHEEL: {
      if (!IsEnabled()) return;
      if (m_pWindow) {
        // The list is open: the wheel scrolls it and the choice stays.
        m_pWindow->ScrollRows(LOWORD(event.wParam) == 1);
        return;
      }
      // Wheel down (LOWORD 1) moves to the next row and up to the previous one. With no choice,
      // down picks the first row, while up finds nothing because stepping from -1 by -1 leaves the
      // list at once.
      int target = NextVisible(m_iCurSel < 0 ? -1 : m_iCurSel, LOWORD(event.wParam) == 1 ? 1 : -1);
      if (target >= 0) SelectItem(target);
      return;
    }
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_uButtonState |= UISTATE_HOT;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      m_uButtonState &= ~UISTATE_HOT;
      Invalidate();
      return;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

bool CComboUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  return CControlUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CComboUI::PaintStatusImage(HDC hDC) {
  // The first non-empty image wins, in the order disabled, pushed (also while the list is open),
  // hot, focused, then normal.
  const CDuiString* image = &m_sNormalImage;
  if (!IsEnabled() && !m_sDisabledImage.IsEmpty()) {
    image = &m_sDisabledImage;
  } else if ((m_uButtonState & UISTATE_PUSHED || m_pWindow) && !m_sPushedImage.IsEmpty()) {
    image = &m_sPushedImage;
  } else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty()) {
    image = &m_sHotImage;
  } else if (IsFocused() && !m_sFocusedImage.IsEmpty()) {
    image = &m_sFocusedImage;
  }
  if (!image->IsEmpty()) {
    DrawImage(hDC, *image);
    return;
  }
  // No images: a small arrow at the right tells it drops down.
  int cx = m_rcItem.right - (m_pManager ? m_pManager->GetDPIObj()->Scale(12) : 12);
  int cy = (m_rcItem.top + m_rcItem.bottom) / 2;
  int s = m_pManager ? m_pManager->GetDPIObj()->Scale(4) : 4;
  // The arrow is s one-pixel rows centred on cx, each 2 pixels narrower than the one above. At s =
  // 4 the widths are 8, 6, 4 and 2, which form a downward triangle.
  for (int i = 0; i < s; ++i)
    CRenderEngine::DrawColor(hDC, RECT{cx - s + i, cy - s / 2 + i, cx + s - i, cy - s / 2 + i + 1},
                             GetAdjustColor(m_dwArrowColor));
}

void CComboUI::PaintText(HDC hDC) {
  CDuiString text = GetText();
  if (text.IsEmpty() || !m_pManager) return;
  RECT pad = GetTextPadding();
  RECT rc{m_rcItem.left + pad.left, m_rcItem.top + pad.top, m_rcItem.right - pad.right,
          m_rcItem.bottom - pad.bottom};
  // The colour falls back from the combo's own to the list info's, then to the manager default. A
  // disabled combo uses the list info's disabled colour, or the default when that is 0. The font
  // falls back the same way when m_iFont is negative.
  DWORD color = m_dwTextColor ? m_dwTextColor : (m_ListInfo.dwTextColor ? m_ListInfo.dwTextColor : 0);
  if (!IsEnabled()) color = m_ListInfo.dwDisabledTextColor;
  if (color == 0) color = m_pManager->GetDefaultFontColor();
  CRenderEngine::DrawText(hDC, m_pManager, rc, text, GetAdjustColor(color),
                          m_iFont >= 0 ? m_iFont : m_ListInfo.nFont,
                          DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void CComboUI::SetAttribute(const char* pstrName, const char* pstrValue) {
  CDuiString name(pstrName);
  const char* v = pstrValue ? pstrValue : "";
  auto is = [&](const char* n) { return name.CompareNoCase(n) == 0; };
  if (is("normalimage")) {
    m_sNormalImage = v;
  } else if (is("hotimage")) {
    m_sHotImage = v;
  } else if (is("pushedimage")) {
    m_sPushedImage = v;
  } else if (is("focusedimage")) {
    m_sFocusedImage = v;
  } else if (is("disabledimage")) {
    m_sDisabledImage = v;
  } else if (is("textpadding")) {
    m_rcTextPadding = ParseRect(v);
  } else if (is("textcolor")) {
    m_dwTextColor = ParseColor(v);
  } else if (is("font")) {
    m_iFont = std::atoi(v);
  } else if (is("arrowcolor")) {
    m_dwArrowColor = ParseColor(v);
  } else if (is("dropbox")) {
    m_sDropBoxAttributes = v;
  } else if (is("dropboxsize")) {
    SetDropBoxSize(ParseSize(v));
  } else if (is("selectedid")) {
    // Selects without taking focus or sending a notification.
    SelectItem(std::atoi(v), false, false);
  } else if (!m_ListInfo.SetAttribute(pstrName, pstrValue)) {
    CContainerUI::SetAttribute(pstrName, pstrValue);
    return;
  }
  Invalidate();
}

}  // namespace ostrel
