#include "shell/CSetWnd.h"

#include <strings.h>

#include <string>

#include "platform/os/DebugLog.h"
#include "platform/ui/CComboUI.h"
#include "platform/ui/CControlUI.h"
#include "platform/ui/CListLabelElementUI.h"
#include "platform/ui/WindowApi.h"
#include "shell/LanguageConfig.h"

namespace ostrel {
namespace {

constexpr int kAcceptedDpis[] = {48, 72, 96, 120, 144, 168, 192};

bool Is(const CDuiString& name, const char* what) { return strcasecmp(name.GetData(), what) == 0; }

}  // namespace

CSetWnd::CSetWnd() = default;
CSetWnd::~CSetWnd() = default;

bool CSetWnd::IsAcceptedDpi(int dpi) {
  for (int d : kAcceptedDpis)
    if (d == dpi) return true;
  return false;
}

void CSetWnd::SetDpi(int dpi) {
  if (!IsAcceptedDpi(dpi)) {
    OutputDebugString("SET_WND DPI SET ERROR");
    dpi = 96;
  }
  if (dpi == m_dpi && m_pm.GetDPIObj()->GetDPI() == dpi) return;
  m_dpi = dpi;
  m_pm.SetDPI(dpi);
}

void CSetWnd::SetOwnerInfo(HWND mainWnd, int languageIndex) {
  m_hMainWnd = mainWnd;
  m_languageIndex = languageIndex;
}

void CSetWnd::InitWindow() {
  m_pCloseBtn = m_pm.FindControl("closebtn");
  m_pMaxBtn = m_pm.FindControl("maxbtn");
  m_pRestoreBtn = m_pm.FindControl("restorebtn");
  m_pMinBtn = m_pm.FindControl("minbtn");
  m_pMenuBtn = m_pm.FindControl("menubtn");
  m_pLaterBtn = m_pm.FindControl("laterbtn");
  CControlUI* combo = m_pm.FindControl("Language_combox_info");
  m_pLanguageCombo = combo ? static_cast<CComboUI*>(combo->GetInterface("Combo")) : nullptr;
  SetWindowPos(m_hWnd, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
}

void CSetWnd::Notify(TNotifyUI& msg) {
  if (msg.sType == "windowinit") {
    OnWindowInit();
  } else if (msg.sType == "click") {
    OnClick(msg);
    return;
  } else if (msg.sType == "itemselect") {
    OnItemSelect(msg);
    return;
  } else if (msg.sType == "selectchanged") {
    OnSelectChanged(msg);
    return;
  }
  WindowImplBase::Notify(msg);
}

void CSetWnd::OnWindowInit() { FillLanguageList(); }

void CSetWnd::FillLanguageList() {
  if (!m_pLanguageCombo) return;
  int index = 0;
  for (const LanguageEntry& entry : LanguageConfig::Read()) {
    auto* item = new CListLabelElementUI();
    // Named by position, so that the list's items can be found like any control.
    item->SetName(("Language_item_" + std::to_string(index++)).c_str());
    item->SetResourceText(true);
    item->SetText(entry.text.c_str());
    m_pLanguageCombo->Add(item);
  }
  if (m_languageIndex >= 0 && m_languageIndex < m_pLanguageCombo->GetCount())
    m_pLanguageCombo->SelectItem(m_languageIndex, true, false);
}

void CSetWnd::OnItemSelect(TNotifyUI& msg) {
  if (!msg.pSender || !Is(msg.pSender->GetName(), "Language_combox_info") || !m_pLanguageCombo) return;
  m_languageIndex = m_pLanguageCombo->GetCurSel();
  // The main window switches (nothing when the index is its current one)
  // and tells this window when it is done.
  if (m_hMainWnd) ::ostrel::SendMessage(m_hMainWnd, kLanguageMessage, static_cast<WPARAM>(m_languageIndex), 0);
}

void CSetWnd::OnSelectChanged(TNotifyUI&) {}

void CSetWnd::OnClick(TNotifyUI& msg) {
  if (!msg.pSender) return;
  const CDuiString& name = msg.pSender->GetName();
  if (Is(name, "closebtn") || Is(name, "laterbtn")) {
    Close();
  } else if (Is(name, "minbtn")) {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (Is(name, "maxbtn")) {
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (Is(name, "restorebtn")) {
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

LRESULT CSetWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  if (uMsg == WM_DPICHANGED) {
    m_dpi = static_cast<int>(wParam & 0xFFFF);
    m_pm.SetDPI(m_dpi);
    m_pm.ResetDPIAssets();
    if (const RECT* rc = reinterpret_cast<const RECT*>(lParam))
      SetWindowPos(m_hWnd, nullptr, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    bHandled = TRUE;
  } else if (uMsg == kLanguageMessage) {
    m_pm.Invalidate();
    if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    bHandled = TRUE;
  }
  return 0;
}

LRESULT CSetWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    PostQuitMessage(0);
    bHandled = TRUE;
    return 0;
  }
  return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

}  // namespace ostrel
