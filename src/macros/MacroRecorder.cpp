/*
 * Filters raw hook records into macro events. OnKeyboard and OnMouse map the hook mode to one of
 * four memory slots and use that slot to drop repeats and duplicates. They then call the stateless
 * KeyEvent or MouseEvent, which look the record up in the key table or the mouse message table.
 * Start clears all four slots. Without it, a key still held or the last mouse message of the
 * previous recording can swallow the first event of the next one.
 */
#include "macros/MacroRecorder.h"

#include <string>

#include "devices/KeyTables.h"
#include "macros/HookMessages.h"
#include "macros/MacroEvent.h"

namespace ostrel {

namespace {

// An extraButton of 0 matches any mouseData. Otherwise the row needs that side button.
struct MouseEventRow {
  UINT down;
  UINT up;
  std::uint16_t extraButton;
  int button;
};

// Mouse button events of recording: "Type" 1 with the button bit.
constexpr MouseEventRow kMouseEvents[] = {
    {WM_LBUTTONDOWN, WM_LBUTTONUP, 0, 0x01},
    {WM_RBUTTONDOWN, WM_RBUTTONUP, 0, 0x02},
    {WM_MBUTTONDOWN, WM_MBUTTONUP, 0, 0x04},
    {WM_XBUTTONDOWN, WM_XBUTTONUP, XBUTTON2, 0x10},
    {WM_XBUTTONDOWN, WM_XBUTTONUP, XBUTTON1, 0x08},
};


// For side-button messages the high word of mouseData names the button.
std::uint16_t ExtraButtonOf(const MouseHookRecord& record) {
  return static_cast<std::uint16_t>(record.mouseData >> 16);
}

}  // namespace

void MacroRecorder::Start() { memory_ = {}; }

std::optional<Json::Value> MacroRecorder::KeyEvent(const KeyboardHookRecord& record, bool press) {
  // The extended bit is part of the lookup, so keys sharing a scan code map to different rows.
  const int row = FindScanCodeRow(record.scanCode, (record.flags & LLKHF_EXTENDED) != 0);
  if (row < 0) return std::nullopt;
  const KeyAction& action = KeyTable[static_cast<std::size_t>(row)].action;
  // When a row has both a usage and a modifier bit, the usage wins.
  if (action.p2 != 0) return MacroEvent::Make(macro_type::kKey, action.p2, press, 0);
  if (action.p1 != 0) return MacroEvent::Make(macro_type::kModifier, action.p1, press, 0);
  return std::nullopt;
}

std::optional<Json::Value> MacroRecorder::MouseEvent(UINT message, const MouseHookRecord& record) {
  for (const MouseEventRow& row : kMouseEvents) {
    if (message != row.down && message != row.up) continue;
    // Example: WM_XBUTTONDOWN with XBUTTON1 in the high word skips the XBUTTON2 row and becomes a
    // press of bit 0x08.
    if (row.extraButton != 0 && row.extraButton != ExtraButtonOf(record)) continue;
    return MacroEvent::Make(macro_type::kMouseButton, row.button, message == row.down, 0);
  }
  return std::nullopt;
}

// Each recording mode gets its own slot index. Any other mode gives -1, and its events are
// ignored.
int MacroRecorder::HandlerOf(int hookMode) {
  switch (hookMode) {
    case hook_mode::kMacroAppend:
      return 0;
    case hook_mode::kMacroBefore:
      return 1;
    case hook_mode::kMacroAfter:
      return 2;
    case hook_mode::kMacroReplace:
      return 3;
    default:
      return -1;
  }
}

std::optional<Json::Value> MacroRecorder::OnKeyboard(int hookMode, UINT message, const KeyboardHookRecord& record) {
  const int handler = HandlerOf(hookMode);
  if (handler < 0) return std::nullopt;
  HandlerMemory& memory = memory_[static_cast<std::size_t>(handler)];
  // WM_SYSKEYDOWN counts as a press too, such as a key pressed while Alt is held.
  const bool press = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const bool extended = (record.flags & LLKHF_EXTENDED) != 0;
  // A press is a repeat only while the remembered key is down and has the same scan code and
  // extended bit.
  const bool sameKey = memory.keyDown && memory.scanCode == record.scanCode && memory.extended == extended;
  if (press) {
    if (sameKey) return std::nullopt;  // the key repeating while held
    memory.keyDown = true;
    memory.scanCode = record.scanCode;
    memory.extended = extended;
  } else if (sameKey) {
    memory.keyDown = false;
  }
  // The memory is updated even when KeyEvent then finds no row for the key.
  return KeyEvent(record, press);
}

std::optional<Json::Value> MacroRecorder::OnMouse(int hookMode, UINT message, const MouseHookRecord& record,
                                                  const RECT& stopButton) {
  const int handler = HandlerOf(hookMode);
  if (handler < 0) return std::nullopt;
  std::optional<Json::Value> event = MouseEvent(message, record);
  if (!event) return std::nullopt;  // movement, wheel
  HandlerMemory& memory = memory_[static_cast<std::size_t>(handler)];
  // The side buttons share their messages: the button tells them apart.
  const std::uint16_t extra = (message == WM_XBUTTONDOWN || message == WM_XBUTTONUP) ? ExtraButtonOf(record) : 0;
  // Two WM_LBUTTONDOWN messages in a row without an up between them give one action.
  if (message == memory.lastMouse && extra == memory.lastExtraButton) return std::nullopt;
  // This returns before the memory update, so a click on the stop button never counts as the last
  // mouse event.
  if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) && PtInRect(stopButton, POINT{record.x, record.y}))
    return std::nullopt;
  memory.lastMouse = message;
  memory.lastExtraButton = extra;
  return event;
}

}  // namespace ostrel
