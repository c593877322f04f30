#pragma once
// The hook's modes and the registered messages captured events are sent
// as. A mode is one bit; it picks the message of every keyboard event and,
// for the recording modes, of every mouse-button event. Registering the
// same name anywhere in the process gives the same number.

#include <array>
#include <string_view>

#include "platform/ui/UIDefs.h"

namespace ostrel {

namespace hook_mode {
inline constexpr int kSingleKey = 1;        // key capture of the key panel
inline constexpr int kHitKey = 2;
inline constexpr int kMacroAppend = 4;      // recording: appended at the end
inline constexpr int kMacroBefore = 8;      // recording: before the selected action
inline constexpr int kMacroAfter = 16;      // recording: after the selected action
inline constexpr int kMacroReplace = 32;    // the key of the selected action
inline constexpr int kMouseSingleKey = 256;
inline constexpr int kMouseHitKey = 512;
inline constexpr int kMouseMacro = 1024;
}  // namespace hook_mode

struct HookModeRow {
  int mode;
  std::string_view keyboardMessage;
  std::string_view mouseMessage;  // empty: mouse buttons are not sent in this mode
};

inline constexpr std::array<HookModeRow, 9> HookModeTable = {{
    {hook_mode::kSingleKey, "WM_HOOK_KEY_SINGLEKEY_MSG", ""},
    {hook_mode::kHitKey, "WM_HOOK_KEY_HITKEY_MSG", ""},
    {hook_mode::kMacroAppend, "WM_HOOK_KEY_KBMACRO_MSG", "WM_HOOK_KEY_MSMACRO_MSG"},
    {hook_mode::kMacroBefore, "WM_HOOK_KEY_KBMACROPREVIOUS_MSG", "WM_HOOK_KEY_MSMACROPREVIOUS_MSG"},
    {hook_mode::kMacroAfter, "WM_HOOK_KEY_KBMACROLATER_MSG", "WM_HOOK_KEY_MSMACROLATER_MSG"},
    {hook_mode::kMacroReplace, "WM_HOOK_KEY_KBMACROSINGLE_MSG", "WM_HOOK_KEY_MSMACROSINGLE_MSG"},
    {hook_mode::kMouseSingleKey, "WM_HOOK_MOU_SINGLEKEY_MSG", ""},
    {hook_mode::kMouseHitKey, "WM_HOOK_MOU_HITKEY_MSG", ""},
    {hook_mode::kMouseMacro, "WM_HOOK_MOU_KBMACRO_MSG", ""},
}};

// Registered as well, for the modules that share the names; nothing here
// sends or handles them.
inline constexpr std::array<std::string_view, 6> UnusedHookMessageNames = {
    "WM_HOOK_MOU_MSMACRO_MSG",     "UWM_MOUSELBUTTONDOWN_USER_MSG", "UWM_MOUSELBUTTONUP_USER_MSG",
    "UWM_MOUSERBUTTONDOWN_USER_MSG", "UWM_MOUSERBUTTONUP_USER_MSG",   "UWM_MOUSEMOVE_USER_MSG",
};

class HookMessages {
 public:
  // Registers every name of the tables; the numbers are the same on each call.
  static void Register();
  // The message of a mode's keyboard or mouse events; 0 for a mode that
  // sends none.
  static UINT KeyboardMessage(int mode);
  static UINT MouseMessage(int mode);
  // The mode whose keyboard or mouse message this is; 0 when none.
  static int ModeOfKeyboardMessage(UINT message);
  static int ModeOfMouseMessage(UINT message);
};

}  // namespace ostrel
