#pragma once
// Turns the hook's captured events into the macro events of a recording:
// a key becomes "Type" 10 with its HID usage or 9 with its modifier bit, a
// mouse button "Type" 1 with its button bit. A key repeating while held is
// one press; a mouse event equal to the last one is dropped; a left press
// or release on the stop button is the click that ends the recording, not
// an action. Each hook mode keeps its own memory of the last key and mouse
// event, as separate handlers would.

#include <json/value.h>

#include <array>
#include <cstdint>
#include <optional>

#include "platform/input/KeyboardHookRecord.h"
#include "platform/input/MouseHookRecord.h"
#include "platform/ui/UIDefs.h"

namespace ostrel {

class MacroRecorder {
 public:
  // A recording starts: what the handlers remember of the last one goes.
  void Start();

  // Events of hook modes 4, 8, 16 and 32 (other modes are not recording);
  // nothing when the event does not become an action. "Delay" is 0: the
  // editor gives the delays.
  std::optional<Json::Value> OnKeyboard(int hookMode, UINT message, const KeyboardHookRecord& record);
  // `stopButton`: the stop button's rectangle in screen coordinates.
  std::optional<Json::Value> OnMouse(int hookMode, UINT message, const MouseHookRecord& record,
                                     const RECT& stopButton);

  // The event of a key (nothing for a key without a usage or a modifier
  // bit) and of a mouse-button message (nothing for other messages).
  static std::optional<Json::Value> KeyEvent(const KeyboardHookRecord& record, bool press);
  static std::optional<Json::Value> MouseEvent(UINT message, const MouseHookRecord& record);

 private:
  struct HandlerMemory {
    bool keyDown = false;
    std::uint32_t scanCode = 0;
    bool extended = false;
    UINT lastMouse = 0;
    std::uint16_t lastExtraButton = 0;
  };
  static int HandlerOf(int hookMode);

  std::array<HandlerMemory, 4> memory_{};
};

}  // namespace ostrel
