/*
 * Draws one gun's path as a picture scaled to the control, with cairo on the context that the
 * paint call supplies. Place maps every path point to a pixel position, using one scale for both
 * axes and keeping the path's box centred inside a margin. DoPaint uses those positions to draw a
 * one-pixel cross through the first point, the path line, a dot per bullet and a mark on the
 * selected bullet. SetPath and SetSelectedBullet invalidate only when something changed, while the
 * colour attributes always invalidate.
 */
#include "macros/CShootPatternUI.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/CControlFactory.h"

namespace ostrel {

namespace {

// Colours are ARGB words: 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255, about 0.5.
void SetColour(cairo_t* cr, DWORD argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        ((argb >> 24) & 0xFF) / 255.0);
}

}  // namespace

void* CShootPatternUI::GetInterface(const char* pstrName) {
  if (pstrName && (std::strcmp(pstrName, kElementName) == 0 || std::strcmp(pstrName, kClassName) == 0))
    return this;
  return CControlUI::GetInterface(pstrName);
}

void CShootPatternUI::SetAttribute(const char* pstrName, const char* pstrValue) {
  const CDuiString name(pstrName);
  if (name.CompareNoCase("pathcolor") == 0) {
    m_pathColor = ParseColor(pstrValue);
  } else if (name.CompareNoCase("markcolor") == 0) {
    m_markColor = ParseColor(pstrValue);
  } else if (name.CompareNoCase("gridcolor") == 0) {
    m_gridColor = ParseColor(pstrValue);
  } else {
    // Unknown attributes go to the base control and skip the Invalidate below.
    CControlUI::SetAttribute(pstrName, pstrValue);
    return;
  }
  Invalidate();
}

void CShootPatternUI::SetPath(const ShootPattern::Path& path) {
  if (path == m_path) return;
  m_path = path;
  Invalidate();
}

void CShootPatternUI::SetSelectedBullet(int bullet) {
  // Any value outside -1 to kBulletCount - 1 becomes -1, which means no mark.
  if (bullet < -1 || bullet >= ShootDataFile::kBulletCount) bullet = -1;
  if (bullet == m_selected) return;
  m_selected = bullet;
  Invalidate();
}

CShootPatternUI::Spots CShootPatternUI::Place(const ShootPattern::Path& path, const RECT& area) {
  // The box starts at 0 on both axes, so it always contains the origin, even when every point lies
  // to one side.
  std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (const ShootPoint& p : path) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // Spans below kMinSpan are raised to it, which caps the scale for a gun that barely moves.
  const double spanX = std::max<double>(static_cast<double>(maxX - minX), kMinSpan);
  const double spanY = std::max<double>(static_cast<double>(maxY - minY), kMinSpan);
  const double width = std::max(0, static_cast<int>(area.right - area.left) - 2 * kMargin);
  const double height = std::max(0, static_cast<int>(area.bottom - area.top) - 2 * kMargin);
  // One scale for both axes, the smaller fit, keeps the shape undistorted. Example: a 200 by 200
  // area with x from 0 to 30 and y from 0 to 120 gives spans 60 and 120, room 176 each way, and
  // scale min(2.93, 1.47) = 1.47.
  const double scale = std::min(width / spanX, height / spanY);
  // The path's box, centred in the area.
  const double left = area.left + kMargin + (width - static_cast<double>(maxX - minX) * scale) / 2;
  const double top = area.top + kMargin + (height - static_cast<double>(maxY - minY) * scale) / 2;
  Spots spots{};
  for (std::size_t i = 0; i < path.size(); ++i) {
    spots[i].x = left + static_cast<double>(path[i].x - minX) * scale;
    spots[i].y = top + static_cast<double>(path[i].y - minY) * scale;
  }
  return spots;
}

bool CShootPatternUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  // When the base paint declines, nothing is drawn on top of it.
  if (!CControlUI::DoPaint(hDC, rcPaint, pStopControl)) return false;
  // On this platform the device context is a cairo context; without one, only the base paint
  // happens.
  cairo_t* cr = hDC;
  if (!cr) return true;
  const Spots spots = Place(m_path, m_rcItem);
  // Saving and restoring around the clip keeps the clip and the drawing settings from reaching
  // later painting.
  cairo_save(cr);
  cairo_rectangle(cr, m_rcItem.left, m_rcItem.top, m_rcItem.right - m_rcItem.left, m_rcItem.bottom - m_rcItem.top);
  cairo_clip(cr);

  // A cross through the start: where the aim was before the first shot.
  SetColour(cr, m_gridColor);
  cairo_set_line_width(cr, 1);
  // Floor plus 0.5 puts the one-pixel lines on pixel centres so that they stay sharp.
  cairo_move_to(cr, m_rcItem.left, std::floor(spots[0].y) + 0.5);
  cairo_line_to(cr, m_rcItem.right, std::floor(spots[0].y) + 0.5);
  cairo_move_to(cr, std::floor(spots[0].x) + 0.5, m_rcItem.top);
  cairo_line_to(cr, std::floor(spots[0].x) + 0.5, m_rcItem.bottom);
  cairo_stroke(cr);

  SetColour(cr, m_pathColor);
  cairo_set_line_width(cr, 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, spots[0].x, spots[0].y);
  for (std::size_t i = 1; i < spots.size(); ++i) cairo_line_to(cr, spots[i].x, spots[i].y);
  cairo_stroke(cr);
  // Dots start at index 1 because point 0 is the start, not a bullet.
  for (std::size_t i = 1; i < spots.size(); ++i) {
    cairo_arc(cr, spots[i].x, spots[i].y, 3, 0, 2 * M_PI);
    cairo_fill(cr);
  }

  if (m_selected >= 0) {
    // Bullet n is point n + 1, since point 0 is the start.
    const Spot& mark = spots[static_cast<std::size_t>(m_selected) + 1];
    SetColour(cr, m_markColor);
    cairo_arc(cr, mark.x, mark.y, 5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, mark.x, mark.y, 9, 0, 2 * M_PI);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  return true;
}

CControlUI* CShootPatternUI::CreateControl() { return new CShootPatternUI(); }

void RegisterShootPatternControl() {
  CControlFactory* factory = CControlFactory::GetInstance();
  factory->RegistControl(CShootPatternUI::kClassName, &CShootPatternUI::CreateControl);
  factory->RegistControl(CShootPatternUI::kElementName, &CShootPatternUI::CreateControl);
}

}  // namespace ostrel
