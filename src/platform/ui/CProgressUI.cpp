/*
 * A progress bar on top of the label: it keeps min no greater than max and the value clamped
 * between them, and paints the done part of its item rectangle. DoneRect turns the value into that
 * part (growing from the left when horizontal, from the bottom when vertical), and both
 * PaintForeColor and PaintForeImage draw only inside it. Each setter invalidates so the next paint
 * shows the change, and SetAttribute maps the layout attributes "hor", "min", "max", "value" and
 * "isstretchfore" onto those setters.
 */
#include "platform/ui/CProgressUI.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/CRenderEngine.h"

namespace ostrel {

CProgressUI::CProgressUI() { m_uTextStyle = DT_SINGLELINE | DT_CENTER | DT_VCENTER; }

void* CProgressUI::GetInterface(const char* pstrName) {
  if (CDuiString(pstrName).CompareNoCase("Progress") == 0) return this;
  return CLabelUI::GetInterface(pstrName);
}

void CProgressUI::SetHorizontal(bool b) {
  m_bHorizontal = b;
  Invalidate();
}

void CProgressUI::SetStretchForeImage(bool b) {
  m_bStretchForeImage = b;
  Invalidate();
}

void CProgressUI::SetMinValue(int nMin) {
  m_nMin = nMin;
  // Raising min past max drags max along so the range stays ordered for std::clamp: min 150 with
  // max 100 makes max 150, and SetValue then moves a value of 30 up to 150.
  if (m_nMax < m_nMin) m_nMax = m_nMin;
  SetValue(m_nValue);
  // SetValue invalidates only when the value moves, so the range change is invalidated here in any
  // case.
  Invalidate();
}

void CProgressUI::SetMaxValue(int nMax) {
  m_nMax = nMax;
  if (m_nMin > m_nMax) m_nMin = m_nMax;
  SetValue(m_nValue);
  Invalidate();
}

void CProgressUI::SetValue(int nValue) {
  int v = std::clamp(nValue, m_nMin, m_nMax);
  // An unchanged value costs no repaint.
  if (v == m_nValue) return;
  m_nValue = v;
  Invalidate();
}

RECT CProgressUI::DoneRect() const {
  RECT rc = m_rcItem;
  int range = m_nMax - m_nMin;
  // An empty range gives an empty rectangle at the top-left corner, so nothing is filled and the
  // division below never sees zero.
  if (range <= 0) return RECT{rc.left, rc.top, rc.left, rc.top};
  // Widened to long long so that size times done cannot overflow int. Example: width 200, min 0,
  // max 100, value 30 gives right = left + 60; a vertical bar 50 high gives top = bottom - 15.
  long long done = m_nValue - m_nMin;
  if (m_bHorizontal) {
    rc.right = rc.left + static_cast<LONG>((rc.right - rc.left) * done / range);
  } else {
    rc.top = rc.bottom - static_cast<LONG>((rc.bottom - rc.top) * done / range);
  }
  return rc;
}

void CProgressUI::PaintForeColor(HDC hDC) {
  if (m_dwForeColor == 0) return;
  RECT done = DoneRect();
  RECT clip;
  // Only the part of the done rectangle inside this paint's rectangle is filled.
  if (IntersectRect(&clip, done, m_rcPaint))
    // A disabled bar (a slider the effect does not use) shows its fill in
    // the disabled grey, not the accent that invites a drag.
    CRenderEngine::DrawColor(hDC, clip, GetAdjustColor(IsEnabled() ? m_dwForeColor : kDisabledForeColor));
}

void CProgressUI::PaintForeImage(HDC hDC) {
  if (m_sForeImage.IsEmpty()) return;
  RECT done = DoneRect();
  if (IsRectEmpty(done)) return;
  // The draw description's dest is relative to the item, so the done rectangle is shifted to item
  // coordinates: done {110,20,170,40} in item {100,20,300,40} becomes dest {10,0,70,20}.
  RECT dest{done.left - m_rcItem.left, done.top - m_rcItem.top, done.right - m_rcItem.left,
            done.bottom - m_rcItem.top};
  CDuiString modify;
  if (m_bStretchForeImage) {
    modify.Format("dest='%ld,%ld,%ld,%ld'", static_cast<long>(dest.left), static_cast<long>(dest.top),
                  static_cast<long>(dest.right), static_cast<long>(dest.bottom));
  } else {
    // The image keeps its scale; only the done part of it shows.
    modify.Format("dest='%ld,%ld,%ld,%ld' source='%ld,%ld,%ld,%ld'", static_cast<long>(dest.left),
                  static_cast<long>(dest.top), static_cast<long>(dest.right), static_cast<long>(dest.bottom),
                  static_cast<long>(dest.left), static_cast<long>(dest.top), static_cast<long>(dest.right),
                  static_cast<long>(dest.bottom));
  }
  DrawImage(hDC, m_sForeImage, modify);
}

void CProgressUI::SetAttribute(const char* pstrName, const char* pstrValue) {
  CDuiString name(pstrName);
  // A null value is read as an empty string, so atoi and ParseBool never see null.
  const char* v = pstrValue ? pstrValue : "";
  auto is = [&](const char* n) { return name.CompareNoCase(n) == 0; };
  if (is("hor")) {
    SetHorizontal(ParseBool(v));
  } else if (is("min")) {
    SetMinValue(std::atoi(v));
  } else if (is("max")) {
    SetMaxValue(std::atoi(v));
  } else if (is("value")) {
    SetValue(std::atoi(v));
  } else if (is("isstretchfore")) {
    SetStretchForeImage(ParseBool(v));
  } else {
    // Any other attribute is handled by the label.
    CLabelUI::SetAttribute(pstrName, pstrValue);
  }
}

}  // namespace ostrel
