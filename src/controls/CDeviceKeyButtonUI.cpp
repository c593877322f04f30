/*
 * Draws one key of a device picture in layers and keeps a copy of the frame's pixels under the
 * light colour, so that a change of colour alone can be repainted in place. PaintStatusImage draws
 * the light image, saves the pixels through KeepUnder when the whole key is painted straight into
 * the manager's frame, and then adds the colour. SetLightTint then asks for a repaint of the key
 * alone, and PaintOwnDamage restores the saved pixels and draws the colour and every layer above
 * it again. The saved copy is dropped at each status paint and is used only while the key's
 * rectangle stays the same.
 */
#include "controls/CDeviceKeyButtonUI.h"

#include <cairo.h>

#include <cstring>

#include "platform/ui/CContainerUI.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CRenderEngine.h"

namespace ostrel {
namespace {

// The lighting preview's packing (red | blue << 8 | green << 16) as the
// RGB() value the image tint takes.
DWORD LightColourAsRgb(DWORD packed) {
  // Red stays in the low byte, green is read from bits 16-23 and blue from bits 8-15. For example,
  // red 0x10, blue 0x20 and green 0x30 pack to 0x302010 and become RGB(0x10, 0x30, 0x20).
  return RGB(static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 16) & 0xFF),
             static_cast<int>((packed >> 8) & 0xFF));
}

}  // namespace

void* CDeviceKeyButtonUI::GetInterface(const char* pstrName) {
  // Answers to its own class name in any letter case; every other name goes to the button.
  if (CDuiString(pstrName).CompareNoCase("DeviceKeyButton") == 0) return this;
  return CButtonUI::GetInterface(pstrName);
}

void CDeviceKeyButtonUI::DoEvent(TEventUI& event) {
  // A double-click inside an enabled key marks it captured and pushed, sends the double-click
  // notification and repaints, and the button's own handling never sees that event. Every other
  // event goes to the button.
  if (event.Type == UIEVENT_DBLCLICK && IsEnabled() && PtInRect(m_rcItem, event.ptMouse)) {
    m_uButtonState |= UISTATE_CAPTURED | UISTATE_PUSHED;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK);
    Invalidate();
    return;
  }
  CButtonUI::DoEvent(event);
}

void CDeviceKeyButtonUI::SetAttribute(const char* pstrName, const char* pstrValue) {
  CDuiString name(pstrName);
  // For the three image attributes a null value is stored as an empty image name. Every other
  // attribute reaches the button with the value exactly as passed.
  const char* v = pstrValue ? pstrValue : "";
  if (name.CompareNoCase("lightimage") == 0) {
    SetLightImage(v);
  } else if (name.CompareNoCase("keysetimage") == 0) {
    SetKeySetImage(v);
  } else if (name.CompareNoCase("selectedimage") == 0) {
    SetSelectedImage(v);
  } else if (name.CompareNoCase("gmnametextcolor") == 0) {
    // Accepted for older skins; the key draws no game-mode name.
  } else {
    CButtonUI::SetAttribute(pstrName, pstrValue);
  }
}

void CDeviceKeyButtonUI::PaintStatusImage(HDC hDC) {
  // The layer order is the button's images, the light image, the light colour, the key-set image
  // and then the selected image. PaintOwnDamage replays this same order from the colour on, so the
  // two must change together.
  CButtonUI::PaintStatusImage(hDC);
  // Cleared at every paint, so a copy taken at an earlier position or over other content is never
  // restored.
  m_underKept = false;
  if (m_bLightTint && !m_sLightImage.IsEmpty()) {
    // With paint caches, the image and the colour are drawn as two steps so that the pixels
    // between them can be kept. Otherwise one tinted draw does both and nothing is kept.
    if (CRenderEngine::PaintCaches()) {
      DrawLight(hDC, true, false);
      KeepUnder(hDC);
      DrawLight(hDC, false, true);
    } else {
      CRenderEngine::DrawImageString(hDC, m_pManager, m_rcItem, m_rcPaint, m_sLightImage, nullptr,
                                     LightColourAsRgb(m_dwLightColor), m_nLightLevel, true);
    }
  }
  if (!m_bHideKeySetImage && !m_sKeySetImage.IsEmpty()) DrawImage(hDC, m_sKeySetImage);
  if (m_bSelected && !m_sSelectedImage.IsEmpty()) DrawImage(hDC, m_sSelectedImage);
}

void CDeviceKeyButtonUI::DrawLight(HDC hDC, bool image, bool colour) {
  // `image` draws the light image's part and `colour` draws the tint's part; both parts use the
  // same converted colour and level.
  const DWORD rgb = LightColourAsRgb(m_dwLightColor);
  if (image)
    CRenderEngine::DrawTintPart(hDC, m_pManager, m_rcItem, m_rcPaint, m_sLightImage, rgb, m_nLightLevel,
                                CRenderEngine::TintPart::kImage);
  if (colour)
    CRenderEngine::DrawTintPart(hDC, m_pManager, m_rcItem, m_rcPaint, m_sLightImage, rgb, m_nLightLevel,
                                CRenderEngine::TintPart::kColour);
}

bool CDeviceKeyButtonUI::CoveredByLaterSibling() const {
  // Siblings after this key in the parent's list are painted after it, so any visible one that
  // overlaps the key would be wiped out when the saved pixels are restored; such a key counts as
  // covered. Earlier siblings are drawn before the key and do not count. A parent that is not a
  // container means the key is not covered.
  auto* parent = m_pParent ? static_cast<CContainerUI*>(m_pParent->GetInterface("Container")) : nullptr;
  if (!parent) return false;
  bool later = false;
  for (int i = 0; i < parent->GetCount(); ++i) {
    CControlUI* item = parent->GetItemAt(i);
    if (item == this) {
      later = true;
      continue;
    }
    RECT overlap;
    if (later && item->IsVisible() && IntersectRect(&overlap, item->GetPos(), m_rcItem)) return true;
  }
  return false;
}

void CDeviceKeyButtonUI::KeepUnder(HDC hDC) {
  // Only a paint that goes straight into the manager's frame surface and covers the key's whole
  // rectangle leaves the frame holding exactly the key's pixels.
  if (!m_pManager || cairo_get_target(hDC) != m_pManager->GetFrame()) return;
  if (!EqualRect(m_rcPaint, m_rcItem) || !m_pManager->IsPaintingWhole(m_rcItem) || CoveredByLaterSibling())
    return;
  cairo_surface_t* frame = m_pManager->GetFrame();
  const int w = m_rcItem.right - m_rcItem.left;
  const int h = m_rcItem.bottom - m_rcItem.top;
  // The rectangle must have a positive size and lie inside the frame. The copy takes four bytes
  // per pixel, w pixels per row, and steps one stride per row.
  if (w <= 0 || h <= 0 || m_rcItem.left < 0 || m_rcItem.top < 0 ||
      m_rcItem.right > cairo_image_surface_get_width(frame) ||
      m_rcItem.bottom > cairo_image_surface_get_height(frame))
    return;
  // The flush puts cairo's pending drawing into memory before that memory is read.
  cairo_surface_flush(frame);
  const unsigned char* data = cairo_image_surface_get_data(frame);
  const int stride = cairo_image_surface_get_stride(frame);
  m_under.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(&m_under[static_cast<std::size_t>(y) * w], data + (m_rcItem.top + y) * stride + m_rcItem.left * 4,
                static_cast<std::size_t>(w) * 4);
  // The rectangle is kept so that PaintOwnDamage can tell whether the key has moved since the copy
  // was taken.
  m_underRect = m_rcItem;
  m_underKept = true;
}

bool CDeviceKeyButtonUI::PaintOwnDamage(HDC hDC) {
  if (!m_underKept || !EqualRect(m_underRect, m_rcItem) || !m_bLightTint || m_sLightImage.IsEmpty() ||
      !m_pManager || cairo_get_target(hDC) != m_pManager->GetFrame())
    return false;
  // An ancestor that paints over its children, such as a selection band being drawn, would
  // disappear under the restored pixels. In that case the normal full paint is used instead.
  for (CControlUI* p = m_pParent; p; p = p->GetParent())
    if (p->PaintsOverChildren()) return false;
  // What lay under the colour, then what the key draws from there on, as
  // its paint does (DoPaint, from the light colour on).
  cairo_surface_t* frame = m_pManager->GetFrame();
  const int w = m_rcItem.right - m_rcItem.left;
  const int h = m_rcItem.bottom - m_rcItem.top;
  cairo_surface_flush(frame);
  unsigned char* data = cairo_image_surface_get_data(frame);
  const int stride = cairo_image_surface_get_stride(frame);
  for (int y = 0; y < h; ++y)
    std::memcpy(data + (m_rcItem.top + y) * stride + m_rcItem.left * 4, &m_under[static_cast<std::size_t>(y) * w],
                static_cast<std::size_t>(w) * 4);
  // After memory is written directly, the area is marked dirty so that cairo does not keep stale
  // cached content for it.
  cairo_surface_mark_dirty_rectangle(frame, m_rcItem.left, m_rcItem.top, w, h);
  // The paint rectangle becomes the whole key, so the draws below cover all of it.
  m_rcPaint = m_rcItem;
  cairo_save(hDC);
  cairo_rectangle(hDC, m_rcItem.left, m_rcItem.top, w, h);
  cairo_clip(hDC);
  const SIZE round = GetBorderRound();
  const bool rounded = round.cx > 0 && round.cy > 0;
  // With rounded corners, a second save holds the round clip. It is undone before PaintBorder, so
  // the border is drawn under the rectangle clip only.
  if (rounded) {
    cairo_save(hDC);
    CRenderEngine::ClipRoundRect(hDC, m_rcItem, round.cx, round.cy);
  }
  // The clip is the key's rectangle: the colour goes straight into the frame.
  if (rounded || !CRenderEngine::DrawTintColourDirect(hDC, m_pManager, m_rcItem, m_rcItem, m_sLightImage,
                                                      LightColourAsRgb(m_dwLightColor), m_nLightLevel))
    DrawLight(hDC, false, true);
  if (!m_bHideKeySetImage && !m_sKeySetImage.IsEmpty()) DrawImage(hDC, m_sKeySetImage);
  if (m_bSelected && !m_sSelectedImage.IsEmpty()) DrawImage(hDC, m_sSelectedImage);
  // The fore colour, fore image and text follow, as in a whole paint.
  PaintForeColor(hDC);
  PaintForeImage(hDC);
  PaintText(hDC);
  if (rounded) cairo_restore(hDC);
  PaintBorder(hDC);
  cairo_restore(hDC);
  return true;
}

void CDeviceKeyButtonUI::SetLightImage(const char* pStrImage) {
  m_sLightImage = pStrImage;
  Invalidate();
}

void CDeviceKeyButtonUI::SetKeySetImage(const char* pStrImage) {
  m_sKeySetImage = pStrImage;
  Invalidate();
}

void CDeviceKeyButtonUI::SetLightTint(bool bOn, DWORD dwColor, int nLevel) {
  // When nothing changed there is no repaint at all.
  if (m_bLightTint == bOn && m_dwLightColor == dwColor && m_nLightLevel == nLevel) return;
  // True when the tint was on and stays on, so only the colour or the level moved. Turning the
  // tint on or off adds or removes the light image, which needs a full Invalidate.
  const bool colourOnly = m_bLightTint && bOn;
  m_bLightTint = bOn;
  m_dwLightColor = dwColor;
  m_nLightLevel = nLevel;
  // The preview's every frame: only the colour moved.
  if (colourOnly && m_pManager)
    m_pManager->InvalidateOwn(this);
  else
    Invalidate();
}

void CDeviceKeyButtonUI::SetKeySetImageHidden(bool bHidden) {
  if (m_bHideKeySetImage == bHidden) return;
  m_bHideKeySetImage = bHidden;
  Invalidate();
}

void CDeviceKeyButtonUI::SetSelected(bool bSelected) {
  if (m_bSelected == bSelected) return;
  m_bSelected = bSelected;
  // Without a selected image the key looks the same either way, so no repaint is needed.
  if (!m_sSelectedImage.IsEmpty()) Invalidate();
}

void CDeviceKeyButtonUI::SetSelectedImage(const char* pStrImage) {
  m_sSelectedImage = pStrImage;
  Invalidate();
}

DWORD CDeviceKeyButtonUI::GetColorValue(int index) const {
  // Indexes outside 0 to kColorValueCount - 1 read as 0, and SetColorValue ignores them.
  return index >= 0 && index < kColorValueCount ? m_dwColorValues[index] : 0;
}

void CDeviceKeyButtonUI::SetColorValue(int index, DWORD dwColor) {
  if (index >= 0 && index < kColorValueCount) m_dwColorValues[index] = dwColor;
}

}  // namespace ostrel
