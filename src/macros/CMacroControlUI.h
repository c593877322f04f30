#pragma once
// The macro editor of the keyboard and mouse pages, built from
// "XML\CustomControlXML\MacroControl.xml": the device's macros in
// "macro_name_list" (text = name, user data = Guid, the list's order is the
// macro numbers), the actions of the selected macro in "macro_action_list"
// (one "macro_action" row each: name label, press/release or distance
// label, "macro_delay" edit; the row's user data is the event as JSON), and
// every operation on macros and actions.
//
// Names, adding, deleting, importing and renaming write "macro.config" at
// once; action changes stay in the list until SaveMacro (the save button,
// leaving a delay edit, the end of a recording, every insert). Selecting
// another macro or CancelEdit drops unsaved actions.
//
// What the page does around it (the key panel's macro combo, renumbering
// macro keys, confirmations) is devices/MacroEditorBinding.
//
// Recording: see macros/IMacroRecorder.h for the seam a key and button
// capture plugs into.

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/CHorizontalLayoutUI.h"

namespace ostrel {

class CEditUI;
class CListUI;
class CListContainerElementUI;
class IMacroRecorder;

class CMacroControlUI : public CHorizontalLayoutUI {
 public:
  static constexpr const char* kClassName = "CMacroControlUI";
  static constexpr const char* kElementName = "MacroControl";
  static constexpr const char* kLayoutElementName = "MacroSetControlUI";
  static constexpr const char* kLayoutFile = "XML\\CustomControlXML\\MacroControl.xml";
  static constexpr const char* kMenuFile = "XML\\Menus\\macro_action_menu.xml";
  static constexpr const char* kNameListName = "macro_name_list";
  static constexpr const char* kActionListName = "macro_action_list";
  static constexpr const char* kActionName = "macro_action";
  static constexpr const char* kDelayEditName = "macro_delay";
  static constexpr const char* kUnavailableMessage = "macro_record_unavailable_text";
  static constexpr int kMaxMacros = 50;
  static constexpr int kMaxRecordedActions = 4000;
  static constexpr int kRowHeight = 30;
  static constexpr UINT kScrollTimerId = 4101;
  static constexpr UINT kScrollDelayMs = 50;

  // Recording delay modes.
  static constexpr int kDelayRecorded = 1;
  static constexpr int kDelayFixed = 2;
  static constexpr int kDelayNone = 3;

  CMacroControlUI();
  ~CMacroControlUI() override;

  const char* GetClass() const override { return kElementName; }
  void* GetInterface(const char* pstrName) override;
  // Builds the layout into the control when it has no children yet.
  void DoInit() override;
  void DoEvent(TEventUI& event) override;

  static CControlUI* CreateControl();
  static CControlUI* CreateLayout();

  // ---- Set-up by the page ----
  void SetFolder(const std::string& folder);
  const std::string& Folder() const { return folder_; }
  void LoadMacroList();
  // A message for the user (a language key): the page shows it.
  void SetMessageHandler(std::function<void(std::string_view key)> handler) { message_ = std::move(handler); }

  // ---- Macros ----
  void SelectMacro();
  // Selects macro `number` in the name list, as a click on its row does;
  // false when there is no such macro.
  bool SelectMacroAt(int number);
  // The new name, empty when nothing was added.
  std::string AddMacro();
  // The deleted macro's number, or -1.
  int DeleteMacro();
  struct Rename {
    std::string name;  // empty: not renamed
    int number = -1;   // -1: nothing to rename (no selection, empty name)
  };
  Rename RenameMacro();
  std::string ImportMacro(const std::string& source);
  // False when nothing was written (no selection, a macro never saved, a
  // file that could not be written).
  bool ExportMacro(const std::string& destination);
  void SaveMacro();
  void CancelEdit();

  // ---- Actions ----
  enum class Move { kUp, kDown, kTop, kBottom };
  void MoveAction(Move move);
  void DeleteAction();
  void DeleteAllActions();
  // Menu items "left_down" ... "back_click": true when `item` is one.
  bool InsertMouseItem(std::string_view item);
  // The four movement inserts: 0 left, 1 right, 2 up, 3 down.
  void InsertMovement(int direction);
  // Opens the action menu at `screenPoint` (an action row was activated).
  void OpenActionMenu(POINT screenPoint);
  // A menu item of the action menu; true when it was one of ours.
  bool OnMenuItem(std::string_view item);

  // ---- Recording ----
  void SetRecorder(IMacroRecorder* recorder) { recorder_ = recorder; }
  static void SetDefaultRecorder(IMacroRecorder* recorder);
  // The clock of the recorded delays (tests drive it); GetTickCount by default.
  void SetTickSource(std::function<std::uint32_t()> ticks) { ticks_ = std::move(ticks); }
  // `delayMode` 1, 2, 3; `hookMode` as IMacroRecorder. False when nothing
  // could record (the message was shown).
  bool StartRecording(int delayMode, int hookMode);
  void StopRecording();
  bool IsRecording() const { return recording_; }
  int HookMode() const { return hookMode_; }
  // A captured event for modes 4 (end), 8 (before the selection), 16
  // (after it).
  void AddRecordedAction(const Json::Value& event, int hookMode);
  // Mode 32: the selected action takes the event's "Type" and "Button".
  void ReplaceSelectedAction(const Json::Value& event);
  int FixedDelay() const { return fixedDelay_; }

  // ---- What the editor shows ----
  int MacroCount() const;
  int SelectedMacro() const;
  std::vector<std::string> MacroNames() const;
  int ActionCount() const;
  int SelectedAction() const;
  // The row's event with the delay its edit shows.
  Json::Value ActionEvent(int index) const;
  std::string ActionDelayText(int index) const;
  std::string ActionNameText(int index) const;
  std::string ActionStateText(int index) const;
  CListUI* NameList() const;
  CListUI* ActionList() const;
  CControlUI* FindInPanel(const char* name) const;

 private:
  CEditUI* Edit(const char* name) const;
  CListContainerElementUI* MakeAction(const Json::Value& event, unsigned delay) const;
  static void SetActionDelay(CControlUI* row, unsigned delay);
  static Json::Value RowEvent(const CControlUI* row);
  std::string SelectedGuid() const;
  void EnableMacroControls(bool enable);
  void SetRecordingControls(bool recording);
  int InsertAfterSelection(const Json::Value& event);
  unsigned ReadFixedDelay();
  void ShowMessage(std::string_view key) const;
  Json::Value ReadList() const;
  bool WriteList(const Json::Value& list) const;
  bool NameTaken(const std::string& name) const;
  // A new macro at the end of the list: its file (from `contents`, when
  // given), its entry in the list file, its row, chosen. The name; empty
  // when the file or the list file could not be written.
  std::string AppendMacro(const std::string& name, const std::optional<std::string>& contents);
  int ParseDistance(const char* editName) const;

  std::string folder_;
  int delayMode_ = kDelayRecorded;
  bool delayAfter_ = false;
  int fixedDelay_ = 50;
  std::uint32_t lastTick_ = 0;
  bool recording_ = false;
  int hookMode_ = 0;
  std::vector<std::string> macroNames_;
  IMacroRecorder* recorder_ = nullptr;
  std::function<std::uint32_t()> ticks_;
  std::function<void(std::string_view)> message_;
};

void RegisterMacroControl();

}  // namespace ostrel
