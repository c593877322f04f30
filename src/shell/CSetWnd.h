#pragma once
// The settings window: the interface language list and the update tab.
// Opened modal by the main window for each showing.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/UpdateInfo.h"
#include "online/UpdateTable.h"
#include "platform/ui/WindowImplBase.h"
#include "shell/WorkerTable.h"

namespace ostrel {

class CComboUI;
class CUpdateInfoListItemUI;
struct UpdateWork;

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

  // ---- Updates
  // Overall states of the update tab.
  enum UpdateState { kChecking = 0, kUpdatesAvailable = 1, kNoConnection = 2, kUpdating = 3, kUpToDate = 4 };
  // Messages the workers post to this window (the controls change only here).
  static constexpr UINT kCheckStartedMessage = WM_USER + 0x901;
  static constexpr UINT kRowAnsweredMessage = WM_USER + 0x902;
  static constexpr UINT kCheckDoneMessage = WM_USER + 0x903;
  static constexpr UINT kRowStatusMessage = WM_USER + 0x904;
  static constexpr UINT kRowPercentMessage = WM_USER + 0x905;
  static constexpr UINT kInstallFailedMessage = WM_USER + 0x906;
  // The main window's private message that clears the settings button's mark.
  static constexpr UINT kClearUpdateMarkMessage = WM_USER + 0x816;

  // The update items with an installed version (before showing).
  void SetUpdateItems(const std::vector<UpdateItem>& items);
  void SetUpdateState(int state);
  int GetUpdateState() const { return m_updateState; }
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  CUpdateInfoListItemUI* Row(int index) const;
  const UpdateInfo& RowInfo(int index) const { return m_infos.at(static_cast<std::size_t>(index)); }
  const std::string& LastCheckDate() const { return m_lastCheck; }
  // Whether a close request is refused now (a check or a download runs).
  bool IsUpdateBusy() const;

  // Hands a downloaded file to the desktop's handler for its type (the
  // program never runs it itself); true when that could be started. The
  // window's installer worker calls it, one file after the other. Tests put
  // a recorder here.
  using DesktopOpener = std::function<bool(const std::string& path)>;
  static void SetDesktopOpener(DesktopOpener opener);

 protected:
  const char* GetWindowClassName() const override { return "SetWnd"; }
  CDuiString GetSkinFile() override { return CDuiString("setwnd.xml"); }
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

  virtual void OnSelectChanged(TNotifyUI& msg);
  virtual void OnItemSelect(TNotifyUI& msg);

 private:
  void OnWindowInit();
  void FillLanguageList();
  void StartWorkers();
  void StopWorkers();
  void AddPlaceholderRows();
  void OnRowAnswered(int row);
  void OnCheckDone();
  void OnRowStatus(int row, int status);
  void OnUpdateProgress(WPARAM code, LPARAM value);
  void OnStartUpdates();
  void OnRowCheckChanged();
  void StartNextInstallation();
  void OnInstallFailed(int row);
  void SettleState();
  void ShowUpdateButton(bool show);
  void ShowTabPage(int page);

  CControlUI* m_pCloseBtn = nullptr;
  CControlUI* m_pMaxBtn = nullptr;
  CControlUI* m_pRestoreBtn = nullptr;
  CControlUI* m_pMinBtn = nullptr;
  CControlUI* m_pMenuBtn = nullptr;
  CControlUI* m_pLaterBtn = nullptr;
  CComboUI* m_pLanguageCombo = nullptr;

  std::vector<UpdateItem> m_items;
  std::vector<UpdateInfo> m_infos;
  std::vector<CUpdateInfoListItemUI*> m_rows;
  std::shared_ptr<UpdateWork> m_work;
  WorkerTable m_workers;
  std::string m_lastCheck;
  int m_updateState = 0;
  int m_installRow = -1;
  int m_failedQueries = 0;
  bool m_checking = false;

  HWND m_hMainWnd = nullptr;
  int m_languageIndex = -1;
  int m_dpi = 96;
};

}  // namespace ostrel
