#pragma once
// The picture of one gun on the shooting panel: the path its 30 bullets move
// the aim along, drawn to scale (the same scale across and down) inside the
// control, with a dot per bullet and the selected bullet ringed. The panel
// gives it the gun's path whenever the gun's file changes.
//
// Attributes: "pathcolor" (line and dots), "markcolor" (the selected
// bullet), "gridcolor" (the cross through the start).

#include <array>

#include "macros/ShootPattern.h"
#include "platform/ui/CControlUI.h"

namespace ostrel {

class CShootPatternUI : public CControlUI {
 public:
  static constexpr const char* kClassName = "CShootPatternUI";
  static constexpr const char* kElementName = "ShootPattern";
  // Room kept free around the path, and the smallest span the picture
  // shows (a gun that barely moves is not blown up to the whole control).
  static constexpr int kMargin = 12;
  static constexpr int kMinSpan = 60;

  const char* GetClass() const override { return kElementName; }
  void* GetInterface(const char* pstrName) override;
  void SetAttribute(const char* pstrName, const char* pstrValue) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;

  void SetPath(const ShootPattern::Path& path);
  const ShootPattern::Path& GetPath() const { return m_path; }
  // -1: no bullet marked.
  void SetSelectedBullet(int bullet);
  int GetSelectedBullet() const { return m_selected; }

  // Where each point of `path` lands in `area` (pixels, centres).
  struct Spot {
    double x = 0;
    double y = 0;
  };
  using Spots = std::array<Spot, ShootPattern::Path{}.size()>;
  static Spots Place(const ShootPattern::Path& path, const RECT& area);

  static CControlUI* CreateControl();

 private:
  ShootPattern::Path m_path{};
  int m_selected = -1;
  DWORD m_pathColor = 0xFF0099FF;
  DWORD m_markColor = 0xFFFFFFFF;
  DWORD m_gridColor = 0xFF2F343C;
};

void RegisterShootPatternControl();

}  // namespace ostrel
