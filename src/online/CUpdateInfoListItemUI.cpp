/*
 * A list row whose look follows a status index. SetStatus looks up that status in kLooks and
 * applies its text key, busy and done marks, option enablement and colours. Child controls are
 * found by name on first use and cached in member pointers through Sub, so they can only resolve
 * once the row has a manager. The option is also the row's checkbox: IsChecked, SetChecked and
 * IsMarked all work on its selection.
 */
#include "online/CUpdateInfoListItemUI.h"

#include <cstdio>

#include "platform/ui/COptionUI.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CProgressUI.h"
#include "platform/ui/CRenderEngine.h"
#include "platform/ui/IListOwnerUI.h"
#include "platform/ui/TListInfoUI.h"

namespace ostrel {
namespace {

// White and grey form the look of rows that are current or unset; the accent pair is used for all
// other statuses, normal colour first and disabled colour second.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kGrey = 0xFF666666;
constexpr std::uint32_t kAccent = 0xFF0099FF;
constexpr std::uint32_t kAccentPressed = 0xFF0078C8;

// Indexed by UpdateStatus: statuses 1 and 2 look the same, and only 1, 2 and 8 leave the option
// enabled so the user can choose the row.
constexpr CUpdateInfoListItemUI::StatusLook kLooks[] = {
    {"LessUpdateText", false, false, false, kWhite, kGrey},             // 0
    {"NeedUpdateText", false, false, true, kAccent, kAccentPressed},    // 1
    {"NeedUpdateText", false, false, true, kAccent, kAccentPressed},    // 2
    {"DownloadWaitText", false, false, false, kAccent, kAccentPressed}, // 3
    {"DownloadIngText", true, false, false, kAccent, kAccentPressed},   // 4
    {"DownloadOkText", false, true, false, kAccent, kAccentPressed},    // 5
    {"UpdateIngText", true, false, false, kAccent, kAccentPressed},     // 6
    {"UpdateOkText", false, false, false, kWhite, kGrey},               // 7
    {"UpdateFailText", false, false, true, kAccent, kAccentPressed},    // 8
};

}  // namespace

const CUpdateInfoListItemUI::StatusLook& CUpdateInfoListItemUI::LookOf(int status) {
  // Anything out of range, including the initial -1, takes look 0.
  if (status < 0 || status >= static_cast<int>(std::size(kLooks))) return kLooks[0];
  return kLooks[status];
}

void* CUpdateInfoListItemUI::GetInterface(const char* pstrName) {
  // The name is matched without regard to case; any other name is passed on to the base row.
  if (pstrName && CDuiString(pstrName).CompareNoCase("UpdateInfoListItemUI") == 0) return this;
  return CHotListRowUI::GetInterface(pstrName);
}

bool CUpdateInfoListItemUI::IsMarked() {
  // A row taking part in the update is marked by its option, not framed.
  COptionUI* option = Option();
  return option && option->IsSelected();
}

CControlUI* CUpdateInfoListItemUI::Sub(CControlUI*& cache, const char* name) {
  // The cache is filled only by a successful lookup, so a miss is tried again on the next call;
  // without a manager nothing is looked up.
  if (!cache && m_pManager) cache = m_pManager->FindSubControlByName(this, name);
  return cache;
}

COptionUI* CUpdateInfoListItemUI::Option() {
  CControlUI* c = Sub(m_pOption, "check_name_select");
  // The found control must offer the "Option" interface; a control of another kind gives null.
  return c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
}

void CUpdateInfoListItemUI::SetStatus(int status) {
  // Repeating the current status neither resets the percentage nor repaints; because m_status
  // starts at -1, the first real status is always applied.
  if (status == m_status) return;
  m_status = status;
  const StatusLook& look = LookOf(status);
  if (CControlUI* text = Sub(m_pStatusText, "update_status_text")) {
    // The status text is a resource key, unlike the item name, which SetItemName shows as it is.
    text->SetResourceText(true);
    text->SetText(look.textKey);
  }
  // Entering a busy look restarts the percentage and bar at 0 before the marks are shown.
  if (look.busy) SetPercent(0);
  if (CControlUI* busy = Sub(m_pBusy, "update_status_ing")) busy->SetVisible(look.busy);
  if (CControlUI* percent = Sub(m_pPercent, "update_progress_value")) percent->SetVisible(look.busy);
  if (CControlUI* done = Sub(m_pDone, "update_status_ok")) done->SetVisible(look.done);
  if (COptionUI* option = Option()) {
    option->SetEnabled(look.optionEnabled);
    // The same colour serves the normal and selected states, so checking the row does not change
    // its text colour.
    option->SetTextColor(look.textColor);
    option->SetSelectedTextColor(look.textColor);
    option->SetDisabledTextColor(look.disabledColor);
  }
  Invalidate();
}

void CUpdateInfoListItemUI::SetItemName(const char* name) {
  if (COptionUI* option = Option()) {
    option->SetResourceText(false);
    option->SetText(name);
  }
}

void CUpdateInfoListItemUI::SetInstalledText(const char* text) {
  if (CControlUI* c = Sub(m_pOldRev, "OldRev")) c->SetText(text);
}

void CUpdateInfoListItemUI::SetOfferedText(const char* text) {
  if (CControlUI* c = Sub(m_pUpdateRev, "updateRev")) {
    c->SetText(text);
    // An empty or null offered text hides the control.
    c->SetVisible(text && *text);
  }
}

void CUpdateInfoListItemUI::SetPercent(int percent) {
  m_percent = percent;
  if (CControlUI* c = Sub(m_pPercent, "update_progress_value")) {
    char text[16];
    // For example, 42 gives "42%"; 16 bytes hold any int with its sign and the percent sign.
    std::snprintf(text, sizeof text, "%d%s", percent, "%");
    c->SetText(text);
  }
  if (CControlUI* busy = Sub(m_pBusy, "update_status_ing"))
    if (auto* bar = static_cast<CProgressUI*>(busy->GetInterface("Progress"))) bar->SetValue(percent);
}

bool CUpdateInfoListItemUI::IsChecked() {
  COptionUI* option = Option();
  return option && option->IsSelected();
}

void CUpdateInfoListItemUI::SetChecked(bool checked) {
  if (COptionUI* option = Option()) option->Selected(checked, false);
}

void CUpdateInfoListItemUI::EnableOption(bool enable) {
  if (COptionUI* option = Option()) option->SetEnabled(enable);
}

bool CUpdateInfoListItemUI::IsOptionEnabled() {
  COptionUI* option = Option();
  return option && option->IsEnabled();
}

}  // namespace ostrel
