#pragma once
// What the macro editor does with each captured key and mouse-button event
// while recording: the event becomes an action, placed by the hook mode
// (appended, before or after the selected action, or replacing the selected
// action's key), with its delay by the delay mode. The delay of a pause
// belongs to the action before it, so the last action keeps 0 (or the
// fixed delay) until something follows.

#include <json/value.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "macros/IMacroActionList.h"
#include "macros/MacroEvent.h"
#include "platform/input/KeyboardHookRecord.h"
#include "platform/input/MouseHookRecord.h"
#include "platform/ui/UIDefs.h"

namespace ostrel {

class MacroRecorder {
 public:
  enum DelayMode {
    kRecordedDelay = 1,  // the real time between events
    kFixedDelay = 2,     // the fixed delay for every action
    kNoDelay = 3,        // 0
  };

  static constexpr int kMaxRecordedActions = 4000;
  // The editor's timer that scrolls the list after an action was added.
  static constexpr UINT_PTR kScrollTimer = 4101;
  static constexpr UINT kScrollDelayMs = 50;

  // Milliseconds of a clock that runs on (wrapping at 2^32).
  using Clock = std::function<std::uint32_t()>;

  explicit MacroRecorder(Clock clock);

  // The fixed delay as typed: an unsigned decimal, larger values cut to
  // 65535; text without digits keeps the last value. Returns the value in
  // use, which the field shows again.
  unsigned ReadFixedDelay(std::string_view text);
  unsigned FixedDelay() const { return fixedDelay_; }

  // A recording starts: delay mode 1, 2 or 3 from now on.
  void Start(int delayMode);
  int DelayModeInUse() const { return delayMode_; }

  // A captured event of hook mode 4, 8, 16 or 32 (other modes are not
  // recording). True when the list changed.
  bool OnKeyboard(IMacroActionList& list, int hookMode, UINT message, const KeyboardHookRecord& record);
  // `stopButton`: the stop button's screen rectangle; a left press or
  // release in it is the click that ends the recording, not an action.
  bool OnMouse(IMacroActionList& list, int hookMode, UINT message, const MouseHookRecord& record,
               const RECT& stopButton);

  // The event of a key (nothing for a key without a usage or a modifier
  // bit) and of a mouse-button message (nothing for other messages).
  static std::optional<Json::Value> KeyEvent(const KeyboardHookRecord& record, bool press);
  static std::optional<Json::Value> MouseEvent(UINT message, const MouseHookRecord& record);

 private:
  // Each placement keeps its own memory of the last key down and the last
  // mouse event, as separate handlers would.
  struct HandlerMemory {
    bool keyDown = false;
    std::uint32_t scanCode = 0;
    bool extended = false;
    UINT lastMouse = 0;
    std::uint16_t lastExtraButton = 0;
  };
  static int HandlerOf(int hookMode);
  bool Place(IMacroActionList& list, int hookMode, Json::Value event);

  Clock clock_;
  int delayMode_ = kRecordedDelay;
  bool delayAfter_ = false;
  unsigned fixedDelay_ = MacroEvent::kDefaultFixedDelay;
  std::uint32_t lastTick_ = 0;
  std::array<HandlerMemory, 4> memory_{};
};

}  // namespace ostrel
