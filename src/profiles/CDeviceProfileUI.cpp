/*
 * Keeps a device page's profile panel in step with its DeviceProfileList `list_`: the combo rows,
 * the name edit and the tab options are found by name inside this panel and refreshed after each
 * list operation. DoInit builds the layout if the control has none, then BindControls groups the
 * tabs, hooks Enter in the name edit and replays any state set before the panel joined the window.
 * Whole-profile operations always ask `list_` first and change the combo only when the result is
 * done. HandleClick routes button names to the On* handlers, which use `host_` for dialogs and
 * messages and call ActivateCurrentProfile when the page must reload.
 */
#include "profiles/CDeviceProfileUI.h"

#include <cstring>

#include "platform/os/DebugLog.h"
#include "platform/ui/CComboUI.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/CEditUI.h"
#include "platform/ui/CListLabelElementUI.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/NumberInText.h"
#include "platform/ui/CResourceManager.h"

namespace ostrel {
namespace {

// The spread button shows which way the button row goes when clicked.
constexpr const char* kSpreadImage = "common\\profile\\spread.png";
// The spread button shows this image while the menu row is shown.
constexpr const char* kFoldImage = "common\\profile\\fold.png";
// The key MacroDownloadMessage gives for a failed download; it is shown as it is.
constexpr const char* kMacroFailedMessage = "message_text_7";
// Resource text that ShowMacroDownloadResult fills with the download result through NumberInText.
constexpr const char* kMacroAnswerFormat = "message_text_16";
constexpr const char* kProfileExtension = ".json";

// Carries the wanted name through the `void*` argument of FindControl.
struct NameQuery {
  const char* name;
};

// Returns the control when its name equals the query exactly (case counts), otherwise nullptr so
// the search moves on.
CControlUI* FindByName(CControlUI* control, void* data) {
  return control->GetName() == static_cast<NameQuery*>(data)->name ? control : nullptr;
}

// A chosen export name without an extension gets ".json", so the file shows
// up in the import dialog's filter.
std::string WithProfileExtension(const std::string& path) {
  // Only '/' counts as a separator here: "/a/p.cfg" is kept, while "/a/b", "/a.x/b" (dot before
  // the slash) and "/a/.x" (dot right after it) get ".json".
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) return path;
  return path + kProfileExtension;
}

// Each new panel takes the next number, so the pages' tab groups are "device_profile_tabs_1", "_2"
// and so on, and one panel's exclusive selection never unselects another panel's tabs.
int g_panelCount = 0;

}  // namespace

CDeviceProfileUI::CDeviceProfileUI() : tabGroup_("device_profile_tabs_" + std::to_string(++g_panelCount)) {}

CDeviceProfileUI::~CDeviceProfileUI() = default;

// Answers both of this control's names, ignoring case; any other name goes to the layout base.
void* CDeviceProfileUI::GetInterface(const char* pstrName) {
  const CDuiString name(pstrName);
  if (name.CompareNoCase(kElementName) == 0 || name.CompareNoCase(kClassName) == 0) return this;
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

CControlUI* CDeviceProfileUI::CreateControl() { return new CDeviceProfileUI(); }

// Returns only the built subtree, or nullptr after logging, for the factory's "DeviceProfileUI"
// element.
CControlUI* CDeviceProfileUI::CreateLayout() {
  CDialogBuilder builder;
  CControlUI* built = builder.Create(kLayoutFile);
  if (!built) DebugPrintf("DeviceProfile: layout %s could not be built", kLayoutFile);
  return built;
}

void CDeviceProfileUI::DoInit() {
  // A page whose layout already gave the panel children keeps them; the layout file is built into
  // `this` only when it is empty.
  if (GetCount() == 0) {
    CDialogBuilder builder;
    if (!builder.Create(kLayoutFile, nullptr, nullptr, m_pManager, this))
      DebugPrintf("DeviceProfile: layout %s could not be built", kLayoutFile);
  }
  // Runs on every init, so handlers and groups bind to the children that exist now.
  BindControls();
}

void CDeviceProfileUI::BindControls() {
  // Missing tabs stay null and are skipped, unlike SelectTab, which needs all eight.
  std::array<COptionUI*, ProfileTabs::kTabCount> tabs{};
  FindTabs(&tabs);
  for (COptionUI* tab : tabs)
    if (tab) tab->SetGroup(tabGroup_.c_str());
  // A page's own tab beside the eight (the mouse's guns) is one of them.
  if (auto* own = As<COptionUI>(FindInPanel(kOwnTabName), "Option")) own->SetGroup(tabGroup_.c_str());
  if (CEditUI* edit = NameEdit()) {
    // Enter in the name edit saves the name like the save button.
    edit->OnNotify.push_back([this](TNotifyUI& msg) {
      // Returning true lets the edit go on handling the message.
      if (msg.sType == DUI_MSGTYPE_RETURN) OnRename();
      return true;
    });
  }
  // Folded until the user spreads it, whatever the layout says.
  ShowProfileMenu(menuShown_);
  // A page may set the panel up before it joins the window: show what was
  // loaded and selected then.
  if (!list_.Entries().empty()) {
    // Row order follows list order, so combo row i is list entry i.
    FillCombo();
    ShowCurrent();
    ApplyTabVisibility();
  }
  // Zero means SelectTab was never called; the layout's own selection then stays.
  if (selectedTab_ != 0) SelectTab(selectedTab_);
}

CControlUI* CDeviceProfileUI::FindInPanel(const char* name) const {
  NameQuery query{name};
  // FindControl is not const; the search itself changes nothing.
  return const_cast<CDeviceProfileUI*>(this)->FindControl(FindByName, &query, UIFIND_ALL);
}

CComboUI* CDeviceProfileUI::Combo() const { return As<CComboUI>(FindInPanel(kComboName), "Combo"); }
CEditUI* CDeviceProfileUI::NameEdit() const { return As<CEditUI>(FindInPanel(kNameEditName), "Edit"); }
CControlUI* CDeviceProfileUI::MenuLayout() const { return FindInPanel(kMenuLayoutName); }

bool CDeviceProfileUI::FindTabs(std::array<COptionUI*, ProfileTabs::kTabCount>* tabs) const {
  bool all = true;
  // Every slot is filled even after a missing tab, so callers that skip nulls still get the rest.
  for (std::size_t i = 0; i < ProfileTabs::kTabCount; ++i) {
    (*tabs)[i] = As<COptionUI>(FindInPanel(ProfileTabs::kTabNames[i]), "Option");
    all = all && (*tabs)[i];
  }
  return all;
}

ProfileOpResult CDeviceProfileUI::LoadProfileList() {
  ProfileOpResult result = list_.LoadProfileList();
  // The panel is refreshed whatever the load result says.
  FillCombo();
  ShowCurrent();
  ApplyTabVisibility();
  return result;
}

void CDeviceProfileUI::FillCombo() {
  CComboUI* combo = Combo();
  if (!combo) return;
  // Rebuilding from scratch keeps row indexes equal to list indexes, which SelectProfile, RemoveAt
  // and GetItemAt depend on.
  combo->RemoveAll();
  for (const ProfileEntry& entry : list_.Entries()) AppendComboRow(entry.name);
}

void CDeviceProfileUI::AppendComboRow(const std::string& name) {
  CComboUI* combo = Combo();
  if (!combo) return;
  auto* row = new CListLabelElementUI();
  row->SetFixedHeight(kComboRowHeight);
  row->SetText(name.c_str());
  row->SetToolTip(name.c_str());
  combo->Add(row);
}

void CDeviceProfileUI::ShowCurrent() {
  const int index = list_.CurrentIndex();
  if (CComboUI* combo = Combo()) {
    // Selecting quietly raises no "itemselect", so no switch timer starts; an unchanged selection
    // is left alone.
    if (combo->GetCurSel() != index) combo->SelectItem(index, false, false);
  }
  SetEditedName(list_.CurrentName());
}

bool CDeviceProfileUI::SelectProfile(int index, bool notify) {
  // A refused index changes neither the combo nor the edit.
  if (!list_.SelectProfile(index)) return false;
  if (CComboUI* combo = Combo()) {
    if (combo->GetCurSel() != index) combo->SelectItem(index, false, notify);
  }
  SetEditedName(list_.CurrentName());
  return true;
}

int CDeviceProfileUI::CurrentIndex() const {
  const CComboUI* combo = Combo();
  // Reads the combo, not the list: while a switch timer is pending the two can differ, and
  // SwitchToComboSelection compares them.
  return combo ? combo->GetCurSel() : -1;
}

std::string CDeviceProfileUI::EditedName() const {
  const CEditUI* edit = NameEdit();
  return edit ? edit->GetText().str() : std::string();
}

void CDeviceProfileUI::SetEditedName(const std::string& name) {
  if (CEditUI* edit = NameEdit()) edit->SetText(name.c_str());
}

ProfileOpResult CDeviceProfileUI::AddProfile() {
  ProfileOpResult result = list_.AddProfile();
  if (result.done()) AppendComboRow(result.name);
  return result;
}

ProfileOpResult CDeviceProfileUI::DeleteProfile() {
  // Taken before the delete, which moves the list's current index to another profile.
  const int deleted = list_.CurrentIndex();
  ProfileOpResult result = list_.DeleteProfile();
  if (!result.done()) return result;
  // Removes the deleted profile's row so rows stay aligned with the list; ShowCurrent then shows
  // the new current profile.
  if (CComboUI* combo = Combo()) combo->RemoveAt(deleted);
  ShowCurrent();
  return result;
}

ProfileOpResult CDeviceProfileUI::CopyProfile() {
  ProfileOpResult result = list_.CopyProfile();
  if (result.done()) AppendComboRow(result.name);
  return result;
}

ProfileOpResult CDeviceProfileUI::ImportProfile(const std::string& sourcePath) {
  ProfileOpResult result = list_.ImportProfile(sourcePath);
  if (result.done()) AppendComboRow(result.name);
  return result;
}

ProfileOpResult CDeviceProfileUI::ExportProfile(const std::string& destinationPath) {
  return list_.ExportProfile(destinationPath);
}

ProfileOpResult CDeviceProfileUI::ResetProfile() { return list_.ResetProfile(); }

int CDeviceProfileUI::RenameProfile(const std::string& name) {
  const int result = list_.RenameProfile(name);
  if (result != DeviceProfileList::kRenameDone) return result;
  if (CComboUI* combo = Combo()) {
    // The row of the renamed profile is the current one; Invalidate redraws the combo with its new
    // text.
    if (CControlUI* row = combo->GetItemAt(list_.CurrentIndex())) {
      row->SetText(name.c_str());
      row->SetToolTip(name.c_str());
      combo->Invalidate();
    }
  }
  SetEditedName(name);
  return result;
}

void CDeviceProfileUI::ApplyTabVisibility() {
  const auto visibility = ProfileTabs::VisibilityFor(list_.DeviceType());
  for (std::size_t i = 0; i < ProfileTabs::kTabCount; ++i) {
    CControlUI* tab = FindInPanel(ProfileTabs::kTabNames[i]);
    // kUnchanged leaves the tab as the layout has it.
    if (!tab || visibility[i] == ProfileTabs::Visibility::kUnchanged) continue;
    tab->SetVisible(visibility[i] == ProfileTabs::Visibility::kShown);
  }
  // Applied after the device type, so a tab without a panel stays hidden even if the type would
  // show it.
  for (const std::string& name : tabsWithoutPanel_)
    if (CControlUI* tab = FindInPanel(name.c_str())) tab->SetVisible(false);
  // Only a mouse, wired (2) or on the receiver (6), has guns.
  const int type = list_.DeviceType();
  if (CControlUI* own = FindInPanel(kOwnTabName)) own->SetVisible(type == 2 || type == 6);
}

void CDeviceProfileUI::SelectTab(int tabNumber) {
  // Stored before the lookup, so BindControls can apply it once the layout exists.
  selectedTab_ = tabNumber;
  std::array<COptionUI*, ProfileTabs::kTabCount> tabs{};
  if (!FindTabs(&tabs)) return;
  const auto selection = ProfileTabs::SelectionFor(tabNumber);
  // Unselect first: selecting one of the group would unselect the others anyway.
  for (std::size_t i = 0; i < ProfileTabs::kTabCount; ++i)
    if (selection[i] && !*selection[i]) tabs[i]->Selected(false, false);
  for (std::size_t i = 0; i < ProfileTabs::kTabCount; ++i)
    if (selection[i] && *selection[i]) tabs[i]->Selected(true, false);
}

void CDeviceProfileUI::ShowProfileMenu(bool show) {
  menuShown_ = show;
  if (CControlUI* menu = MenuLayout()) menu->SetVisible(show);
  UpdateSpreadButton();
}

void CDeviceProfileUI::UpdateSpreadButton() {
  CControlUI* button = FindInPanel(kSpreadButtonName);
  if (!button) return;
  // The image shows what the next click does: fold while shown, spread while folded.
  button->SetForeImage(IsProfileMenuShown() ? kFoldImage : kSpreadImage);
}

bool CDeviceProfileUI::HandleClick(const char* senderName) {
  if (!senderName) return false;
  // The spread button's name is compared exactly, the others ignoring case.
  if (std::strcmp(senderName, kSpreadButtonName) == 0) {
    ShowProfileMenu(!IsProfileMenuShown());
    return true;
  }
  struct ClickRow {
    const char* name;
    void (CDeviceProfileUI::*handler)();
  };
  static constexpr ClickRow kClickRows[] = {
      {kAddButtonName, &CDeviceProfileUI::OnAdd},       {kDeleteButtonName, &CDeviceProfileUI::OnDelete},
      {kCopyButtonName, &CDeviceProfileUI::OnCopy},     {kImportButtonName, &CDeviceProfileUI::OnImport},
      {kExportButtonName, &CDeviceProfileUI::OnExport}, {kResetButtonName, &CDeviceProfileUI::OnReset},
      {kRenameButtonName, &CDeviceProfileUI::OnRename},
  };
  const CDuiString name(senderName);
  for (const ClickRow& row : kClickRows) {
    // Row names match ignoring case, so "Device_Add_Btn" still runs OnAdd.
    if (name.CompareNoCase(row.name) != 0) continue;
    // A switch still waiting for its timer happens first: the buttons act on
    // the profile the combo shows.
    SwitchToComboSelection();
    (this->*row.handler)();
    // True for each name in the table, even when the handler did nothing.
    return true;
  }
  return false;
}

void CDeviceProfileUI::OnAdd() {
  const ProfileOpResult result = AddProfile();
  // Other failures end silently; only a refusal explains itself.
  if (!result.done()) {
    // Refused only at the limit; the user is told why nothing happened.
    if (result.status == ProfileOpResult::Status::kRefused && host_)
      host_->ShowMessage(kProfileLimitMessage, true, IDeviceProfileHost::kButtonsOk);
    return;
  }
  // The new profile is the one the user goes on to edit.
  SelectProfile(result.index, false);
  ActivateCurrentProfile();
}

void CDeviceProfileUI::OnDelete() {
  // A deleted profile cannot be had back: the user confirms first. The last
  // profile is never deleted, so there is nothing to ask about.
  if (list_.Entries().size() < 2) return;
  // Without a host there is no confirmation, so nothing is deleted; only the answer 1 goes ahead.
  if (!host_ ||
      host_->ShowMessage(kDeleteQuestion, true, IDeviceProfileHost::kButtonsOkCancel) != 1)
    return;
  const ProfileOpResult result = DeleteProfile();
  // The page reloads only when the list says the current profile changed.
  if (result.done() && result.reloadProfile) ActivateCurrentProfile();
}

void CDeviceProfileUI::OnCopy() { CopyProfile(); }

void CDeviceProfileUI::OnImport() {
  if (!host_) return;
  std::string path;
  if (!host_->ChooseOpenFile(DeviceProfileList::kFileFilterDescription, DeviceProfileList::kFileFilterPattern,
                             &path) ||
      path.empty())
    return;
  // Both failures show the same message; only the log tells an ignored file from one that failed.
  const ProfileOpResult result = ImportProfile(path);
  if (result.done()) return;
  if (result.status == ProfileOpResult::Status::kIgnored)
    DebugPrintf("DeviceProfile: %s is not a profile; not imported", path.c_str());
  else
    DebugPrintf("DeviceProfile: %s could not be imported", path.c_str());
  host_->ShowMessage(kImportFailedMessage, true, IDeviceProfileHost::kButtonsOk);
}

void CDeviceProfileUI::OnExport() {
  if (!host_) return;
  std::string path;
  if (!host_->ChooseSaveFile(DeviceProfileList::kFileFilterDescription, DeviceProfileList::kFileFilterPattern,
                             &path) ||
      path.empty())
    return;
  const ProfileOpResult result = ExportProfile(WithProfileExtension(path));
  // Only kFailed shows a message; other unfinished results stay silent.
  if (result.status == ProfileOpResult::Status::kFailed)
    host_->ShowMessage(kExportFailedMessage, true, IDeviceProfileHost::kButtonsOk);
}

void CDeviceProfileUI::OnReset() {
  if (!host_) return;
  if (host_->ShowMessage(DeviceProfileList::kResetQuestion, true, IDeviceProfileHost::kButtonsOkCancel) != 1)
    return;
  const ProfileOpResult result = ResetProfile();
  if (result.done() && result.reloadProfile) ActivateCurrentProfile();
}

void CDeviceProfileUI::OnRename() {
  const std::string name = EditedName();
  // An empty field is blank too: the user is told rather than ignored.
  const int result = name.empty() ? DeviceProfileList::kRenameBlank : RenameProfile(name);
  const char* message = DeviceProfileList::RenameMessage(result);
  // A refused name does not stay in the field as if it had been taken: the
  // field shows the profile's name again.
  if (result != DeviceProfileList::kRenameDone) SetEditedName(list_.CurrentName());
  // RenameMessage gives an empty string when there is nothing to tell.
  if (*message && host_) host_->ShowMessage(message, true, IDeviceProfileHost::kButtonsOk);
}

void CDeviceProfileUI::SwitchToComboSelection() {
  const int index = CurrentIndex();
  if (index == list_.CurrentIndex()) {
    // The selection came back to the current profile: stored, nothing to
    // reload, and the name being edited stays.
    if (list_.StoredSelection() != index) list_.SelectProfile(index);
    return;
  }
  // A refused index leaves the current profile unchanged and the page is not reloaded.
  if (!SelectProfile(index, false)) return;
  ActivateCurrentProfile();
}

void CDeviceProfileUI::ActivateCurrentProfile() {
  if (!host_) return;
  // The host reloads the page for this profile id and returns the macro download's result.
  ShowMacroDownloadResult(host_->ActivateProfile(list_.CurrentUuid()));
}

void CDeviceProfileUI::ShowMacroDownloadResult(int downloadResult) {
  const std::string key = DeviceProfileList::MacroDownloadMessage(downloadResult);
  // An empty key means the result needs no message.
  if (key.empty() || !host_) return;
  if (key == kMacroFailedMessage) {
    host_->ShowMessage(key, true, IDeviceProfileHost::kButtonsOk);
    return;
  }
  const std::string format = CResourceManager::GetInstance()->GetText(kMacroAnswerFormat).str();
  // Any other key is answered with the format text and the result number, already resolved text,
  // so the flag is false.
  host_->ShowMessage(NumberInText(format, downloadResult), false, IDeviceProfileHost::kButtonsOk);
}

}  // namespace ostrel
