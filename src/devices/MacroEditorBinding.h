#pragma once
// The keyboard and mouse pages' side of the macro editor: the notifications
// of its controls, and what the window does around the editor's operations
// so that the key panel's macro combo, the keys and the device stay in step
// with the macro list:
//
// - delete: "message_text_4" (yes/no); if a key plays the macro,
//   "message_text_2" (yes/no); then keys playing it get their default back,
//   keys playing a later macro play the one number lower, the key list is
//   stored, the macro goes, the combo loses it, and if keys changed the key
//   texts are refreshed and the page saves to the device (macros and keys);
// - add and import: the combo gains the name; rename: the combo renames it
//   ("message_text_5" when the name is in use) and the key texts follow.

#include <functional>
#include <string>
#include <vector>

#include "profiles/KeyEntry.h"

namespace ostrel {

class CKeySetControlUI;
class CMacroControlUI;
class IDeviceProfileHost;
struct TNotifyUI;

class MacroEditorBinding {
 public:
  struct Page {
    std::function<std::vector<KeyEntry>()> keys;
    // The changed list: into the page's list and profile, file saved.
    std::function<void(std::vector<KeyEntry>)> storeKeys;
    std::function<CKeySetControlUI*()> keyPanel;
    std::function<void()> reloadNames;      // the page reads the macro names again
    std::function<void()> refreshKeyTexts;  // key buttons and key list
    std::function<void()> saveToDevice;     // as the key panel's download button
    // Message boxes ("message_text_N" keys) and the file dialogs.
    std::function<IDeviceProfileHost*()> host;
  };

  // The editor found in the page's layout (null: nothing is bound).
  void Bind(CMacroControlUI* editor, const std::string& folder, Page page);
  CMacroControlUI* Editor() const { return editor_; }

  // A notification routed to the page; true when it was the editor's.
  bool HandleNotify(TNotifyUI& msg);

  // The window's sequences.
  void AddMacro();
  void DeleteMacro();
  void RenameMacro();
  void ImportMacro();
  void ExportMacro();

  // The same sequences for a script: the macro named by its number, the
  // file given instead of asked for, the call itself taken as the user's
  // yes to the questions.
  // The new macro's name; empty when none was added.
  std::string ImportMacroFrom(const std::string& path);
  bool ExportMacroTo(int number, const std::string& path);
  bool DeleteMacroAt(int number);

  // Whether a macro key plays macro `number`.
  static bool PlaysMacro(const std::vector<KeyEntry>& keys, int number);
  // Macro `deleted` is gone: its keys get their default, later macro keys
  // count one lower. True when a key changed.
  static bool RenumberAfterDelete(std::vector<KeyEntry>& keys, int deleted);

  // The notification type of an action menu item the window hands on
  // (sVirtualWnd is the item's name).
  static constexpr const char* kMenuNotify = "macromenu";

 private:
  bool Ask(const char* messageKey) const;
  // Delete's work once the user agreed: keys, macro, combo, device.
  bool DeleteSelected();
  void Tell(const char* messageKey) const;

  CMacroControlUI* editor_ = nullptr;
  Page page_;
};

}  // namespace ostrel
