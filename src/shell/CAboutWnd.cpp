/*
 * Runs the about window. It finds its title-bar buttons at initialisation and turns their clicks
 * into a close or window system commands. The version line is a translated resource text with the
 * version string appended. It is put together again, from the stored version, when the main
 * window's language message arrives.
 */
#include "shell/CAboutWnd.h"

#include <strings.h>

#include "platform/ui/CControlUI.h"
#include "platform/ui/WindowApi.h"

namespace ostrel {
namespace {

// Control names are compared without regard to case.
bool Is(const CDuiString& name, const char* what) { return strcasecmp(name.GetData(), what) == 0; }

}  // namespace

void CAboutWnd::InitWindow() {
  m_pCloseBtn = m_pm.FindControl("closebtn");
  m_pMaxBtn = m_pm.FindControl("maxbtn");
  m_pRestoreBtn = m_pm.FindControl("restorebtn");
  m_pMinBtn = m_pm.FindControl("minbtn");
  m_pMenuBtn = m_pm.FindControl("menubtn");
}

void CAboutWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == "click") {
    OnClick(msg);
    return;
  }
  // Item and selection notices have nothing to do here.
  if (msg.sType == "itemselect" || msg.sType == "selectchanged") return;
  // Every other notice goes on to the base class.
  WindowImplBase::Notify(msg);
}

void CAboutWnd::OnClick(TNotifyUI& msg) {
  // A click without a sender control is ignored.
  if (!msg.pSender) return;
  const CDuiString& name = msg.pSender->GetName();
  if (Is(name, "closebtn")) {
    Close();
  } else if (Is(name, "minbtn")) {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (Is(name, "maxbtn")) {
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (Is(name, "restorebtn")) {
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

void CAboutWnd::SetVersionText(const std::string& version) {
  m_version = version;
  // "text_test" serves as a scratch control: loading the resource key into it yields the
  // translated prefix, which the label then shows as plain text, so the appended version is not
  // looked up as a resource.
  CControlUI* test = m_pm.FindControl("text_test");
  CControlUI* label = m_pm.FindControl("software_ver_label");
  // If either control is missing, only m_version is kept, and the next language message tries
  // again.
  if (!test || !label) return;
  test->SetResourceText(true);
  test->SetText("software_rev_text");
  std::string text = test->GetText().str() + version;
  label->SetResourceText(false);
  label->SetText(text.c_str());
}

LRESULT CAboutWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  // Timer 1 is killed the first time it fires and nothing else happens.
  if (uMsg == WM_TIMER && wParam == 1) {
    KillTimer(m_hWnd, 1);
    bHandled = TRUE;
  } else if (uMsg == kLanguageMessage) {
    // The version line is composed here, so it follows the new language.
    SetVersionText(m_version);
    m_pm.Invalidate();
    // The root is asked to lay out again so the label's new width is applied.
    if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    bHandled = TRUE;
  }
  return 0;
}

LRESULT CAboutWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // The system uses the low four bits of wParam, so they are masked before the comparison.
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    // Alt+F4 or the window manager's close: this window closes, the program goes on.
    Close();
    bHandled = TRUE;
    return 0;
  }
  return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

}  // namespace ostrel
