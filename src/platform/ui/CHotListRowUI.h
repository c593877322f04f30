#pragma once
// A list row that draws a 1-px frame around itself while the pointer is
// over it, in the owning list's hot text colour (its hot background would
// vanish against the row's own hot fill), unless the row is marked (by
// default: selected). A right click asks for its menu when the row uses
// one; a double click activates it as any list row does.

#include "platform/ui/CListContainerElementUI.h"

namespace ostrel {

class CHotListRowUI : public CListContainerElementUI {
 public:
  void DoEvent(TEventUI& event) override;
  void DrawItemBk(HDC hDC, const RECT& rcItem) override;

  bool IsHot() const { return (m_uButtonState & UISTATE_HOT) != 0; }

 protected:
  // A marked row shows no frame.
  virtual bool IsMarked() { return IsSelected(); }
};

}  // namespace ostrel
