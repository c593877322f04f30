/*
 * Runs the settings window with its language list and its update pages. On window init three
 * workers start: one asks the update service about each item in turn, one downloads the rows the
 * user chose, and one hands downloaded files to the desktop's opener. Workers share only an
 * UpdateWork block held by shared pointer and report by posting messages to the window handle,
 * which HandleCustomMessage turns into row updates on the window thread. Row statuses drive the
 * flow (answered, offered, chosen, downloading, downloaded, installing), and SettleState sets the
 * overall state once nothing is pending. SetUpdateItems must come before window init, as the
 * workers take the item list then.
 */
#include "shell/CSetWnd.h"

#include <strings.h>

#include <string>

#include <chrono>
#include <cstdio>
#include <mutex>

#include "online/CUpdateInfoListItemUI.h"
#include "online/UpdateCheck.h"
#include "online/UpdateDownload.h"
#include "online/UpdateQuery.h"
#include "online/UpdateTimeConfig.h"
#include "platform/net/HttpClient.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CComboUI.h"
#include "platform/ui/CControlUI.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/CListLabelElementUI.h"
#include "platform/ui/CListUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/CTabLayoutUI.h"
#include "platform/ui/WindowApi.h"
#include "shell/ExternalLauncher.h"
#include "shell/LanguageConfig.h"
#include "shell/MessageBox.h"
#include "shell/RegisteredMessages.h"
#include "shell/UpdateServiceConfig.h"

namespace ostrel {
namespace {

constexpr int kAcceptedDpis[] = {48, 72, 96, 120, 144, 168, 192};

// Control names are compared without regard to case, so "CloseBtn" matches "closebtn".
bool Is(const CDuiString& name, const char* what) { return strcasecmp(name.GetData(), what) == 0; }

// Worker slots in m_workers; StopWorkers gives them kStopBound to end and logs how many did not.
constexpr int kCheckSlot = 0;
constexpr int kDownloadSlot = 1;
constexpr int kInstallSlot = 2;
constexpr std::chrono::milliseconds kStopBound{500};
constexpr int kRowHeight = 50;

CSetWnd::DesktopOpener& Opener() {
  // The opener used by windows started from now on, by default xdg-open on the path.
  static CSetWnd::DesktopOpener opener = [](const std::string& path) {
    return ExternalLauncher::Start({"xdg-open", path});
  };
  return opener;
}

}  // namespace

// What the window's workers share with it. Workers never touch the window
// object: they read their part here and post messages to its handle.
struct UpdateWork {
  // One download: the row it reports to, the source url, the target path (the row's spareText) and
  // the expected SHA-256.
  struct Job {
    int row = 0;
    std::string url;
    std::string target;
    std::string sha256;
  };
  // The block is held by shared pointer in the window and in every worker, so a worker that
  // overruns the stop bound still finds it alive.
  HWND window = nullptr;
  UpdateService service;
  std::vector<UpdateItem> items;
  std::mutex mutex;  // guards answers and jobs
  std::vector<UpdateInfo> answers;
  std::vector<Job> jobs;
  // Set by the window after it queues jobs; the download worker clears it when a batch is done.
  std::atomic<bool> downloadRequested{false};
  // The file the installer worker hands to the desktop next (guarded by
  // the mutex); the window hands one only when the previous one is done.
  struct Installation {
    int row = 0;
    std::string path;
  };
  std::vector<Installation> installations;
  CSetWnd::DesktopOpener opener;
};

void CSetWnd::SetDesktopOpener(DesktopOpener opener) {
  // An empty opener puts the xdg-open default back; windows already started keep the opener they
  // took in StartWorkers.
  Opener() = opener ? std::move(opener) : [](const std::string& path) {
    return ExternalLauncher::Start({"xdg-open", path});
  };
}

CSetWnd::CSetWnd() = default;
// The destructor stops the workers too, for a window destroyed without passing through OnClose.
CSetWnd::~CSetWnd() { StopWorkers(); }

bool CSetWnd::IsAcceptedDpi(int dpi) {
  for (int d : kAcceptedDpis)
    if (d == dpi) return true;
  return false;
}

// Outside the accepted list, e.g. 110, the window falls back to 96; nothing happens when the
// stored and the manager's DPI already match.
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
  // The window starts at kWidth × kHeight unscaled; the "set_in_update_wnd_btn" click later
  // applies the DPI scale.
  SetWindowPos(m_hWnd, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
}

void CSetWnd::Notify(TNotifyUI& msg) {
  // Windowinit and unhandled types go on to the base class; click, itemselect and selectchanged
  // stop here.
  if (msg.sType != "timer")
    DebugPrintf("setwnd: %s %s", msg.sType.str().c_str(), msg.pSender ? msg.pSender->GetName().GetData() : "");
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

void CSetWnd::OnWindowInit() {
  // The language list is filled before the workers start; StartWorkers copies m_items, so
  // SetUpdateItems must already have run.
  FillLanguageList();
  m_lastCheck = UpdateTimeConfig::ReadOrCreate();
  StartWorkers();
}

// Only the items that UpdateTable::ItemsToCheck keeps become rows.
void CSetWnd::SetUpdateItems(const std::vector<UpdateItem>& items) { m_items = UpdateTable::ItemsToCheck(items); }

CUpdateInfoListItemUI* CSetWnd::Row(int index) const {
  // Out-of-range indexes, such as m_installRow's -1, give null, which each caller takes as nothing
  // to do.
  return index >= 0 && index < RowCount() ? m_rows[static_cast<std::size_t>(index)] : nullptr;
}

void CSetWnd::StartWorkers() {
  // A fresh shared block per opening; answers gets one empty slot per item so the check worker can
  // write by index.
  m_work = std::make_shared<UpdateWork>();
  m_work->window = m_hWnd;
  m_work->service = UpdateServiceConfig::Read();
  m_work->items = m_items;
  m_work->answers.resize(m_items.size());
  m_work->opener = Opener();
  // m_checking stays true until the check-done message, and IsUpdateBusy keeps the window from
  // closing meanwhile.
  m_checking = true;
  std::shared_ptr<UpdateWork> work = m_work;

  // The check: once per opening, every item in order.
  m_workers.Start(kCheckSlot, [work](const WorkerTable::Stop& stop) {
    ::ostrel::PostMessage(work->window, kCheckStartedMessage, 0, 0);
    // A stop ends the loop between items, and the done message is then not posted.
    for (std::size_t i = 0; i < work->items.size() && !stop.IsSet(); ++i) {
      const UpdateItem& item = work->items[i];
      UpdateInfo info = UpdateCheck::Ask(item, work->service);
      {
        // The answer is stored under the lock before the window is told its index, so
        // OnRowAnswered finds it in place.
        std::lock_guard<std::mutex> lock(work->mutex);
        work->answers[i] = info;
      }
      ::ostrel::PostMessage(work->window, kRowAnsweredMessage, i, 0);
    }
    if (!stop.IsSet()) ::ostrel::PostMessage(work->window, kCheckDoneMessage, 0, 0);
  });

  // Downloads: whatever the window asked for, one file after the other.
  m_workers.Start(kDownloadSlot, [work](const WorkerTable::Stop& stop) {
    // Each turn waits 1 ms on the stop; with nothing asked it waits a further 200 ms, so a request
    // is seen within about a fifth of a second.
    while (!stop.WaitFor(std::chrono::milliseconds(1))) {
      if (!work->downloadRequested.load()) {
        if (stop.WaitFor(std::chrono::milliseconds(200))) return;
        continue;
      }
      std::vector<UpdateWork::Job> jobs;
      {
        std::lock_guard<std::mutex> lock(work->mutex);
        // The queue is swapped out under the lock, so the downloads run without holding it and the
        // window can queue more meanwhile.
        jobs.swap(work->jobs);
      }
      for (const UpdateWork::Job& job : jobs) {
        if (stop.IsSet()) return;
        ::ostrel::PostMessage(work->window, kRowStatusMessage, job.row, kUpdateDownloading);
        int row = job.row;
        HWND window = work->window;
        auto progress = [row, window](double total, double received, void*) {
          if (total <= 0) return;
          // Percent is received × 100 / total, e.g. 512 of 2048 bytes gives 25; without a positive
          // total nothing is posted.
          int percent = static_cast<int>(received * 100 / total);
          if (percent == 0) DebugPrintf("update: row %d at 0%%", row);
          ::ostrel::PostMessage(window, kRowPercentMessage, row, percent);
        };
        // The result becomes the row's status, which the window handles in OnRowStatus.
        int status = UpdateDownload::Fetch(job.url, job.target, job.sha256, work->service.caFile, progress, nullptr);
        ::ostrel::PostMessage(work->window, kRowStatusMessage, job.row, status);
      }
      work->downloadRequested = false;
    }
  });

  // Installations: each file the window hands over goes to the desktop's
  // handler here, off the window thread; a failure goes back to the window.
  m_workers.Start(kInstallSlot, [work](const WorkerTable::Stop& stop) {
    // The same 1 ms turn as the downloads, with 50 ms more while no file is queued.
    while (!stop.WaitFor(std::chrono::milliseconds(1))) {
      std::vector<UpdateWork::Installation> installations;
      {
        std::lock_guard<std::mutex> lock(work->mutex);
        installations.swap(work->installations);
      }
      if (installations.empty()) {
        if (stop.WaitFor(std::chrono::milliseconds(50))) return;
        continue;
      }
      for (const UpdateWork::Installation& installation : installations) {
        if (stop.IsSet()) return;
        // A true result from the opener counts as handed over; only false goes back to the window,
        // with the row's index.
        if (work->opener(installation.path)) continue;
        DebugPrintf("update: %s could not be handed to the desktop", installation.path.c_str());
        ::ostrel::PostMessage(work->window, kInstallFailedMessage, installation.row, 0);
      }
    }
  });
}

void CSetWnd::StopWorkers() {
  // StopAll returns how many workers outlived kStopBound; they keep the shared block alive.
  int overran = m_workers.StopAll(kStopBound);
  if (overran) DebugPrintf("settings window: %d update worker(s) did not end in time", overran);
}

bool CSetWnd::IsUpdateBusy() const {
  // A check or a download of this program's own. An installation belongs
  // to the desktop once handed over: waiting on it could keep the window
  // open for good.
  if (m_checking) return true;
  for (CUpdateInfoListItemUI* row : m_rows) {
    int status = row->GetStatus();
    // Chosen rows count as busy too: they are queued, but their download has not started yet.
    if (status == kUpdateChosen || status == kUpdateDownloading) return true;
  }
  return false;
}

void CSetWnd::SetUpdateState(int state) {
  m_updateState = state;
  CControlUI* ring = m_pm.FindControl("update_status_ring");
  CControlUI* image = m_pm.FindControl("update_status_image");
  CControlUI* text = m_pm.FindControl("Update_Status_text");
  // The ring shows only while checking, the status image in every other state.
  if (ring) ring->SetVisible(state == kChecking);
  if (image) image->SetVisible(state != kChecking);
  if (!text) return;
  static constexpr const char* kTexts[] = {"GetUpdateInfoText", "HaveUpdateInfoText", "NoUpdateInfoText",
                                           "ISUpdateINGText", "UpdateIsLastText"};
  // States outside kChecking..kUpToDate keep the previous text; kTexts is indexed by the state
  // itself.
  if (state < kChecking || state > kUpToDate) return;
  if (state == kUpToDate) {
    // The date follows the translated text; the whole is no key.
    std::string line = CResourceManager::GetInstance()->GetText(kTexts[state]).str() + m_lastCheck;
    text->SetResourceText(false);
    text->SetText(line.c_str());
    // Reaching up to date also asks the main window to take the mark off its settings button.
    if (m_hMainWnd) ::ostrel::PostMessage(m_hMainWnd, kClearUpdateMarkMessage, 0, 0);
  } else {
    text->SetResourceText(true);
    text->SetText(kTexts[state]);
  }
}

void CSetWnd::AddPlaceholderRows() {
  SetUpdateState(kChecking);
  CControlUI* listControl = m_pm.FindControl("device_update_list_info");
  auto* list = listControl ? static_cast<CListUI*>(listControl->GetInterface("List")) : nullptr;
  // m_infos gets one slot per item, matching the rows that OnRowAnswered fills by index.
  m_infos.assign(m_items.size(), UpdateInfo{});
  for (const UpdateItem& item : m_items) {
    CDialogBuilder builder;
    CControlUI* built = builder.Create(CUpdateInfoListItemUI::kLayoutFile, nullptr, nullptr, &m_pm);
    auto* row = built ? static_cast<CUpdateInfoListItemUI*>(built->GetInterface("UpdateInfoListItemUI")) : nullptr;
    // A row that does not build ends the list: m_rows is emptied, so no later handler finds any
    // row.
    if (!row) {
      DebugPrintf("settings window: %s did not build", CUpdateInfoListItemUI::kLayoutFile);
      delete built;
      m_rows.clear();
      return;
    }
    if (list) list->Add(row);
    m_rows.push_back(row);
    row->SetStatus(kUpdateCurrent);
    row->SetItemName(item.displayName.c_str());
    char text[32];
    // Firmware versions show as four hex digits, e.g. 0x12 becomes "V0012"; application items show
    // their own version text.
    std::snprintf(text, sizeof text, "V%04x", item.version);
    row->SetInstalledText(item.IsApplication() ? item.versionText.c_str() : text);
    row->SetOfferedText("");
  }
}

void CSetWnd::OnRowAnswered(int index) {
  CUpdateInfoListItemUI* row = Row(index);
  // Answers arriving with no row or no shared block are dropped.
  if (!row || !m_work) return;
  UpdateInfo info;
  {
    std::lock_guard<std::mutex> lock(m_work->mutex);
    info = m_work->answers[static_cast<std::size_t>(index)];
  }
  const UpdateItem& item = m_items[static_cast<std::size_t>(index)];
  bool failed = false;
  // UpdateCheck::Row makes the final row data from the item and the raw answer and reports a
  // failed query; OnCheckDone compares the count of these with the item count.
  info = UpdateCheck::Row(item, std::move(info), &failed);
  if (failed) ++m_failedQueries;
  // From here on spareText carries the local target path: it becomes the download's target and
  // later the file handed to the opener.
  info.spareText = UpdateDownload::TargetPath(item.displayName, info.downloadPath);
  row->SetFixedHeight(kRowHeight);
  row->SetItemName(info.name.c_str());
  row->SetInstalledText(info.installedText.c_str());
  // A current row shows no offered version.
  row->SetOfferedText(info.status == kUpdateCurrent ? "" : info.offeredText.c_str());
  row->SetStatus(info.status);
  row->SetUserData(info.downloadPath.c_str());
  // Check boxes stay off until the whole check is done.
  row->EnableOption(false);
  m_infos[static_cast<std::size_t>(index)] = info;
  // Every answer records today as the date of the last check.
  m_lastCheck = UpdateTimeConfig::Today();
  UpdateTimeConfig::Write(m_lastCheck);
}

void CSetWnd::OnCheckDone() {
  m_checking = false;
  bool updatable = false;
  for (CUpdateInfoListItemUI* row : m_rows) {
    int status = row->GetStatus();
    // Rows with something offered become checked and selectable; current and unset rows stay off.
    if (status != kUpdateCurrent && status != kUpdateUnset) {
      row->EnableOption(true);
      row->SetChecked(true);
      updatable = true;
    } else {
      row->EnableOption(false);
    }
  }
  ShowUpdateButton(updatable);
  // The notice tells what the check found until the user takes note of it.
  if (CControlUI* notice = m_pm.FindControl("update_tishi_layout")) notice->SetVisible(updatable);
  if (updatable) {
    SetUpdateState(kUpdatesAvailable);
  } else if (!m_items.empty() && m_failedQueries == static_cast<int>(m_items.size())) {
    SetUpdateState(kNoConnection);
  } else {
    SetUpdateState(kUpToDate);
  }
}

void CSetWnd::ShowUpdateButton(bool show) {
  if (CControlUI* button = m_pm.FindControl("update_fw_and_ap")) {
    button->SetEnabled(show);
    button->SetVisible(show);
  }
}

void CSetWnd::ShowTabPage(int page) {
  if (CControlUI* c = m_pm.FindControl("get_update_tab_layout"))
    if (auto* tab = static_cast<CTabLayoutUI*>(c->GetInterface("TabLayout"))) tab->SelectItem(page);
}

void CSetWnd::OnRowCheckChanged() {
  bool any = false;
  // The update button shows while any row is checked.
  for (CUpdateInfoListItemUI* row : m_rows) any = any || row->IsChecked();
  ShowUpdateButton(any);
}

void CSetWnd::OnStartUpdates() {
  if (!m_work) return;
  std::vector<UpdateWork::Job> jobs;
  for (int i = 0; i < RowCount(); ++i) {
    CUpdateInfoListItemUI* row = m_rows[static_cast<std::size_t>(i)];
    int status = row->GetStatus();
    // Only rows with something to fetch are considered, failed ones included so they can be
    // retried; unchecked ones are disabled for this run.
    bool offered = status == kUpdateOffered || status == kUpdateOffered2 || status == kUpdateFailed;
    if (!offered) continue;
    if (row->IsChecked()) {
      row->SetStatus(kUpdateChosen);
      const UpdateInfo& info = m_infos[static_cast<std::size_t>(i)];
      jobs.push_back({i, info.downloadPath, info.spareText, info.sha256});
    } else {
      row->EnableOption(false);
    }
  }
  // The button stays disabled during the run; SettleState later makes the rows selectable again.
  if (CControlUI* button = m_pm.FindControl("update_fw_and_ap")) button->SetEnabled(false);
  {
    std::lock_guard<std::mutex> lock(m_work->mutex);
    // Jobs are appended, not replaced, so anything still queued stays queued.
    for (auto& job : jobs) m_work->jobs.push_back(job);
  }
  m_work->downloadRequested = true;
  // Back to tab 0, the page that the update button left for tab 1.
  ShowTabPage(0);
}

void CSetWnd::OnRowStatus(int index, int status) {
  CUpdateInfoListItemUI* row = Row(index);
  if (!row) return;
  row->SetStatus(status);
  if (status == kUpdateDownloading) SetUpdateState(kUpdating);
  // A finished download shows 100% and may start the next installation.
  if (status == kUpdateDownloaded) {
    row->SetPercent(100);
    StartNextInstallation();
  }
  if (status == kUpdateFailed) SettleState();
}

void CSetWnd::StartNextInstallation() {
  // One installation at a time, in the order of the rows.
  for (CUpdateInfoListItemUI* row : m_rows)
    if (row->IsChecked() && row->GetStatus() == kUpdateInstalling) return;
  for (int i = 0; i < RowCount(); ++i) {
    CUpdateInfoListItemUI* row = m_rows[static_cast<std::size_t>(i)];
    if (!row->IsChecked() || row->GetStatus() != kUpdateDownloaded) continue;
    row->SetStatus(kUpdateInstalling);
    SetUpdateState(kUpdating);
    m_installRow = i;
    if (m_work) {
      std::lock_guard<std::mutex> lock(m_work->mutex);
      // The path queued is the row's spareText, the same path the download wrote to.
      m_work->installations.push_back({i, m_infos[static_cast<std::size_t>(i)].spareText});
    }
    return;
  }
  // With no row left to install, the overall state may settle.
  SettleState();
}

void CSetWnd::OnInstallFailed(int index) {
  CUpdateInfoListItemUI* row = Row(index);
  // A failure reported for any row but the one installing is ignored.
  if (!row || index != m_installRow) return;
  row->SetStatus(kUpdateFailed);
  m_installRow = -1;
  ShowMessageBox(m_hWnd, "", "update_failed_text", m_dpi, true, 0);
  SettleState();
  StartNextInstallation();
}

void CSetWnd::SettleState() {
  // While something is still downloading or installing the state stays.
  bool pending = false;
  bool open = false;
  for (CUpdateInfoListItemUI* row : m_rows) {
    int status = row->GetStatus();
    // Pending means any status from kUpdateChosen to kUpdateInstalling, which relies on their
    // numeric order.
    if (status >= kUpdateChosen && status <= kUpdateInstalling) pending = true;
    if (status != kUpdateCurrent) open = true;
  }
  // The state is left alone while rows are pending or the check still runs; after that, every row
  // that is not current becomes selectable again.
  if (pending || m_checking) return;
  for (CUpdateInfoListItemUI* row : m_rows)
    if (row->GetStatus() != kUpdateCurrent) row->EnableOption(true);
  SetUpdateState(open ? kUpdatesAvailable : kUpToDate);
}

void CSetWnd::OnUpdateProgress(WPARAM code, LPARAM value) {
  // Progress applies to the row being installed; with m_installRow at -1 it is dropped.
  CUpdateInfoListItemUI* row = Row(m_installRow);
  if (!row) return;
  switch (code) {
    // Code 1 makes the offered version the installed one and finishes the row; codes 2 and 3 fail
    // the row; code 4 carries a percent in value. Each ending code moves on to the next
    // installation.
    case 1: {
      const UpdateInfo& info = m_infos[static_cast<std::size_t>(m_installRow)];
      row->SetInstalledText(info.offeredText.c_str());
      row->SetOfferedText("");
      row->SetStatus(kUpdateCurrent);
      row->SetChecked(false);
      m_installRow = -1;
      StartNextInstallation();
      break;
    }
    case 2:
    case 3:
      row->SetStatus(kUpdateFailed);
      m_installRow = -1;
      StartNextInstallation();
      break;
    case 4:
      row->SetPercent(static_cast<int>(value));
      break;
    default:
      break;
  }
}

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
  // A stored index outside the list leaves the combo without a selection.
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

void CSetWnd::OnSelectChanged(TNotifyUI& msg) {
  // Only the rows' check boxes, named "check_name_select", change the update button.
  if (msg.pSender && Is(msg.pSender->GetName(), "check_name_select")) OnRowCheckChanged();
}

void CSetWnd::OnClick(TNotifyUI& msg) {
  if (!msg.pSender) return;
  const CDuiString& name = msg.pSender->GetName();
  if (Is(name, "closebtn") || Is(name, "laterbtn")) {
    // A click asks like any close request: refused while busy.
    if (IsUpdateBusy()) return;
    // Workers are stopped before Close, as OnClose also does.
    StopWorkers();
    Close();
  } else if (Is(name, "set_in_update_wnd_btn")) {
    // Noted: the notice goes and the window has its own size again.
    if (CControlUI* notice = m_pm.FindControl("update_tishi_layout")) notice->SetVisible(false);
    // The window goes back to kWidth × kHeight, scaled by the current DPI.
    const SIZE size{m_pm.GetDPIObj()->Scale(kWidth), m_pm.GetDPIObj()->Scale(kHeight)};
    SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (Is(name, "update_fw_and_ap")) {
    ShowTabPage(1);
  } else if (Is(name, "update_OK_btn")) {
    OnStartUpdates();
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
    m_dpi = ApplyDpiChange(wParam, lParam);
    bHandled = TRUE;
  } else if (uMsg != 0 && uMsg == RegisteredMessages::UpdateProgressMessage()) {
    OnUpdateProgress(wParam, lParam);
    bHandled = TRUE;
  } else if (uMsg == kCheckStartedMessage) {
    AddPlaceholderRows();
    bHandled = TRUE;
  } else if (uMsg == kRowAnsweredMessage) {
    OnRowAnswered(static_cast<int>(wParam));
    bHandled = TRUE;
  } else if (uMsg == kCheckDoneMessage) {
    OnCheckDone();
    bHandled = TRUE;
  } else if (uMsg == kRowStatusMessage) {
    OnRowStatus(static_cast<int>(wParam), static_cast<int>(lParam));
    bHandled = TRUE;
  } else if (uMsg == kInstallFailedMessage) {
    OnInstallFailed(static_cast<int>(wParam));
    bHandled = TRUE;
  } else if (uMsg == kRowPercentMessage) {
    if (CUpdateInfoListItemUI* row = Row(static_cast<int>(wParam))) {
      row->SetPercent(static_cast<int>(lParam));
      // A positive total that arrived whole: downloaded (checked by the worker).
    }
    bHandled = TRUE;
  } else if (uMsg == kLanguageMessage) {
    // The up-to-date line is composed here; it follows the new language.
    if (m_updateState == kUpToDate) SetUpdateState(kUpToDate);
    m_pm.Invalidate();
    if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    bHandled = TRUE;
  }
  // Messages not matched leave bHandled FALSE, so the base class handles them.
  return 0;
}

LRESULT CSetWnd::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // Refused while the window checks or downloads.
  if (IsUpdateBusy()) {
    bHandled = TRUE;
    return 0;
  }
  // Workers are stopped before the base class closes the window.
  StopWorkers();
  return WindowImplBase::OnClose(uMsg, wParam, lParam, bHandled);
}

LRESULT CSetWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // The low four bits of wParam are masked off before the comparison with SC_CLOSE.
  if ((wParam & 0xFFF0) == SC_CLOSE) {
    // Alt+F4 or the window manager's close: this window closes as its close
    // button closes it (refused while busy); the program goes on.
    Close();
    bHandled = TRUE;
    return 0;
  }
  return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

}  // namespace ostrel
