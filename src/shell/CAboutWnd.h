#pragma once
// The about window: the product and the software version ("V0104"). Opened
// modal by the main window for each showing.

#include <string>

#include "platform/ui/WindowImplBase.h"

namespace ostrel {

class CAboutWnd : public WindowImplBase {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 572;
  // The main window's private message of a language switch.
  static constexpr UINT kLanguageMessage = WM_USER + 0x811;

  CAboutWnd() = default;

  void InitWindow() override;
  void OnClick(TNotifyUI& msg) override;
  void Notify(TNotifyUI& msg) override;
  // "software_ver_label" becomes the translated "software_rev_text"
  // followed directly by `version`.
  void SetVersionText(const std::string& version);

 protected:
  const char* GetWindowClassName() const override { return "AboutWnd"; }
  CDuiString GetSkinFile() override { return CDuiString("AboutWnd.xml"); }
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

 private:
  CControlUI* m_pCloseBtn = nullptr;
  CControlUI* m_pMaxBtn = nullptr;
  CControlUI* m_pRestoreBtn = nullptr;
  CControlUI* m_pMinBtn = nullptr;
  CControlUI* m_pMenuBtn = nullptr;
  std::string m_version;
};

}  // namespace ostrel
