/*
 * A control that holds an ordered list of children, deleting them on removal when auto-destroy is
 * on, plus optional vertical and horizontal scroll bars. SetPos overlays the children in the
 * content rectangle, and SetStackPos lines them up along one axis using DistributeStack and
 * StackExtent. Both lay out in up to two passes, because showing or hiding a bar changes the
 * content rectangle. Scrolling moves the children by the position change instead of laying them
 * out again. Painting clips normal children to the content rectangle and floating ones to the
 * whole control, then draws the bars on top.
 */
#include "platform/ui/CContainerUI.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/LayoutMath.h"
#include "platform/ui/CScrollBarUI.h"

namespace ostrel {

namespace {
// Asks the manager to drop its references to each control in a removed subtree. Returning nullptr
// makes FindControl visit every control.
CControlUI* ReapOne(CControlUI* c, void* data) {
  static_cast<CPaintManagerUI*>(data)->ReapObjects(c);
  return nullptr;
}

struct SubName {
  const char* name;
};
// Returns the first control whose name equals the searched name.
CControlUI* MatchName(CControlUI* c, void* data) {
  return c->GetName() == static_cast<SubName*>(data)->name ? c : nullptr;
}

constexpr int kDefaultScrollBarWidth = 8;
}  // namespace

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
  // Delayed destroy is turned off so RemoveAll deletes the children now instead of queueing them
  // on the manager.
  m_bDelayedDestroy = false;
  RemoveAll();
  delete m_pVerticalScrollBar;
  delete m_pHorizontalScrollBar;
}

void* CContainerUI::GetInterface(const char* pstrName) {
  CDuiString name(pstrName);
  if (name.CompareNoCase("IContainer") == 0) return static_cast<IContainerUI*>(this);
  if (name.CompareNoCase("Container") == 0) return this;
  return CControlUI::GetInterface(pstrName);
}

CControlUI* CContainerUI::GetItemAt(int iIndex) const {
  // Out-of-range indexes, -1 included, give nullptr; callers such as the combo rely on this for
  // "no selection".
  if (iIndex < 0 || iIndex >= GetCount()) return nullptr;
  return m_items[iIndex];
}

int CContainerUI::GetItemIndex(CControlUI* pControl) const {
  auto it = std::find(m_items.begin(), m_items.end(), pControl);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CContainerUI::SetItemIndex(CControlUI* pControl, int iNewIndex) {
  int old = GetItemIndex(pControl);
  // The new index is checked against the current count, so it must name an existing slot. Moving A
  // to 2 in [A,B,C] gives [B,C,A].
  if (old < 0 || iNewIndex < 0 || iNewIndex >= GetCount()) return false;
  m_items.erase(m_items.begin() + old);
  m_items.insert(m_items.begin() + iNewIndex, pControl);
  NeedUpdate();
  return true;
}

bool CContainerUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
  // Rejects null, indexes outside 0..count (count appends), and a control that is already a child.
  if (!pControl || iIndex < 0 || iIndex > GetCount()) return false;
  if (GetItemIndex(pControl) >= 0) return false;
  if (m_pManager) {
    m_pManager->InitControls(pControl, this);
  } else {
    pControl->SetManager(nullptr, this, false);
  }
  // A child added to a hidden container starts hidden internally.
  if (!IsVisible() || !m_bInternVisible) pControl->SetInternVisible(false);
  m_items.insert(m_items.begin() + iIndex, pControl);
  NeedUpdate();
  return true;
}

bool CContainerUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  int index = GetItemIndex(pControl);
  if (index < 0) return false;
  return RemoveAt(index, bDoNotDestroy);
}

bool CContainerUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  CControlUI* c = GetItemAt(iIndex);
  if (!c) return false;
  // The child leaves the list before its subtree is reaped and then deleted, queued or detached.
  // With bDoNotDestroy or auto-destroy off, the child loses its manager and parent, and the caller
  // keeps it.
  m_items.erase(m_items.begin() + iIndex);
  if (m_pManager) c->FindControl(ReapOne, m_pManager, UIFIND_ALL);
  if (!bDoNotDestroy && m_bAutoDestroy) {
    if (m_bDelayedDestroy && m_pManager) {
      m_pManager->AddDelayedCleanup(c);
    } else {
      delete c;
    }
  } else {
    c->SetManager(nullptr, nullptr, false);
  }
  NeedUpdate();
  return true;
}

void CContainerUI::RemoveAll() {
  std::vector<CControlUI*> items;
  // The list is swapped out first, so m_items is already empty while the children are reaped and
  // deleted.
  items.swap(m_items);
  for (CControlUI* c : items) {
    if (m_pManager) c->FindControl(ReapOne, m_pManager, UIFIND_ALL);
    if (m_bAutoDestroy) {
      if (m_bDelayedDestroy && m_pManager) {
        m_pManager->AddDelayedCleanup(c);
      } else {
        delete c;
      }
    } else {
      c->SetManager(nullptr, nullptr, false);
    }
  }
  NeedUpdate();
}

RECT CContainerUI::GetInset() const {
  // The inset is stored unscaled and scaled by DPI on each read; the child padding below is
  // handled the same way.
  return m_pManager ? m_pManager->GetDPIObj()->Scale(m_rcInset) : m_rcInset;
}

void CContainerUI::SetInset(RECT rcInset) {
  m_rcInset = rcInset;
  NeedUpdate();
}

int CContainerUI::GetChildPadding() const {
  return m_pManager ? m_pManager->GetDPIObj()->Scale(m_iChildPadding) : m_iChildPadding;
}

void CContainerUI::SetChildPadding(int iPadding) {
  m_iChildPadding = iPadding;
  NeedUpdate();
}

void CContainerUI::SetChildAlign(UINT iAlign) {
  m_iChildAlign = iAlign;
  NeedUpdate();
}

void CContainerUI::SetChildVAlign(UINT iVAlign) {
  m_iChildVAlign = iVAlign;
  NeedUpdate();
}

void CContainerUI::SetVisible(bool bVisible) {
  // Unchanged values return early. Children take the container's resulting visibility as their
  // internal visibility.
  if (m_bVisible == bVisible) return;
  CControlUI::SetVisible(bVisible);
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible) {
  CControlUI::SetInternVisible(bVisible);
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool bEnable) {
  if (m_bEnabled == bEnable) return;
  CControlUI::SetEnabled(bEnable);
  // Every child gets the same enabled flag, overriding its own.
  for (CControlUI* c : m_items) c->SetEnabled(bEnable);
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  // The children and scroll bars are moved to the new manager before the container itself, always
  // with this container as their parent.
  for (CControlUI* c : m_items) c->SetManager(pManager, this, bInit);
  if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetManager(pManager, this, bInit);
  if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetManager(pManager, this, bInit);
  CControlUI::SetManager(pManager, pParent, bInit);
}

CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) {
  if ((uFlags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
  if ((uFlags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
  if ((uFlags & UIFIND_HITTEST) && !PtInRect(m_rcItem, *static_cast<POINT*>(pData))) return nullptr;
  // A container awaiting layout is returned alone, since that layout will cover its children.
  if ((uFlags & UIFIND_UPDATETEST) && IsUpdateNeeded())
    return Proc(this, pData);  // its layout covers the children
  // With child mouse input off, a hit lands on the container or on nothing.
  if ((uFlags & UIFIND_HITTEST) && !m_bMouseChildEnabled) {
    return m_bMouseEnabled ? Proc(this, pData) : nullptr;
  }
  if (uFlags & UIFIND_ME_FIRST) {
    // The point was already tested against this control, so the own check runs without the
    // hit-test flag. In a hit test, a mouse-disabled container lets the search go on to its
    // children.
    if (CControlUI* r = CControlUI::FindControl(Proc, pData, uFlags & ~UIFIND_HITTEST)) {
      if (!(uFlags & UIFIND_HITTEST) || m_bMouseEnabled) return r;
    }
  }
  if (uFlags & UIFIND_HITTEST) {
    // Visible scroll bars are tested before the children, so they win where they overlap.
    for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
      if (bar && bar->IsVisible())
        if (CControlUI* r = bar->FindControl(Proc, pData, uFlags)) return r;
    }
    // Children outside the inner rectangle are not hit.
    RECT inner = ContentRect(m_rcItem);
    if (!PtInRect(inner, *static_cast<POINT*>(pData))) {
      return m_bMouseEnabled ? Proc(this, pData) : nullptr;
    }
  }
  if (uFlags & UIFIND_TOP_FIRST) {
    // Top-first searches run from the last child, which is painted last.
    for (int i = GetCount() - 1; i >= 0; --i)
      if (CControlUI* r = m_items[i]->FindControl(Proc, pData, uFlags)) return r;
  } else {
    for (CControlUI* c : m_items)
      if (CControlUI* r = c->FindControl(Proc, pData, uFlags)) return r;
  }
  if (!(uFlags & UIFIND_ME_FIRST)) {
    // A mouse-disabled container is never itself the result of a hit test.
    if ((uFlags & UIFIND_HITTEST) && !m_bMouseEnabled) return nullptr;
    return CControlUI::FindControl(Proc, pData, uFlags);
  }
  return nullptr;
}

CControlUI* CContainerUI::FindSubControl(const char* pstrSubControlName) {
  // Only the children's subtrees are searched, not this container, and the first match in list
  // order wins.
  SubName q{pstrSubControlName};
  for (CControlUI* c : m_items)
    if (CControlUI* r = c->FindControl(MatchName, &q, UIFIND_ALL)) return r;
  return nullptr;
}

// The rectangle minus the inset and any visible bars, clamped to zero size. For example,
// {0,0,100,50} with inset 1 on each side and an 8-wide vertical bar gives {1,1,91,49}.
RECT CContainerUI::ContentRect(RECT rc) const {
  RECT inset = GetInset();
  rc.left += inset.left;
  rc.top += inset.top;
  rc.right -= inset.right;
  rc.bottom -= inset.bottom;
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    rc.right -= m_pVerticalScrollBar->GetFixedWidth();
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

void CContainerUI::PlaceFloatChild(int iIndex) {
  CControlUI* c = GetItemAt(iIndex);
  if (!c || !c->IsVisible()) return;
  // The float position is an offset from the container's top-left, and the child's size comes from
  // its fixed width and height. An offset of {10,5} with a fixed size of 40×20 puts the child at
  // left+10, top+5 with a size of 40×20.
  RECT f = c->GetFloatPos();
  if (m_pManager) f = m_pManager->GetDPIObj()->Scale(f);
  SIZE fixed{c->GetFixedWidth(), c->GetFixedHeight()};
  RECT rc{m_rcItem.left + f.left, m_rcItem.top + f.top, m_rcItem.left + f.left + fixed.cx,
          m_rcItem.top + f.top + fixed.cy};
  c->SetPos(rc, true);
}

void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  if (m_items.empty() && !m_pVerticalScrollBar && !m_pHorizontalScrollBar) return;
  // ProcessScrollBar returns true when a bar was shown or hidden, which changes the content
  // rectangle, so the children are placed again. The second pass is always the last.
  for (int pass = 0; pass < 2; ++pass) {
    RECT inner = ContentRect(m_rcItem);
    SIZE scroll = GetScrollPos();
    int cyNeeded = 0;
    int cxNeeded = 0;
    for (int i = 0; i < GetCount(); ++i) {
      CControlUI* c = m_items[i];
      if (!c->IsVisible()) continue;
      if (c->IsFloat()) {
        PlaceFloatChild(i);
        continue;
      }
      RECT pad = c->GetPadding();
      // Each child fills the content rectangle minus its padding, shifted by the scroll position.
      RECT r{inner.left + pad.left - scroll.cx, inner.top + pad.top - scroll.cy,
             inner.right - pad.right - scroll.cx, inner.bottom - pad.bottom - scroll.cy};
      // A positive estimate limits that side, clamped to the child's min and max but never beyond
      // the padded content rectangle. In a 100-wide area, an estimate of 40 with bounds 0 and 200
      // gives a 40-wide child.
      SIZE sz = c->EstimateSize(SIZE{inner.right - inner.left, inner.bottom - inner.top});
      // A fixed size is honoured inside the inner rectangle, from its top-left.
      if (sz.cx > 0)
        r.right =
            std::min<LONG>(r.right, r.left + std::clamp<int>(sz.cx, c->GetMinWidth(), c->GetMaxWidth()));
      if (sz.cy > 0)
        r.bottom =
            std::min<LONG>(r.bottom, r.top + std::clamp<int>(sz.cy, c->GetMinHeight(), c->GetMaxHeight()));
      c->SetPos(r, bNeedInvalidate);
      // The largest padded child extents become the sizes the scroll bars must cover.
      cxNeeded = std::max<int>(cxNeeded, r.right - r.left + pad.left + pad.right);
      cyNeeded = std::max<int>(cyNeeded, r.bottom - r.top + pad.top + pad.bottom);
    }
    if (!ProcessScrollBar(m_rcItem, cxNeeded, cyNeeded)) break;
  }
  m_bUpdateNeeded = false;
}

void CContainerUI::Move(SIZE szOffset, bool bNeedInvalidate) {
  // Only this container's own rectangle here: laying it out again at the
  // new place (SetPos) would place the children there already, and moving
  // them below would then shift them twice, more at every level of nesting.
  RECT rc = m_rcItem;
  OffsetRect(&rc, szOffset.cx, szOffset.cy);
  // CControlUI::SetPos is called for its own rectangle only. The update flag is saved and restored
  // so that a move leaves a pending layout request as it was.
  const bool updateNeeded = m_bUpdateNeeded;
  CControlUI::SetPos(rc, bNeedInvalidate);
  m_bUpdateNeeded = updateNeeded;
  for (CControlUI* c : m_items) c->Move(szOffset, false);
  for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar})
    if (bar) bar->Move(szOffset, false);
}

bool CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired) {
  bool changed = false;
  RECT inset = GetInset();
  RECT area{rc.left + inset.left, rc.top + inset.top, rc.right - inset.right, rc.bottom - inset.bottom};
  if (m_pVerticalScrollBar) {
    int width = m_pVerticalScrollBar->GetFixedWidth();
    // The vertical bar is decided first, against the horizontal bar's current visibility; the
    // horizontal bar then uses the vertical bar's new state.
    int avail = (area.bottom - area.top) - ((m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
                                                ? m_pHorizontalScrollBar->GetFixedHeight()
                                                : 0);
    bool need = cyRequired > avail;
    if (need != m_pVerticalScrollBar->IsVisible()) {
      m_pVerticalScrollBar->SetVisible(need);
      changed = true;
      // A bar being hidden is put back to position 0, so content is not left scrolled with no bar.
      if (!need) m_pVerticalScrollBar->SetScrollPos(0, false);
    }
    if (need) {
      // The range is the excess: 160 required in 100 available gives 60.
      m_pVerticalScrollBar->SetScrollRange(cyRequired - avail);
      m_pVerticalScrollBar->SetPos(RECT{area.right - width, area.top, area.right, area.top + avail}, true);
    }
  }
  if (m_pHorizontalScrollBar) {
    int height = m_pHorizontalScrollBar->GetFixedHeight();
    int avail = (area.right - area.left) - ((m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
                                                ? m_pVerticalScrollBar->GetFixedWidth()
                                                : 0);
    bool need = cxRequired > avail;
    if (need != m_pHorizontalScrollBar->IsVisible()) {
      m_pHorizontalScrollBar->SetVisible(need);
      changed = true;
      if (!need) m_pHorizontalScrollBar->SetScrollPos(0, false);
    }
    if (need) {
      m_pHorizontalScrollBar->SetScrollRange(cxRequired - avail);
      m_pHorizontalScrollBar->SetPos(RECT{area.left, area.bottom - height, area.left + avail, area.bottom},
                                     true);
    }
  }
  // True means a bar's visibility changed and the caller must lay out again.
  return changed;
}

SIZE CContainerUI::GetScrollPos() const {
  SIZE s;
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) s.cy = m_pVerticalScrollBar->GetScrollPos();
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    s.cx = m_pHorizontalScrollBar->GetScrollPos();
  return s;
}

SIZE CContainerUI::GetScrollRange() const {
  SIZE s;
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    s.cy = m_pVerticalScrollBar->GetScrollRange();
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    s.cx = m_pHorizontalScrollBar->GetScrollRange();
  return s;
}

// The bars take the requested positions first, and the actual change is read back, so only real
// movement is applied.
void CContainerUI::SetScrollPos(SIZE szPos) {
  SIZE old = GetScrollPos();
  if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible())
    m_pVerticalScrollBar->SetScrollPos(szPos.cy, false);
  if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
    m_pHorizontalScrollBar->SetScrollPos(szPos.cx, false);
  SIZE now = GetScrollPos();
  int dx = now.cx - old.cx;
  int dy = now.cy - old.cy;
  // When nothing moved there is no repaint and no scroll notification.
  if (dx == 0 && dy == 0) return;
  // Visible, non-floating children are moved by the opposite of the change instead of being laid
  // out again: scrolling from 0 to 30 moves them 30 up. Floating children stay put.
  for (CControlUI* c : m_items) {
    if (!c->IsVisible() || c->IsFloat()) continue;
    c->Move(SIZE{-dx, -dy}, false);
  }
  Invalidate();
  if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_SCROLL, now.cx, now.cy);
}

int CContainerUI::GetScrollStepSize() const {
  // The step defaults to 30 when unset or non-positive, and is scaled by DPI.
  int step = m_nScrollStepSize > 0 ? m_nScrollStepSize : 30;
  return m_pManager ? m_pManager->GetDPIObj()->Scale(step) : step;
}

void CContainerUI::LineUp() {
  SIZE s = GetScrollPos();
  s.cy -= GetScrollStepSize();
  SetScrollPos(s);
}
void CContainerUI::LineDown() {
  SIZE s = GetScrollPos();
  s.cy += GetScrollStepSize();
  SetScrollPos(s);
}
void CContainerUI::PageUp() {
  SIZE s = GetScrollPos();
  // One page is the content height, at least 1.
  s.cy -= std::max<int>(1, ContentRect(m_rcItem).bottom - ContentRect(m_rcItem).top);
  SetScrollPos(s);
}
void CContainerUI::PageDown() {
  SIZE s = GetScrollPos();
  s.cy += std::max<int>(1, ContentRect(m_rcItem).bottom - ContentRect(m_rcItem).top);
  SetScrollPos(s);
}
void CContainerUI::HomeUp() {
  SIZE s = GetScrollPos();
  s.cy = 0;
  SetScrollPos(s);
}
void CContainerUI::EndDown() {
  SIZE s = GetScrollPos();
  // Scrolls to the end of the vertical range.
  s.cy = GetScrollRange().cy;
  SetScrollPos(s);
}
void CContainerUI::LineLeft() {
  SIZE s = GetScrollPos();
  s.cx -= GetScrollStepSize();
  SetScrollPos(s);
}
void CContainerUI::LineRight() {
  SIZE s = GetScrollPos();
  s.cx += GetScrollStepSize();
  SetScrollPos(s);
}

void CContainerUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
  // New bars start hidden, 8 units thick, with this container as owner and parent; only
  // ProcessScrollBar shows them. Disabling a bar deletes it.
  if (bEnableVertical && !m_pVerticalScrollBar) {
    m_pVerticalScrollBar = new CScrollBarUI;
    m_pVerticalScrollBar->SetOwner(this);
    m_pVerticalScrollBar->SetManager(m_pManager, this, false);
    m_pVerticalScrollBar->SetFixedWidth(kDefaultScrollBarWidth);
    m_pVerticalScrollBar->SetVisible(false);
  } else if (!bEnableVertical && m_pVerticalScrollBar) {
    delete m_pVerticalScrollBar;
    m_pVerticalScrollBar = nullptr;
  }
  if (bEnableHorizontal && !m_pHorizontalScrollBar) {
    m_pHorizontalScrollBar = new CScrollBarUI;
    m_pHorizontalScrollBar->SetHorizontal(true);
    m_pHorizontalScrollBar->SetOwner(this);
    m_pHorizontalScrollBar->SetManager(m_pManager, this, false);
    m_pHorizontalScrollBar->SetFixedHeight(kDefaultScrollBarWidth);
    m_pHorizontalScrollBar->SetVisible(false);
  } else if (!bEnableHorizontal && m_pHorizontalScrollBar) {
    delete m_pHorizontalScrollBar;
    m_pHorizontalScrollBar = nullptr;
  }
  NeedUpdate();
}

void CContainerUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_SCROLLWHEEL) {
    // LOWORD 1 means wheel down. A visible, enabled vertical bar takes precedence over the
    // horizontal one.
    bool down = LOWORD(event.wParam) == 1;
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible() && m_pVerticalScrollBar->IsEnabled()) {
      SIZE before = GetScrollPos();
      if (down) {
        LineDown();
      } else {
        LineUp();
      }
      SIZE after = GetScrollPos();
      if (before.cy != after.cy) return;  // at an end the wheel goes on to the parent
    } else if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible() &&
               m_pHorizontalScrollBar->IsEnabled()) {
      // The horizontal bar always takes the wheel, even at an end.
      if (down) {
        LineRight();
      } else {
        LineLeft();
      }
      return;
    }
  }
  CControlUI::DoEvent(event);
}

void CContainerUI::PaintChildren(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl, bool* stopped) {
  RECT inner = ContentRect(m_rcItem);
  RECT clip;
  bool anyFloat = false;
  // Normal children are clipped to the part of the paint area inside the content rectangle, and
  // children outside it are skipped.
  if (IntersectRect(&clip, rcPaint, inner)) {
    cairo_save(hDC);
    cairo_rectangle(hDC, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    cairo_clip(hDC);
    for (CControlUI* c : m_items) {
      if (!c->IsVisible()) continue;
      if (c->IsFloat()) {
        anyFloat = true;
        continue;
      }
      RECT test;
      if (!IntersectRect(&test, clip, c->GetPos())) continue;
      // Paint returns false when pStopControl has been reached; painting stops there, and the
      // caller is told through stopped.
      if (!c->Paint(hDC, clip, pStopControl)) {
        *stopped = true;
        break;
      }
    }
    cairo_restore(hDC);
  } else {
    // When the paint area misses the content rectangle, floating children are still checked, since
    // they may lie over the inset.
    anyFloat = std::any_of(m_items.begin(), m_items.end(), [](CControlUI* c) { return c->IsFloat(); });
  }
  // Float children may lie over the inset; they are clipped to the container only.
  if (anyFloat && !*stopped) {
    RECT outer;
    if (IntersectRect(&outer, rcPaint, m_rcItem)) {
      // Floating children are painted after the others, so they appear above them.
      for (CControlUI* c : m_items) {
        if (!c->IsVisible() || !c->IsFloat()) continue;
        RECT test;
        if (!IntersectRect(&test, outer, c->GetPos())) continue;
        if (!c->Paint(hDC, outer, pStopControl)) {
          *stopped = true;
          break;
        }
      }
    }
  }
}

// True while a bar is visible.
bool CContainerUI::PaintsOverChildren() const {
  return (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) ||
         (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible());
}

bool CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  RECT rcTemp;
  // With nothing to paint here, true is returned so painting goes on elsewhere.
  if (!IntersectRect(&rcTemp, rcPaint, m_rcItem)) return true;
  cairo_save(hDC);
  cairo_rectangle(hDC, rcTemp.left, rcTemp.top, rcTemp.right - rcTemp.left, rcTemp.bottom - rcTemp.top);
  cairo_clip(hDC);
  CControlUI::DoPaint(hDC, rcPaint, pStopControl);
  bool stopped = false;
  PaintChildren(hDC, rcTemp, pStopControl, &stopped);
  if (!stopped) {
    // The bars are painted last, over the children.
    for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
      if (bar && bar->IsVisible()) {
        RECT test;
        if (IntersectRect(&test, rcTemp, bar->GetPos()) && !bar->Paint(hDC, rcTemp, pStopControl)) {
          stopped = true;
          break;
        }
      }
    }
  }
  cairo_restore(hDC);
  // False when painting stopped at pStopControl.
  return !stopped;
}

void CContainerUI::SetAttribute(const char* pstrName, const char* pstrValue) {
  CDuiString name(pstrName);
  const char* v = pstrValue ? pstrValue : "";
  auto is = [&](const char* n) { return name.CompareNoCase(n) == 0; };
  if (is("inset")) {
    SetInset(ParseRect(v));
  } else if (is("mousechild")) {
    SetMouseChildEnabled(ParseBool(v));
  } else if (is("vscrollbar")) {
    EnableScrollBar(ParseBool(v), m_pHorizontalScrollBar != nullptr);
  } else if (is("hscrollbar")) {
    EnableScrollBar(m_pVerticalScrollBar != nullptr, ParseBool(v));
  } else if (is("vscrollbarstyle")) {
    // Enabling the bar first means the style attributes always have a bar to act on.
    EnableScrollBar(true, m_pHorizontalScrollBar != nullptr);
    m_pVerticalScrollBar->ApplyAttributeList(v);
  } else if (is("hscrollbarstyle")) {
    EnableScrollBar(m_pVerticalScrollBar != nullptr, true);
    m_pHorizontalScrollBar->ApplyAttributeList(v);
  } else if (is("scrollstepsize")) {
    SetScrollStepSize(std::atoi(v));
  } else if (is("childpadding")) {
    SetChildPadding(std::atoi(v));
  } else if (is("childalign")) {
    CDuiString a(v);
    // Unknown values align to the left.
    SetChildAlign(a.CompareNoCase("center") == 0  ? DT_CENTER
                  : a.CompareNoCase("right") == 0 ? DT_RIGHT
                                                  : DT_LEFT);
  } else if (is("childvalign")) {
    CDuiString a(v);
    // "center" is accepted like "vcenter"; unknown values align to the top.
    SetChildVAlign(a.CompareNoCase("vcenter") == 0 || a.CompareNoCase("center") == 0 ? DT_VCENTER
                   : a.CompareNoCase("bottom") == 0                                  ? DT_BOTTOM
                                                                                     : DT_TOP);
  } else {
    CControlUI::SetAttribute(pstrName, pstrValue);
  }
}

void CContainerUI::SetStackPos(RECT rc, bool bNeedInvalidate, bool horizontal) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  // The main axis is the one the children follow each other on.
  auto mainOf = [&](SIZE s) { return horizontal ? s.cx : s.cy; };
  auto crossOf = [&](SIZE s) { return horizontal ? s.cy : s.cx; };
  const UINT mainAlign = horizontal ? m_iChildAlign : m_iChildVAlign;
  const UINT crossAlign = horizontal ? m_iChildVAlign : m_iChildAlign;
  const UINT mainCentre = horizontal ? DT_CENTER : DT_VCENTER;
  const UINT mainEnd = horizontal ? DT_RIGHT : DT_BOTTOM;
  const UINT crossCentre = horizontal ? DT_VCENTER : DT_CENTER;
  const UINT crossEnd = horizontal ? DT_BOTTOM : DT_RIGHT;
  for (int pass = 0; pass < 2; ++pass) {
    RECT inner = ContentRect(m_rcItem);
    SIZE avail{inner.right - inner.left, inner.bottom - inner.top};
    std::vector<int> order;
    std::vector<StackItem> stack;
    std::vector<SIZE> estimates;
    // Floating children are placed on their own. The rest each give an estimate and a stack entry:
    // fixed main size, min, max and the padding before and after.
    for (int i = 0; i < GetCount(); ++i) {
      CControlUI* c = m_items[i];
      if (!c->IsVisible()) continue;
      if (c->IsFloat()) {
        PlaceFloatChild(i);
        continue;
      }
      SIZE sz = c->EstimateSize(avail);
      RECT pad = c->GetPadding();
      order.push_back(i);
      estimates.push_back(sz);
      stack.push_back(horizontal ? StackItem{sz.cx, c->GetMinWidth(), c->GetMaxWidth(), pad.left, pad.right}
                                 : StackItem{sz.cy, c->GetMinHeight(), c->GetMaxHeight(), pad.top, pad.bottom});
    }
    int padding = GetChildPadding();
    // DistributeStack gives each child's size along the main axis, and StackExtent gives the total
    // length they take up with padding.
    std::vector<int> sizes = DistributeStack(stack, mainOf(avail), padding);
    int extent = StackExtent(stack, sizes, padding);
    bool stretches = std::any_of(stack.begin(), stack.end(), [](const StackItem& s) { return s.fixed <= 0; });
    const SIZE scroll = GetScrollPos();
    int along = (horizontal ? inner.left : inner.top) - mainOf(scroll);
    // Alignment applies only when no child stretches (an entry whose fixed size is 0 or less) and
    // the stack is shorter than the space. With 100 available and an extent of 60, bottom
    // alignment adds 40 and centre alignment adds 20.
    if (!stretches && extent < mainOf(avail)) {
      if (mainAlign == mainCentre) along += (mainOf(avail) - extent) / 2;
      if (mainAlign == mainEnd) along += mainOf(avail) - extent;
    }
    const int across0 = (horizontal ? inner.top : inner.left) - crossOf(scroll);
    int crossNeeded = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
      CControlUI* c = m_items[order[k]];
      RECT pad = c->GetPadding();
      const int padFrom = horizontal ? pad.top : pad.left;
      const int padTo = horizontal ? pad.bottom : pad.right;
      const int minCross = horizontal ? c->GetMinHeight() : c->GetMinWidth();
      const int maxCross = horizontal ? c->GetMaxHeight() : c->GetMaxWidth();
      int room = crossOf(avail) - padFrom - padTo;
      // Across the axis, a child uses its estimate or else fills its padded room. The result is
      // clamped between its min (at least 0) and its max, raised to the min when needed.
      int length = crossOf(estimates[k]) > 0 ? crossOf(estimates[k]) : room;
      length = std::clamp(length, std::max(0, minCross), std::max(minCross, maxCross));
      int across = across0 + padFrom;
      // Centred children split the spare room evenly, and end-aligned ones sit against the far
      // padding.
      if (crossAlign == crossCentre) across = across0 + padFrom + (room - length) / 2;
      if (crossAlign == crossEnd) across = across0 + crossOf(avail) - padTo - length;
      along += stack[k].padBefore;
      RECT placed = horizontal ? RECT{along, across, along + sizes[k], across + length}
                               : RECT{across, along, across + length, along + sizes[k]};
      c->SetPos(placed, bNeedInvalidate);
      // Each child advances the position by its size, its padding after, and the container's child
      // padding.
      along += sizes[k] + stack[k].padAfter + padding;
      crossNeeded = std::max<int>(crossNeeded, length + padFrom + padTo);
    }
    // The stack's extent lies on the main axis, so the arguments swap between horizontal and
    // vertical stacks. A change in bar visibility triggers the second pass.
    if (!(horizontal ? ProcessScrollBar(m_rcItem, extent, crossNeeded)
                     : ProcessScrollBar(m_rcItem, crossNeeded, extent)))
      break;
  }
  m_bUpdateNeeded = false;
}

}  // namespace ostrel
