/*
 * Connects a page's macro editor to the rest of the page. It routes the editor's notifications to
 * editor operations and, through the Page callbacks, keeps the key panel's macro names, the key
 * assignments and the device in step after macros are added, deleted, renamed or imported. Bind
 * must run first, and every operation returns early while no editor is bound. Each Page callback
 * is checked before it is called, so any of them may be left empty. The window sequences ask the
 * user through the host's message boxes and file dialogs, while the script variants skip the
 * questions and take numbers and paths directly.
 */
#include "devices/MacroEditorBinding.h"

#include <string_view>

#include "devices/CKeySetControlUI.h"
#include "devices/KeyFunction.h"
#include "macros/CMacroControlUI.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/INotifyUI.h"
#include "platform/ui/WindowApi.h"
#include "profiles/IDeviceProfileHost.h"

namespace ostrel {
namespace {

constexpr const char* kMacroFilterPattern = "*.mac;";
constexpr const char* kMacroFilterText = "filter_macro_text";

// Only these two key types are treated as holding a macro number in p1; every other key is left
// alone by the lookups below.
bool IsMacroKey(const KeyAction& action) {
  return action.type == key_type::kMacro || action.type == key_type::kMacroRepeated;
}

}  // namespace

void MacroEditorBinding::Bind(CMacroControlUI* editor, const std::string& folder, Page page) {
  editor_ = editor;
  page_ = std::move(page);
  if (!editor_) return;
  editor_->SetFolder(folder);
  editor_->LoadMacroList();
  // The handler captures this, so the binding must stay alive as long as the editor may call it.
  editor_->SetMessageHandler([this](std::string_view key) { Tell(std::string(key).c_str()); });
}

bool MacroEditorBinding::PlaysMacro(const std::vector<KeyEntry>& keys, int number) {
  for (const KeyEntry& key : keys)
    if (IsMacroKey(key.current) && key.current.p1 == number) return true;
  return false;
}

// Example: macros 0 to 3 exist and 1 is deleted. A key on macro 1 gets its defaultAction, a key on
// macro 3 now plays 2, a key on macro 0 is untouched, and true is returned.
bool MacroEditorBinding::RenumberAfterDelete(std::vector<KeyEntry>& keys, int deleted) {
  bool changed = false;
  for (KeyEntry& key : keys) {
    if (!IsMacroKey(key.current)) continue;
    if (key.current.p1 == deleted) {
      key.current = key.defaultAction;
      changed = true;
    } else if (key.current.p1 > deleted) {
      --key.current.p1;
      changed = true;
    }
  }
  return changed;
}

bool MacroEditorBinding::Ask(const char* messageKey) const {
  IDeviceProfileHost* host = page_.host ? page_.host() : nullptr;
  if (!host) return false;
  // Only a result of 1 counts as yes. No host counts as no, so DeleteMacro stops when there is no
  // host.
  return host->ShowMessage(messageKey, true, IDeviceProfileHost::kButtonsOkCancel) == 1;
}

void MacroEditorBinding::Tell(const char* messageKey) const {
  if (IDeviceProfileHost* host = page_.host ? page_.host() : nullptr) {
    host->ShowMessage(messageKey, true, IDeviceProfileHost::kButtonsOk);
  } else {
    // Without a host the message key goes to the debug log instead of a box.
    DebugPrintf("macro: message %s", messageKey);
  }
}

void MacroEditorBinding::AddMacro() {
  if (!editor_) return;
  const std::string name = editor_->AddMacro();
  // An empty name means the editor added nothing, so the panel and the page stay as they were.
  if (name.empty()) return;
  if (CKeySetControlUI* panel = page_.keyPanel ? page_.keyPanel() : nullptr) panel->addMacroName(name);
  if (page_.reloadNames) page_.reloadNames();
}

void MacroEditorBinding::DeleteMacro() {
  if (!editor_ || editor_->SelectedMacro() < 0) return;
  if (!Ask("message_text_4")) return;
  const std::vector<KeyEntry> keys = page_.keys ? page_.keys() : std::vector<KeyEntry>{};
  // The second question is asked only when some key plays the selected macro.
  if (PlaysMacro(keys, editor_->SelectedMacro()) && !Ask("message_text_2")) return;
  DeleteSelected();
}

bool MacroEditorBinding::DeleteSelected() {
  const int number = editor_->SelectedMacro();
  // Keys are renumbered from the number selected before the editor's delete runs.
  std::vector<KeyEntry> keys = page_.keys ? page_.keys() : std::vector<KeyEntry>{};
  const bool changed = RenumberAfterDelete(keys, number);
  if (changed && page_.storeKeys) page_.storeKeys(keys);
  // DeleteMacro returns the removed macro's number, negative when nothing was removed; the panel
  // drops that entry.
  const int deleted = editor_->DeleteMacro();
  if (deleted < 0) return false;
  if (CKeySetControlUI* panel = page_.keyPanel ? page_.keyPanel() : nullptr) panel->removeMacroName(deleted);
  if (page_.reloadNames) page_.reloadNames();
  // The key texts and the device are touched only when some key's macro number changed.
  if (changed) {
    if (page_.refreshKeyTexts) page_.refreshKeyTexts();
    if (page_.saveToDevice) page_.saveToDevice();
  }
  return true;
}

bool MacroEditorBinding::DeleteMacroAt(int number) {
  // SelectMacroAt moves the editor's selection, so DeleteSelected acts on that macro; an
  // unselectable number gives false with nothing changed.
  if (!editor_ || !editor_->SelectMacroAt(number)) return false;
  return DeleteSelected();
}

std::string MacroEditorBinding::ImportMacroFrom(const std::string& path) {
  if (!editor_ || path.empty()) return {};
  const std::string name = editor_->ImportMacro(path);
  if (name.empty()) return {};
  if (CKeySetControlUI* panel = page_.keyPanel ? page_.keyPanel() : nullptr) panel->addMacroName(name);
  if (page_.reloadNames) page_.reloadNames();
  return name;
}

bool MacroEditorBinding::ExportMacroTo(int number, const std::string& path) {
  if (!editor_ || !editor_->SelectMacroAt(number)) return false;
  return editor_->ExportMacro(path);
}

void MacroEditorBinding::RenameMacro() {
  if (!editor_) return;
  const CMacroControlUI::Rename renamed = editor_->RenameMacro();
  // A negative number means no rename took place; a valid number with an empty name is the refused
  // case.
  if (renamed.number < 0) return;
  if (renamed.name.empty()) {
    Tell("message_text_5");
    return;
  }
  if (CKeySetControlUI* panel = page_.keyPanel ? page_.keyPanel() : nullptr)
    panel->renameMacro(renamed.number, renamed.name);
  if (page_.reloadNames) page_.reloadNames();
  if (page_.refreshKeyTexts) page_.refreshKeyTexts();
}

void MacroEditorBinding::ImportMacro() {
  IDeviceProfileHost* host = page_.host ? page_.host() : nullptr;
  if (!editor_ || !host) return;
  // The filter text is a resource string, and the pattern limits the dialog to .mac files.
  const std::string filter = CResourceManager::GetInstance()->GetText(kMacroFilterText).str();
  std::string path;
  if (!host->ChooseOpenFile(filter, kMacroFilterPattern, &path) || path.empty()) return;
  ImportMacroFrom(path);
}

void MacroEditorBinding::ExportMacro() {
  IDeviceProfileHost* host = page_.host ? page_.host() : nullptr;
  // Export needs a selected macro; with none selected, no dialog opens.
  if (!editor_ || !host || editor_->SelectedMacro() < 0) return;
  const std::string filter = CResourceManager::GetInstance()->GetText(kMacroFilterText).str();
  std::string path;
  if (!host->ChooseSaveFile(filter, kMacroFilterPattern, &path) || path.empty()) return;
  editor_->ExportMacro(path);
}

bool MacroEditorBinding::HandleNotify(TNotifyUI& msg) {
  if (!editor_ || !msg.pSender) return false;
  const std::string type = msg.sType.str();
  // Action menu items carry the item's name in sVirtualWnd and go straight to the editor, before
  // the sender's name is read.
  if (type == kMenuNotify) return editor_->OnMenuItem(msg.sVirtualWnd.str());
  const std::string name = msg.pSender->GetName().str();

  if (type == DUI_MSGTYPE_ITEMSELECT && name == CMacroControlUI::kNameListName) {
    editor_->SelectMacro();
    return true;
  }
  if (type == DUI_MSGTYPE_ITEMACTIVATE && name == CMacroControlUI::kActionName) {
    POINT at{};
    GetCursorPos(&at);
    editor_->OpenActionMenu(at);
    return true;
  }
  // The delay edit saves the macro when it loses focus or when Return is pressed.
  if ((type == DUI_MSGTYPE_KILLFOCUS || type == DUI_MSGTYPE_RETURN) && name == CMacroControlUI::kDelayEditName) {
    editor_->SaveMacro();
    return true;
  }
  // Every remaining editor event is a button click, matched by control name in the table below.
  if (type != DUI_MSGTYPE_CLICK) return false;

  using Move = CMacroControlUI::Move;
  struct Click {
    std::string_view name;
    std::function<void()> action;
  };
  // The table is built on each click. The four movement buttons pass 0, 1, 2 and 3 in the order
  // left, right, up, down.
  const Click clicks[] = {
      {"macro_btn_name_add", [this] { AddMacro(); }},
      {"macro_btn_name_sub", [this] { DeleteMacro(); }},
      {"macro_btn_name_edit", [this] { RenameMacro(); }},
      {"macro_btn_import", [this] { ImportMacro(); }},
      {"macro_btn_export", [this] { ExportMacro(); }},
      {"macro_btn_save", [this] { editor_->SaveMacro(); }},
      {"macro_btn_cancel", [this] { editor_->CancelEdit(); }},
      {"macro_btn_up", [this] { editor_->MoveAction(Move::kUp); }},
      {"macro_btn_down", [this] { editor_->MoveAction(Move::kDown); }},
      {"macro_btn_uptop", [this] { editor_->MoveAction(Move::kTop); }},
      {"macro_btn_downbottom", [this] { editor_->MoveAction(Move::kBottom); }},
      {"macro_btn_delete", [this] { editor_->DeleteAction(); }},
      {"macro_btn_deleteall", [this] { editor_->DeleteAllActions(); }},
      {"macro_inset_moveleftkey_btn", [this] { editor_->InsertMovement(0); }},
      {"macro_inset_moverightkey_btn", [this] { editor_->InsertMovement(1); }},
      {"macro_inset_moveupkey_btn", [this] { editor_->InsertMovement(2); }},
      {"macro_inset_movedownkey_btn", [this] { editor_->InsertMovement(3); }},
      {"macro_btn_starredio",
       [this] {
         // The fixed-delay check is read through its Option interface; when it is absent or
         // unchecked, recorded delays are used.
         auto* fixed =
             static_cast<COptionUI*>(editor_->FindInPanel("macro_check_time")
                                         ? editor_->FindInPanel("macro_check_time")->GetInterface("Option")
                                         : nullptr);
         editor_->StartRecording(
             fixed && fixed->IsSelected() ? CMacroControlUI::kDelayFixed : CMacroControlUI::kDelayRecorded,
             4);
       }},
      {"macro_btn_stopredio", [this] { editor_->StopRecording(); }},
  };
  // The first matching name runs and the notification counts as handled; a name not in the table
  // gives false.
  for (const Click& click : clicks) {
    if (click.name != name) continue;
    click.action();
    return true;
  }
  return false;
}

}  // namespace ostrel
