/*
 * Maps hook modes to message numbers, obtained by registering the table's names with the window
 * system, and maps numbers back to modes. Nothing is cached: each lookup registers the name again,
 * which returns the same number.
 */
#include "macros/HookMessages.h"

#include <string>

#include "platform/ui/WindowApi.h"

namespace ostrel {

namespace {

UINT Registered(std::string_view name) {
  // Empty names give 0, the value for a mode with no mouse message.
  return name.empty() ? 0 : RegisterWindowMessage(std::string(name).c_str());
}

const HookModeRow* FindMode(int mode) {
  for (const HookModeRow& row : HookModeTable)
    if (row.mode == mode) return &row;
  return nullptr;
}

}  // namespace

void HookMessages::Register() {
  for (const HookModeRow& row : HookModeTable) {
    Registered(row.keyboardMessage);
    Registered(row.mouseMessage);
  }
  for (std::string_view name : UnusedHookMessageNames) Registered(name);
}

UINT HookMessages::KeyboardMessage(int mode) {
  const HookModeRow* row = FindMode(mode);
  return row ? Registered(row->keyboardMessage) : 0;
}

UINT HookMessages::MouseMessage(int mode) {
  const HookModeRow* row = FindMode(mode);
  return row ? Registered(row->mouseMessage) : 0;
}

int HookMessages::ModeOfKeyboardMessage(UINT message) {
  if (message == 0) return 0;
  for (const HookModeRow& row : HookModeTable)
    if (Registered(row.keyboardMessage) == message) return row.mode;
  return 0;
}

int HookMessages::ModeOfMouseMessage(UINT message) {
  // A message of 0 is refused first; otherwise it would match the 0 of a mode whose mouse name is
  // empty.
  if (message == 0) return 0;
  for (const HookModeRow& row : HookModeTable)
    if (Registered(row.mouseMessage) == message) return row.mode;
  return 0;
}

}  // namespace ostrel
