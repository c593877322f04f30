#include "macros/CMacroControlUI.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "macros/IMacroRecorder.h"
#include "macros/MacroActionText.h"
#include "macros/MacroEvent.h"
#include "macros/MacroFile.h"
#include "macros/MacroListFile.h"
#include "platform/json/JsonFields.h"
#include "platform/json/JsonText.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CButtonUI.h"
#include "platform/ui/CControlFactory.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/CEditUI.h"
#include "platform/ui/CLabelUI.h"
#include "platform/ui/CListContainerElementUI.h"
#include "platform/ui/CListLabelElementUI.h"
#include "platform/ui/CListUI.h"
#include "platform/ui/CMenuWnd.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/WindowApi.h"
#include "profiles/AtomicFile.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel {
namespace {

IMacroRecorder* g_defaultRecorder = nullptr;

struct NameQuery {
  const char* name;
};

CControlUI* FindByName(CControlUI* control, void* data) {
  const auto* query = static_cast<const NameQuery*>(data);
  return control->GetName() == query->name ? control : nullptr;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string Compact(const Json::Value& event) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, event);
}

std::string Trimmed(std::string text) {
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && space(static_cast<unsigned char>(text.back()))) text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && space(static_cast<unsigned char>(text[first]))) ++first;
  return text.substr(first);
}

// The items of the action menu that insert mouse button actions.
struct MouseItem {
  std::string_view name;
  int button;
  enum Kind { kDown, kUp, kClick } kind;
};
constexpr std::array<MouseItem, 15> kMouseItems = {{
    {"left_down", 0x01, MouseItem::kDown},
    {"left_up", 0x01, MouseItem::kUp},
    {"left_click", 0x01, MouseItem::kClick},
    {"middle_down", 0x04, MouseItem::kDown},
    {"middle_up", 0x04, MouseItem::kUp},
    {"middle_click", 0x04, MouseItem::kClick},
    {"right_down", 0x02, MouseItem::kDown},
    {"right_up", 0x02, MouseItem::kUp},
    {"right_click", 0x02, MouseItem::kClick},
    {"forward_down", 0x10, MouseItem::kDown},
    {"forward_up", 0x10, MouseItem::kUp},
    {"forward_click", 0x10, MouseItem::kClick},
    {"back_down", 0x08, MouseItem::kDown},
    {"back_up", 0x08, MouseItem::kUp},
    {"back_click", 0x08, MouseItem::kClick},
}};

// The recording items of the action menu: delay mode (0: fixed when
// "macro_check_time" is ticked, else recorded) and hook mode.
struct RecordItem {
  std::string_view name;
  int delayMode;
  int hookMode;
};
constexpr std::array<RecordItem, 7> kRecordItems = {{
    {"redio_previous_record_time", 0, IMacroRecorder::kModeBefore},
    {"redio_previous_constant_time", CMacroControlUI::kDelayFixed, IMacroRecorder::kModeBefore},
    {"redio_previous_ignore_time", CMacroControlUI::kDelayNone, IMacroRecorder::kModeBefore},
    {"redio_later_record_time", 0, IMacroRecorder::kModeAfter},
    {"redio_later_constant_time", CMacroControlUI::kDelayFixed, IMacroRecorder::kModeAfter},
    {"redio_later_ignore_time", CMacroControlUI::kDelayNone, IMacroRecorder::kModeAfter},
    {"macro_action_edit", CMacroControlUI::kDelayNone, IMacroRecorder::kModeReplace},
}};

constexpr std::array<const char*, 4> kMovementEdits = {"mouse_x_left_edit", "mouse_x_right_edit",
                                                       "mouse_y_up_edit", "mouse_y_down_edit"};

constexpr std::array<const char*, 5> kSelectionControls = {"macro_action_layout", "mouse_move_layout",
                                                           "macro_btn_export", "macro_btn_name_sub",
                                                           "macro_btn_name_edit"};

}  // namespace

CMacroControlUI::CMacroControlUI() = default;

CMacroControlUI::~CMacroControlUI() {
  if (recording_) {
    if (IMacroRecorder* recorder = recorder_ ? recorder_ : g_defaultRecorder) recorder->StopRecording();
  }
}

void* CMacroControlUI::GetInterface(const char* pstrName) {
  const CDuiString name(pstrName);
  if (name.CompareNoCase(kElementName) == 0 || name.CompareNoCase(kClassName) == 0) return this;
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

CControlUI* CMacroControlUI::CreateControl() { return new CMacroControlUI(); }

CControlUI* CMacroControlUI::CreateLayout() { return new CMacroControlUI(); }

void CMacroControlUI::DoInit() {
  if (GetCount() == 0) {
    CDialogBuilder builder;
    if (!builder.Create(kLayoutFile, nullptr, nullptr, m_pManager, this))
      DebugPrintf("MacroControl: layout %s could not be built", kLayoutFile);
  }
  if (CEditUI* fixed = Edit("macro_fixed_time_edit")) fixed->SetText(std::to_string(fixedDelay_).c_str());
  // The page may have set the folder before the layout was built.
  if (!folder_.empty()) LoadMacroList();
}

void CMacroControlUI::DoEvent(TEventUI& event) {
  if (event.Type == UIEVENT_TIMER && event.wParam == kScrollTimerId) {
    if (m_pManager) m_pManager->KillTimer(this, kScrollTimerId);
    if (CListUI* list = ActionList(); list && list->GetCount() > 0) list->EnsureVisible(list->GetCount() - 1);
    return;
  }
  CHorizontalLayoutUI::DoEvent(event);
}

void CMacroControlUI::SetDefaultRecorder(IMacroRecorder* recorder) { g_defaultRecorder = recorder; }

// ---- Finding controls ----

CControlUI* CMacroControlUI::FindInPanel(const char* name) const {
  NameQuery query{name};
  return const_cast<CMacroControlUI*>(this)->FindControl(FindByName, &query, UIFIND_ALL);
}
CEditUI* CMacroControlUI::Edit(const char* name) const { return As<CEditUI>(FindInPanel(name), "Edit"); }
CListUI* CMacroControlUI::NameList() const { return As<CListUI>(FindInPanel(kNameListName), "List"); }
CListUI* CMacroControlUI::ActionList() const { return As<CListUI>(FindInPanel(kActionListName), "List"); }

void CMacroControlUI::ShowMessage(std::string_view key) const {
  if (message_) {
    message_(key);
  } else {
    DebugPrintf("macro: message %.*s", static_cast<int>(key.size()), key.data());
  }
}

// ---- The list file ----

Json::Value CMacroControlUI::ReadList() const {
  return JsonFileUtil::ReadJson(folder_ + MacroListFile::kFileName);
}

bool CMacroControlUI::WriteList(const Json::Value& list) const {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  const bool written = JsonFileUtil::WriteJson(folder_ + MacroListFile::kFileName, list);
  if (!written) DebugPrintf("macro: %s%s not written", folder_.c_str(), MacroListFile::kFileName);
  return written;
}

void CMacroControlUI::SetFolder(const std::string& folder) {
  folder_ = folder;
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

void CMacroControlUI::LoadMacroList() {
  CListUI* list = NameList();
  if (!list) return;
  list->RemoveAll();
  DeleteAllActions();
  EnableMacroControls(false);
  macroNames_.clear();
  for (const MacroListEntry& entry : MacroListFile::Entries(ReadList())) {
    auto* element = new CListLabelElementUI();
    element->SetText(entry.name.c_str());
    element->SetUserData(entry.guid.c_str());
    element->SetFixedHeight(kRowHeight);
    list->Add(element);
    macroNames_.push_back(entry.name);
  }
}

int CMacroControlUI::MacroCount() const {
  const CListUI* list = NameList();
  return list ? list->GetCount() : 0;
}

int CMacroControlUI::SelectedMacro() const {
  const CListUI* list = NameList();
  return list ? list->GetCurSel() : -1;
}

std::vector<std::string> CMacroControlUI::MacroNames() const {
  std::vector<std::string> names;
  if (const CListUI* list = NameList())
    for (int i = 0; i < list->GetCount(); ++i) names.push_back(list->GetItemAt(i)->GetText().str());
  return names;
}

std::string CMacroControlUI::SelectedGuid() const {
  const CListUI* list = NameList();
  if (!list || list->GetCurSel() < 0) return {};
  return list->GetItemAt(list->GetCurSel())->GetUserData().str();
}

bool CMacroControlUI::NameTaken(const std::string& name) const {
  for (const std::string& existing : MacroNames())
    if (EqualNoCase(existing, name)) return true;
  return false;
}

void CMacroControlUI::EnableMacroControls(bool enable) {
  for (const char* name : kSelectionControls)
    if (CControlUI* control = FindInPanel(name)) control->SetEnabled(enable);
}

// ---- Macros ----

void CMacroControlUI::SelectMacro() {
  CListUI* actions = ActionList();
  if (SelectedMacro() < 0) {
    DeleteAllActions();
    return;
  }
  const std::string guid = SelectedGuid();
  if (guid.empty()) return;
  EnableMacroControls(true);
  if (!actions) return;
  DeleteAllActions();
  const Json::Value events = MacroFile::ReadEvents(MacroFile::PathFor(folder_, guid));
  // Laid out once at the end, not after every row.
  for (const Json::Value& event : events) actions->Add(MakeAction(event, MacroEvent::Delay(event)));
}

bool CMacroControlUI::SelectMacroAt(int number) {
  CListUI* list = NameList();
  if (!list || number < 0 || number >= list->GetCount()) return false;
  list->SelectItem(number, false, false);
  SelectMacro();
  return true;
}

std::string CMacroControlUI::AddMacro() {
  CListUI* list = NameList();
  if (!list || list->GetCount() >= kMaxMacros) return {};
  std::string name;
  for (int n = 1;; ++n) {
    name = "macro_" + std::to_string(n);
    if (!NameTaken(name)) break;
  }
  return AppendMacro(name, std::nullopt);
}

std::string CMacroControlUI::AppendMacro(const std::string& name, const std::optional<std::string>& contents) {
  CListUI* list = NameList();
  if (!list) return {};
  Json::Value document = ReadList();
  if (!document.isObject()) document = Json::Value(Json::objectValue);
  Json::Value& entries = JsonFields::ArrayMember(document, "MacroInfo");
  // The new macro's number is its place in the list shown.
  if (entries.size() > static_cast<Json::ArrayIndex>(list->GetCount())) entries.resize(list->GetCount());
  const std::string guid = JsonFileUtil::NewProfileId();
  Json::Value entry(Json::objectValue);
  entry["MacroName"] = name;
  entry["Guid"] = guid;
  entries[static_cast<Json::ArrayIndex>(list->GetCount())] = entry;
  // The list names the macro only once its file is there.
  const std::string target = MacroFile::PathFor(folder_, guid);
  if (contents && !AtomicFile::Write(target, *contents)) return {};
  if (!WriteList(document)) {
    if (contents) std::remove(target.c_str());
    return {};
  }

  auto* element = new CListLabelElementUI();
  element->SetText(name.c_str());
  element->SetUserData(guid.c_str());
  element->SetFixedHeight(kRowHeight);
  list->Add(element);
  macroNames_.push_back(name);
  list->SelectItem(list->GetCount() - 1, false, false);
  SelectMacro();
  return name;
}

int CMacroControlUI::DeleteMacro() {
  CListUI* list = NameList();
  if (!list || list->GetCount() == 0 || list->GetCurSel() < 0) return -1;
  const int number = list->GetCurSel();
  const std::string path = MacroFile::PathFor(folder_, SelectedGuid());
  if (!path.empty()) std::remove(path.c_str());
  list->RemoveAt(number);
  DeleteAllActions();
  Json::Value document = ReadList();
  Json::Value& entries = JsonFields::ArrayMember(document, "MacroInfo");
  Json::Value removed;
  if (number < static_cast<int>(entries.size()))
    entries.removeIndex(static_cast<Json::ArrayIndex>(number), &removed);
  WriteList(document);
  if (number < static_cast<int>(macroNames_.size())) macroNames_.erase(macroNames_.begin() + number);
  if (list->GetCount() > 0) {
    list->SelectItem(0, false, false);
    SelectMacro();
  } else {
    EnableMacroControls(false);
  }
  return number;
}

CMacroControlUI::Rename CMacroControlUI::RenameMacro() {
  Rename result;
  CListUI* list = NameList();
  CEditUI* edit = Edit("macro_edit_macroname");
  if (!list || !edit || list->GetCurSel() < 0) return result;
  const std::string name = Trimmed(edit->GetText().str());
  if (name.empty()) return result;
  result.number = list->GetCurSel();
  if (NameTaken(name)) return result;
  list->GetItemAt(result.number)->SetText(name.c_str());
  Json::Value document = ReadList();
  Json::Value& entries = JsonFields::ArrayMember(document, "MacroInfo");
  if (result.number < static_cast<int>(entries.size())) {
    Json::Value& entry = JsonFields::ObjectElement(entries, static_cast<Json::ArrayIndex>(result.number));
    entry["MacroName"] = name;
    WriteList(document);
  }
  if (result.number < static_cast<int>(macroNames_.size())) macroNames_[result.number] = name;
  edit->SetText("");
  result.name = name;
  return result;
}

std::string CMacroControlUI::ImportMacro(const std::string& source) {
  CListUI* list = NameList();
  if (source.empty() || !list || list->GetCount() >= kMaxMacros) return {};
  std::string name = JsonFileUtil::FileTitle(source);
  for (int counter = 1; NameTaken(name);) name = std::to_string(++counter);
  // Byte for byte: the file keeps its own name and id inside.
  const std::string bytes = JsonFileUtil::readjsonFile(source);
  std::string added = bytes.empty() ? std::string() : AppendMacro(name, bytes);
  if (added.empty()) DebugPrintf("macro: %s could not be imported", source.c_str());
  return added;
}

bool CMacroControlUI::ExportMacro(const std::string& destination) {
  if (destination.empty() || SelectedMacro() < 0) return false;
  const std::string path = MacroFile::PathFor(folder_, SelectedGuid());
  if (path.empty()) return false;
  const std::string bytes = JsonFileUtil::readjsonFile(path);
  if (bytes.empty()) return false;  // never saved: nothing to export
  if (!AtomicFile::Write(destination, bytes)) {
    DebugPrintf("macro: %s not written", destination.c_str());
    return false;
  }
  return true;
}

void CMacroControlUI::SaveMacro() {
  CListUI* list = NameList();
  CListUI* actions = ActionList();
  if (!list || !actions || list->GetCurSel() < 0) return;
  const std::string guid = SelectedGuid();
  const std::string path = MacroFile::PathFor(folder_, guid);
  if (path.empty()) return;
  Json::Value events(Json::arrayValue);
  for (int i = 0; i < actions->GetCount(); ++i) {
    CControlUI* row = actions->GetItemAt(i);
    auto* edit = As<CEditUI>(static_cast<CContainerUI*>(row)->GetItemAt(2), "Edit");
    const unsigned delay = MacroEvent::ParseDelay(edit ? edit->GetText().str() : "0");
    if (edit) edit->SetText(std::to_string(delay).c_str());
    if (row->GetUserData().IsEmpty()) break;
    Json::Value event = RowEvent(row);
    event["Delay"] = std::to_string(delay);
    row->SetUserData(Compact(event).c_str());
    events.append(std::move(event));
  }
  if (!MacroFile::Write(path, list->GetItemAt(list->GetCurSel())->GetText().str(), guid, events))
    DebugPrintf("macro: %s not written", path.c_str());
}

void CMacroControlUI::CancelEdit() { SelectMacro(); }

// ---- Action rows ----

CListContainerElementUI* CMacroControlUI::MakeAction(const Json::Value& event, unsigned delay) const {
  const MacroActionText::Shown shown = MacroActionText::Describe(event);
  auto* row = new CListContainerElementUI();
  row->SetName(kActionName);
  row->SetFixedHeight(kRowHeight);
  Json::Value stored = event;
  stored["Delay"] = std::to_string(delay);
  row->SetUserData(Compact(stored).c_str());

  auto* name = new CLabelUI();
  auto* state = new CLabelUI();
  auto* edit = new CEditUI();
  const auto style = [this](CControlUI* control, std::string_view styleName) {
    const char* attributes = m_pManager ? m_pManager->GetStyle(std::string(styleName).c_str()) : nullptr;
    if (attributes) control->ApplyAttributeList(attributes);
  };
  style(name, shown.keyboard ? MacroActionText::kLabelKeyboardStyle : MacroActionText::kLabelMouseStyle);
  if (!shown.nameKey.empty()) {
    name->SetResourceText(true);
    name->SetText(std::string(shown.nameKey).c_str());
  }
  if (shown.movement) {
    style(state, MacroActionText::kLabelTextStyle);
    state->SetText(std::to_string(MacroEvent::Button(event)).c_str());
  } else {
    style(state,
          MacroEvent::IsDown(event) ? MacroActionText::kLabelDownStyle : MacroActionText::kLabelUpStyle);
  }
  edit->SetName(kDelayEditName);
  style(edit, MacroActionText::kLabelTextStyle);
  edit->SetBkColor(0xFF444444);
  edit->SetTextColor(0xFFFFFFFF);
  edit->SetFixedHeight(25);
  edit->SetFixedWidth(0);
  edit->SetMaxChar(MacroEvent::kDelayDigits);
  edit->SetNumberOnly(true);
  edit->SetMinNumber(0);
  edit->SetMaxNumber(static_cast<int>(MacroEvent::kMaxDelay));
  edit->SetText(std::to_string(delay).c_str());
  // Clicks on the labels select and activate the row.
  name->SetMouseEnabled(false);
  state->SetMouseEnabled(false);
  row->Add(name);
  row->Add(state);
  row->Add(edit);
  return row;
}

Json::Value CMacroControlUI::RowEvent(const CControlUI* row) {
  Json::Value event = JsonText::Parse(row->GetUserData().str());
  return event.isObject() ? event : Json::Value(Json::objectValue);
}

void CMacroControlUI::SetActionDelay(CControlUI* row, unsigned delay) {
  Json::Value event = RowEvent(row);
  event["Delay"] = std::to_string(delay);
  row->SetUserData(Compact(event).c_str());
  if (auto* edit = As<CEditUI>(static_cast<CContainerUI*>(row)->GetItemAt(2), "Edit"))
    edit->SetText(std::to_string(delay).c_str());
}

int CMacroControlUI::ActionCount() const {
  const CListUI* list = ActionList();
  return list ? list->GetCount() : 0;
}

int CMacroControlUI::SelectedAction() const {
  const CListUI* list = ActionList();
  return list ? list->GetCurSel() : -1;
}

Json::Value CMacroControlUI::ActionEvent(int index) const {
  const CListUI* list = ActionList();
  if (!list || index < 0 || index >= list->GetCount()) return {};
  Json::Value event = RowEvent(list->GetItemAt(index));
  event["Delay"] = ActionDelayText(index);
  return event;
}

std::string CMacroControlUI::ActionDelayText(int index) const {
  const CListUI* list = ActionList();
  if (!list || index < 0 || index >= list->GetCount()) return {};
  const auto* row = static_cast<CContainerUI*>(list->GetItemAt(index));
  return row->GetItemAt(2) ? row->GetItemAt(2)->GetText().str() : std::string();
}

std::string CMacroControlUI::ActionNameText(int index) const {
  const CListUI* list = ActionList();
  if (!list || index < 0 || index >= list->GetCount()) return {};
  return static_cast<CContainerUI*>(list->GetItemAt(index))->GetItemAt(0)->GetText().str();
}

std::string CMacroControlUI::ActionStateText(int index) const {
  const CListUI* list = ActionList();
  if (!list || index < 0 || index >= list->GetCount()) return {};
  return static_cast<CContainerUI*>(list->GetItemAt(index))->GetItemAt(1)->GetText().str();
}

void CMacroControlUI::MoveAction(Move move) {
  CListUI* list = ActionList();
  if (!list) return;
  const int selected = list->GetCurSel();
  const int last = list->GetCount() - 1;
  if (selected < 0) return;
  int target = selected;
  switch (move) {
    case Move::kUp:
      target = selected - 1;
      break;
    case Move::kDown:
      target = selected + 1;
      break;
    case Move::kTop:
      target = 0;
      break;
    case Move::kBottom:
      target = last;
      break;
  }
  if (target < 0 || target > last || target == selected) return;
  // Rebuilt from its event: a delay typed but not saved is not kept.
  const Json::Value event = RowEvent(list->GetItemAt(selected));
  list->RemoveAt(selected);
  list->AddAt(MakeAction(event, MacroEvent::Delay(event)), target);
  list->SelectItem(target, false, false);
}

void CMacroControlUI::DeleteAction() {
  CListUI* list = ActionList();
  if (!list || list->GetCurSel() < 0) return;
  const int selected = list->GetCurSel();
  list->RemoveAt(selected);
  if (list->GetCount() > 0) list->SelectItem(std::min(selected, list->GetCount() - 1), false, false);
}

void CMacroControlUI::DeleteAllActions() {
  CListUI* list = ActionList();
  if (!list) return;
  list->SelectItem(-1, false, false);
  list->RemoveAll();
}

int CMacroControlUI::InsertAfterSelection(const Json::Value& event) {
  CListUI* list = ActionList();
  if (!list) return -1;
  const int at = list->GetCount() == 0 ? 0 : std::max(list->GetCurSel(), 0) + 1;
  list->AddAt(MakeAction(event, MacroEvent::Delay(event)), at);
  list->SelectItem(at, false, false);
  return at;
}

bool CMacroControlUI::InsertMouseItem(std::string_view item) {
  for (const MouseItem& mouse : kMouseItems) {
    if (mouse.name != item) continue;
    if (SelectedMacro() < 0) return true;
    if (mouse.kind != MouseItem::kUp)
      InsertAfterSelection(MacroEvent::Make(macro_type::kMouseButton, mouse.button, true, fixedDelay_));
    if (mouse.kind != MouseItem::kDown)
      InsertAfterSelection(MacroEvent::Make(macro_type::kMouseButton, mouse.button, false, fixedDelay_));
    SaveMacro();
    return true;
  }
  return false;
}

int CMacroControlUI::ParseDistance(const char* editName) const {
  const CEditUI* edit = Edit(editName);
  if (!edit) return 0;
  return static_cast<int>(std::strtoul(edit->GetText().GetData(), nullptr, 10) & 0xFF);
}

void CMacroControlUI::InsertMovement(int direction) {
  if (direction < 0 || direction > 3 || SelectedMacro() < 0) return;
  const int type = direction < 2 ? macro_type::kMoveHorizontal : macro_type::kMoveVertical;
  const bool down = direction == 0 || direction == 2;
  InsertAfterSelection(MacroEvent::Make(type, ParseDistance(kMovementEdits[direction]), down, fixedDelay_));
  SaveMacro();
}

void CMacroControlUI::OpenActionMenu(POINT screenPoint) {
  if (!m_pManager || recording_) return;
  if (!CMenuWnd::CreateMenu(kMenuFile, screenPoint, m_pManager))
    DebugPrintf("macro: %s could not be opened", kMenuFile);
}

bool CMacroControlUI::OnMenuItem(std::string_view item) {
  if (InsertMouseItem(item)) return true;
  for (const RecordItem& record : kRecordItems) {
    if (record.name != item) continue;
    int delayMode = record.delayMode;
    if (delayMode == 0) {
      auto* fixed = As<COptionUI>(FindInPanel("macro_check_time"), "Option");
      delayMode = fixed && fixed->IsSelected() ? kDelayFixed : kDelayRecorded;
    }
    StartRecording(delayMode, record.hookMode);
    return true;
  }
  return false;
}

// ---- Recording ----

unsigned CMacroControlUI::ReadFixedDelay() {
  CEditUI* edit = Edit("macro_fixed_time_edit");
  if (!edit) return static_cast<unsigned>(fixedDelay_);
  const unsigned delay = MacroEvent::ParseDelay(edit->GetText().str());
  edit->SetText(std::to_string(delay).c_str());
  return delay;
}

void CMacroControlUI::SetRecordingControls(bool recording) {
  for (const char* name :
       {"macro_name_tab", "macro_tab_macroaction_edit", "macro_tab_macrodelay_edit", kActionListName})
    if (CControlUI* control = FindInPanel(name)) control->SetEnabled(!recording);
  if (CControlUI* start = FindInPanel("macro_btn_starredio")) start->SetVisible(!recording);
  if (CControlUI* stop = FindInPanel("macro_btn_stopredio")) stop->SetVisible(recording);
}

bool CMacroControlUI::StartRecording(int delayMode, int hookMode) {
  if (SelectedMacro() < 0) return false;
  IMacroRecorder* recorder = recorder_ ? recorder_ : g_defaultRecorder;
  if (delayMode == kDelayFixed) fixedDelay_ = static_cast<int>(ReadFixedDelay());
  RECT stopButton{};
  SetRecordingControls(true);
  if (CControlUI* stop = FindInPanel("macro_btn_stopredio"); stop && m_pManager) {
    if (m_pManager->GetRoot()) m_pManager->GetRoot()->NeedUpdate();
    stopButton = stop->GetPos();
    POINT topLeft{stopButton.left, stopButton.top}, bottomRight{stopButton.right, stopButton.bottom};
    ClientToScreen(m_pManager->GetPaintWindow(), &topLeft);
    ClientToScreen(m_pManager->GetPaintWindow(), &bottomRight);
    stopButton = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  }
  if (!recorder || !recorder->StartRecording(*this, hookMode, stopButton)) {
    SetRecordingControls(false);
    ShowMessage(kUnavailableMessage);
    return false;
  }
  delayMode_ = delayMode;
  hookMode_ = hookMode;
  delayAfter_ = false;
  lastTick_ = ticks_ ? ticks_() : GetTickCount();
  recording_ = true;
  return true;
}

void CMacroControlUI::StopRecording() {
  if (!recording_) return;
  recording_ = false;
  hookMode_ = 0;
  if (IMacroRecorder* recorder = recorder_ ? recorder_ : g_defaultRecorder) recorder->StopRecording();
  SetRecordingControls(false);
  SaveMacro();
}

void CMacroControlUI::AddRecordedAction(const Json::Value& event, int hookMode) {
  CListUI* list = ActionList();
  if (!recording_ || !list || list->GetCount() >= kMaxRecordedActions) return;
  const int selected = list->GetCurSel();
  int at = list->GetCount();
  if (hookMode == IMacroRecorder::kModeBefore || hookMode == IMacroRecorder::kModeAfter) {
    if (selected < 0) return;
    at = hookMode == IMacroRecorder::kModeBefore ? selected : selected + 1;
  } else if (hookMode != IMacroRecorder::kModeAppend) {
    return;
  }
  unsigned pause = 0;
  const std::uint32_t now = ticks_ ? ticks_() : GetTickCount();
  if (delayMode_ == kDelayRecorded) {
    const std::uint32_t elapsed = now - lastTick_;
    pause = elapsed > MacroEvent::kMaxDelay ? MacroEvent::kMaxDelay : elapsed;
    lastTick_ = now;
  } else if (delayMode_ == kDelayFixed) {
    pause = static_cast<unsigned>(fixedDelay_);
  }
  const unsigned own = delayMode_ == kDelayFixed ? static_cast<unsigned>(fixedDelay_) : 0;
  list->AddAt(MakeAction(event, own), at);
  // The pause belongs to the action before the new one, from the second
  // recorded event on: the first one's pause is the wait before recording.
  if (delayAfter_ && at > 0) SetActionDelay(list->GetItemAt(at - 1), pause);
  delayAfter_ = true;
  if (hookMode == IMacroRecorder::kModeBefore) {
    list->SelectItem(at + 1, false, false);
  } else {
    list->SelectItem(at, false, false);
  }
  if (m_pManager) m_pManager->SetTimer(this, kScrollTimerId, kScrollDelayMs);
}

void CMacroControlUI::ReplaceSelectedAction(const Json::Value& event) {
  CListUI* list = ActionList();
  if (!list || list->GetCurSel() < 0) return;
  const int selected = list->GetCurSel();
  Json::Value replaced = RowEvent(list->GetItemAt(selected));
  replaced["Type"] = MacroEvent::Type(event);
  replaced["Button"] = MacroEvent::Button(event);
  const unsigned delay = MacroEvent::ParseDelay(ActionDelayText(selected));
  list->RemoveAt(selected);
  list->AddAt(MakeAction(replaced, delay), selected);
  list->SelectItem(selected, false, false);
}

void RegisterMacroControl() {
  CControlFactory* factory = CControlFactory::GetInstance();
  factory->RegistControl(CMacroControlUI::kClassName, &CMacroControlUI::CreateControl);
  factory->RegistControl(CMacroControlUI::kElementName, &CMacroControlUI::CreateControl);
  factory->RegistControl(CMacroControlUI::kLayoutElementName, &CMacroControlUI::CreateLayout);
}

}  // namespace ostrel
