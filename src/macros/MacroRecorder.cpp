#include "macros/MacroRecorder.h"

#include <string>

#include "devices/KeyTables.h"
#include "macros/HookMessages.h"
#include "macros/MacroEvent.h"

namespace ostrel {

namespace {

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


std::uint16_t ExtraButtonOf(const MouseHookRecord& record) {
  return static_cast<std::uint16_t>(record.mouseData >> 16);
}

}  // namespace

MacroRecorder::MacroRecorder(Clock clock) : clock_(std::move(clock)) {}

unsigned MacroRecorder::ReadFixedDelay(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i == text.size() || text[i] < '0' || text[i] > '9') return fixedDelay_;
  unsigned long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > MacroEvent::kMaxDelay) value = MacroEvent::kMaxDelay + 1;  // no overflow however long
  }
  fixedDelay_ = value > MacroEvent::kMaxDelay ? MacroEvent::kMaxDelay : static_cast<unsigned>(value);
  return fixedDelay_;
}

void MacroRecorder::Start(int delayMode) {
  delayMode_ = (delayMode == kFixedDelay || delayMode == kNoDelay) ? delayMode : kRecordedDelay;
  delayAfter_ = false;
  lastTick_ = clock_();
  memory_ = {};
}

std::optional<Json::Value> MacroRecorder::KeyEvent(const KeyboardHookRecord& record, bool press) {
  const int row = FindScanCodeRow(record.scanCode, (record.flags & LLKHF_EXTENDED) != 0);
  if (row < 0) return std::nullopt;
  const KeyAction& action = KeyTable[static_cast<std::size_t>(row)].action;
  if (action.p2 != 0) return MacroEvent::Make(macro_type::kKey, action.p2, press, 0);
  if (action.p1 != 0) return MacroEvent::Make(macro_type::kModifier, action.p1, press, 0);
  return std::nullopt;
}

std::optional<Json::Value> MacroRecorder::MouseEvent(UINT message, const MouseHookRecord& record) {
  for (const MouseEventRow& row : kMouseEvents) {
    if (message != row.down && message != row.up) continue;
    if (row.extraButton != 0 && row.extraButton != ExtraButtonOf(record)) continue;
    return MacroEvent::Make(macro_type::kMouseButton, row.button, message == row.down, 0);
  }
  return std::nullopt;
}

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

bool MacroRecorder::OnKeyboard(IMacroActionList& list, int hookMode, UINT message,
                               const KeyboardHookRecord& record) {
  const int handler = HandlerOf(hookMode);
  if (handler < 0) return false;
  HandlerMemory& memory = memory_[static_cast<std::size_t>(handler)];
  const bool press = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const bool extended = (record.flags & LLKHF_EXTENDED) != 0;
  const bool sameKey = memory.keyDown && memory.scanCode == record.scanCode && memory.extended == extended;
  if (press) {
    if (sameKey) return false;  // the key repeating while held
    memory.keyDown = true;
    memory.scanCode = record.scanCode;
    memory.extended = extended;
  } else if (sameKey) {
    memory.keyDown = false;
  }
  std::optional<Json::Value> event = KeyEvent(record, press);
  if (!event) return false;
  return Place(list, hookMode, std::move(*event));
}

bool MacroRecorder::OnMouse(IMacroActionList& list, int hookMode, UINT message, const MouseHookRecord& record,
                            const RECT& stopButton) {
  const int handler = HandlerOf(hookMode);
  if (handler < 0) return false;
  std::optional<Json::Value> event = MouseEvent(message, record);
  if (!event) return false;  // movement, wheel
  HandlerMemory& memory = memory_[static_cast<std::size_t>(handler)];
  // The side buttons share their messages: the button tells them apart.
  const std::uint16_t extra = (message == WM_XBUTTONDOWN || message == WM_XBUTTONUP) ? ExtraButtonOf(record) : 0;
  if (message == memory.lastMouse && extra == memory.lastExtraButton) return false;
  if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) && PtInRect(stopButton, POINT{record.x, record.y}))
    return false;
  memory.lastMouse = message;
  memory.lastExtraButton = extra;
  return Place(list, hookMode, std::move(*event));
}

bool MacroRecorder::Place(IMacroActionList& list, int hookMode, Json::Value event) {
  const int selected = list.GetSelectedAction();
  if (hookMode == hook_mode::kMacroReplace) {
    if (selected < 0) return false;
    Json::Value kept = list.GetActionEvent(selected);
    kept["Type"] = event["Type"];
    kept["Button"] = event["Button"];
    list.ReplaceAction(selected, kept);
    return true;
  }
  const int count = list.GetActionCount();
  if (count >= kMaxRecordedActions) return false;
  int index = count;
  if (hookMode == hook_mode::kMacroBefore || hookMode == hook_mode::kMacroAfter) {
    if (selected < 0) return false;
    index = hookMode == hook_mode::kMacroBefore ? selected : selected + 1;
  }

  unsigned delay = 0;  // of the pause before this event
  if (delayMode_ == kRecordedDelay) {
    const std::uint32_t now = clock_();
    const std::uint32_t elapsed = now - lastTick_;
    delay = elapsed > MacroEvent::kMaxDelay - 1 ? MacroEvent::kMaxDelay : elapsed;
    lastTick_ = now;
  } else if (delayMode_ == kFixedDelay) {
    delay = fixedDelay_;
  }
  event["Delay"] = std::to_string(delayMode_ == kFixedDelay ? fixedDelay_ : 0);
  list.InsertAction(index, event);
  if (delayAfter_ && index > 0) list.SetActionDelay(index - 1, delay);
  delayAfter_ = true;
  // Before: the selection stays on the action it was on, so the next
  // events go in front of it too.
  list.SelectAction(hookMode == hook_mode::kMacroBefore ? index + 1 : index);
  list.ScrollToLastLater();
  return true;
}

}  // namespace ostrel
