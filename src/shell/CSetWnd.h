#pragma once
// The settings window: the interface language list and the update tab.
// Opened modal by the main window for each showing.

#include <string>
#include <vector>

#include "platform/ui/WindowImplBase.h"

namespace ostrel {

class CComboUI;

class CSetWnd : public WindowImplBase {
 public:
  static constexpr int kWidth = 630;
  static constexpr int kHeight = 500;
  // The main window's private message of a language switch: to the main
  // window with the chosen index, back from it once the switch is done.
  static constexpr UINT kLanguageMessage = WM_USER + 0x811;

  CSetWnd();
  ~CSetWnd() override;

  // 48, 72, 96, 120, 144, 168 or 192; any other is taken as 96 with
  // "SET_WND DPI SET ERROR".
  void SetDpi(int dpi);
  int GetDpi() const { return m_dpi; }
  // The main window and its current language index (before showing).
  void SetOwnerInfo(HWND mainWnd, int languageIndex);
  int LanguageIndex() const { return m_languageIndex; }

  void InitWindow() override;
  void Notify(TNotifyUI& msg) override;
  void OnClick(TNotifyUI& msg) override;

  static bool IsAcceptedDpi(int dpi);

 protected:
  const char* GetWindowClassName() const override { return "SetWnd"; }
  CDuiString GetSkinFile() override { return CDuiString("setwnd.xml"); }
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

  virtual void OnSelectChanged(TNotifyUI& msg);
  virtual void OnItemSelect(TNotifyUI& msg);

 private:
  void OnWindowInit();
  void FillLanguageList();

  CControlUI* m_pCloseBtn = nullptr;
  CControlUI* m_pMaxBtn = nullptr;
  CControlUI* m_pRestoreBtn = nullptr;
  CControlUI* m_pMinBtn = nullptr;
  CControlUI* m_pMenuBtn = nullptr;
  CControlUI* m_pLaterBtn = nullptr;
  CComboUI* m_pLanguageCombo = nullptr;

  HWND m_hMainWnd = nullptr;
  int m_languageIndex = -1;
  int m_dpi = 96;
};

}  // namespace ostrel
