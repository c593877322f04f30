/*
 * Gives skinned windows their default behaviour. On creation the window is restyled, the paint
 * manager is attached, and the control tree is built from the skin file. HandleMessage sends a
 * fixed set of messages to virtual On* handlers, most of which only clear bHandled so subclasses
 * can override them. Whatever stays unhandled passes to HandleCustomMessage, then the paint
 * manager, then CWindowWnd. Click notifications reach OnClick through the notify map set up in the
 * constructor. Registration with the paint manager is undone in both OnFinalMessage and the
 * destructor.
 */
#include "platform/ui/WindowImplBase.h"

#include "platform/os/DebugLog.h"
#include "platform/ui/CControlUI.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/WindowApi.h"

namespace ostrel {

// Adds a click entry with an empty control name to this window's own map, and links the message
// map to it as its base. Click notifications routed through the map chain can then reach OnClick.
WindowImplBase::WindowImplBase() {
  m_windowImplMap.entries.push_back(
      DUI_MSGMAP::Entry{DUI_MSGTYPE_CLICK, "", [this](TNotifyUI& m) { OnClick(m); }});
  m_messageMap.pBaseMap = &m_windowImplMap;
}

// The resource manager's text hook is cleared only when it points at this window, so another
// window's registration is kept.
WindowImplBase::~WindowImplBase() {
  // The text hook must not outlive the window that answered it.
  if (CResourceManager::GetInstance()->GetTextQueryInterface() == this)
    CResourceManager::GetInstance()->SetTextQueryInterface(nullptr);
  m_pm.RemovePreMessageFilter(this);
  m_pm.RemoveNotifier(this);
}

// Runs when the native window is gone. It unregisters and stops the timers here so no message or
// timer reaches this object afterwards.
void WindowImplBase::OnFinalMessage(HWND) {
  m_pm.RemovePreMessageFilter(this);
  m_pm.RemoveNotifier(this);
  m_pm.RemoveAllTimers();
}

void WindowImplBase::Notify(TNotifyUI& msg) { NotifyPump(msg); }

// A null sender yields an empty name, which matches no button, so such a click does nothing.
void WindowImplBase::OnClick(TNotifyUI& msg) {
  CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
  if (name == "closebtn") {
    Close();
  } else if (name == "minbtn") {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (name == "maxbtn") {
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (name == "restorebtn") {
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM) { return 0; }

// A nonzero result from ResponseDefaultKeyEvent marks the key handled. The default returns 0, so
// Return and Escape normally pass on.
LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
  if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    LRESULT r = ResponseDefaultKeyEvent(wParam);
    bHandled = r != 0;
    return r;
  }
  return 0;
}

// Example: WS_OVERLAPPEDWINDOW (0x00CF0000) becomes 0x060F0000, with the caption bits dropped and
// both clip bits added.
LONG WindowImplBase::GetStyle() {
  LONG style = static_cast<LONG>(GetWindowStyle(m_hWnd));
  style &= ~static_cast<LONG>(WS_CAPTION);
  style |= static_cast<LONG>(WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  return style;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

// bHandled stays TRUE unless the window is minimized. The result is 1 for deactivation (wParam 0)
// and 0 otherwise.
LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  if (IsIconic(m_hWnd)) bHandled = FALSE;
  return wParam == 0 ? 1 : 0;
}

// bHandled is left TRUE, so these frame messages end here with 0 and never reach the later stages.
LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

// Example: client area 800x600 with a size box of 4 on each side, not maximized. (2,2) gives
// HTTOPLEFT, (2,300) gives HTLEFT and (798,599) gives HTBOTTOMRIGHT.
LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // lParam carries screen coordinates. The tests below use client coordinates.
  ScreenToClient(m_hWnd, &pt);
  RECT client{};
  GetClientRect(m_hWnd, &client);
  if (!IsZoomed(m_hWnd)) {
    RECT box = m_pm.GetSizeBox();
    bool top = pt.y < client.top + box.top;
    bool bottom = pt.y >= client.bottom - box.bottom;
    bool left = pt.x < client.left + box.left;
    bool right = pt.x >= client.right - box.right;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
  }
  RECT caption = m_pm.GetCaptionRect();
  // The caption's left and right are insets from the client edges, while its top and bottom are
  // measured from the client top. With caption {0,0,0,32}, the point (400,10) is in the caption.
  if (pt.x >= client.left + caption.left && pt.x < client.right - caption.right && pt.y >= caption.top &&
      pt.y < caption.bottom) {
    CControlUI* control = m_pm.FindControl(pt);
    // Interactive controls in the caption stay clickable; the rest drags the window.
    if (!control || !(control->GetControlFlags() & UIFLAG_TABSTOP)) return HTCAPTION;
  }
  return HTCLIENT;
}

// A null lParam leaves the message unhandled. A zero or negative limit from the paint manager
// keeps the value already in the struct.
LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& bHandled) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  if (!info) {
    bHandled = FALSE;
    return 0;
  }
  SIZE minSize = m_pm.GetMinInfo();
  SIZE maxSize = m_pm.GetMaxInfo();
  if (minSize.cx > 0) info->ptMinTrackSize.x = minSize.cx;
  if (minSize.cy > 0) info->ptMinTrackSize.y = minSize.cy;
  if (maxSize.cx > 0) info->ptMaxTrackSize.x = maxSize.cx;
  if (maxSize.cy > 0) info->ptMaxTrackSize.y = maxSize.cy;
  return 0;
}

LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}
LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}
LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}
LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

// Example: wParam 0x00900090 gives a DPI of 0x90 = 144, the value returned. A null lParam skips
// the resize, but the root still gets NeedUpdate.
int WindowImplBase::ApplyDpiChange(WPARAM wParam, LPARAM lParam) {
  const int dpi = LOWORD(wParam);
  m_pm.SetDPI(dpi);
  m_pm.ResetDPIAssets();
  if (const RECT* r = reinterpret_cast<const RECT*>(lParam))
    SetWindowPos(m_hWnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
  return dpi;
}

// Close is turned into WM_CLOSE so that OnClose and its overrides see it. Other commands get the
// default handling.
LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    bHandled = TRUE;
    SendMessage(WM_CLOSE, 0, 0);
    return 0;
  }
  // The maximized state is sampled before and after the default handling. Only a change swaps
  // which of maxbtn and restorebtn is visible.
  bool wasZoomed = IsZoomed(m_hWnd);
  LRESULT r = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  if (wasZoomed != IsZoomed(m_hWnd)) {
    bool zoomed = IsZoomed(m_hWnd);
    if (CControlUI* max = m_pm.FindControl("maxbtn")) max->SetVisible(!zoomed);
    if (CControlUI* restore = m_pm.FindControl("restorebtn")) restore->SetVisible(zoomed);
  }
  return r;
}

// The style is set before the paint manager is initialised.
LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  SetWindowStyle(m_hWnd, static_cast<DWORD>(GetStyle()));
  m_pm.Init(m_hWnd);
  m_pm.AddPreMessageFilter(this);
  CDuiString folder = GetSkinFolder();
  // The skin folder sets the resource path only when no path is set yet, so the first window to be
  // created with a folder sets it for all.
  if (!folder.IsEmpty() && CPaintManagerUI::GetResourcePath().IsEmpty())
    CPaintManagerUI::SetResourcePath(CPaintManagerUI::GetInstancePath() + folder);
  CDialogBuilder builder;
  CDuiString skin = GetSkinFile();
  CControlUI* root = builder.Create(skin, nullptr, this, &m_pm);
  if (!root) {
    DebugPrintf("ui: window '%s' has no content: layout '%s' did not build", GetWindowClassName(),
                skin.GetData());
    // On failure the notifier is not added and InitWindow does not run, but the pre-message filter
    // added above stays registered.
    return -1;
  }
  m_pm.AttachDialog(root);
  m_pm.AddNotifier(this);
  // InitWindow runs last, so overrides find the control tree attached and notifications
  // registered.
  InitWindow();
  return 0;
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}
LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}
LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}
LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}
LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}
LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

// bHandled starts TRUE, so a handler that never touches it, such as OnNcHitTest, counts as having
// handled the message.
LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT lRes = 0;
  BOOL bHandled = TRUE;
  switch (uMsg) {
    case WM_CREATE:
      lRes = OnCreate(uMsg, wParam, lParam, bHandled);
      break;
    case WM_CLOSE:
      lRes = OnClose(uMsg, wParam, lParam, bHandled);
      break;
    case WM_DESTROY:
      lRes = OnDestroy(uMsg, wParam, lParam, bHandled);
      break;
    case WM_NCACTIVATE:
      lRes = OnNcActivate(uMsg, wParam, lParam, bHandled);
      break;
    case WM_NCCALCSIZE:
      lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled);
      break;
    case WM_NCPAINT:
      lRes = OnNcPaint(uMsg, wParam, lParam, bHandled);
      break;
    case WM_NCHITTEST:
      lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled);
      break;
    case WM_GETMINMAXINFO:
      lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled);
      break;
    case WM_MOUSEWHEEL:
      lRes = OnMouseWheel(uMsg, wParam, lParam, bHandled);
      break;
    case WM_SIZE:
      lRes = OnSize(uMsg, wParam, lParam, bHandled);
      break;
    case WM_CHAR:
      lRes = OnChar(uMsg, wParam, lParam, bHandled);
      break;
    case WM_SYSCOMMAND:
      lRes = OnSysCommand(uMsg, wParam, lParam, bHandled);
      break;
    case WM_KEYDOWN:
      lRes = OnKeyDown(uMsg, wParam, lParam, bHandled);
      break;
    case WM_KILLFOCUS:
      lRes = OnKillFocus(uMsg, wParam, lParam, bHandled);
      break;
    case WM_SETFOCUS:
      lRes = OnSetFocus(uMsg, wParam, lParam, bHandled);
      break;
    case WM_LBUTTONUP:
      lRes = OnLButtonUp(uMsg, wParam, lParam, bHandled);
      break;
    case WM_LBUTTONDOWN:
      lRes = OnLButtonDown(uMsg, wParam, lParam, bHandled);
      break;
    case WM_MOUSEMOVE:
      lRes = OnMouseMove(uMsg, wParam, lParam, bHandled);
      break;
    case WM_MOUSEHOVER:
      lRes = OnMouseHover(uMsg, wParam, lParam, bHandled);
      break;
    default:
      bHandled = FALSE;
      break;
  }
  if (bHandled) return lRes;
  lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  if (bHandled) return lRes;
  // The paint manager reports whether it consumed the message and leaves its result in lRes.
  if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace ostrel
