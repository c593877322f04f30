#pragma once
// Turns mouse-button events of the X server (core button numbers) and of
// input devices (Linux BTN_ codes) into the mouse records the recording
// handlers take. Wheel steps and buttons without a mouse message are left
// out.

#include <cstdint>
#include <optional>

#include "platform/input/MouseHookRecord.h"

namespace ostrel {

struct MouseButtonRow {
  std::uint16_t xButton;    // core protocol button number; 0 when none
  std::uint16_t inputCode;  // Linux BTN_ code
  std::uint32_t downMessage;
  std::uint32_t upMessage;
  std::uint16_t extraButton;  // XBUTTON1/XBUTTON2, else 0
};

class MouseRecordMapper {
 public:
  static const MouseButtonRow* FindXButton(std::uint32_t button);
  static const MouseButtonRow* FindInputCode(std::uint32_t inputCode);

  static std::optional<MouseHookEvent> FromXButton(std::uint32_t button, bool pressed, int x, int y,
                                                   std::uint32_t time);
  // An input device gives no screen position: the record says so.
  static std::optional<MouseHookEvent> FromInputCode(std::uint32_t inputCode, bool pressed, std::uint32_t time);

  static MouseHookEvent Record(const MouseButtonRow& row, bool pressed, std::uint32_t time);
};

}  // namespace ostrel
