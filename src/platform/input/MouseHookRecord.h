#pragma once
// One mouse-button event as the recording handlers take it: the mouse
// message (WM_LBUTTONDOWN ... WM_XBUTTONUP) and the extended mouse hook
// record, whatever the source (the X server or an input device).

#include <cstddef>
#include <cstdint>

#include "platform/ui/UIDefs.h"

namespace ostrel {

// The layout receivers read: the cursor position in screen coordinates in
// the first two fields and, at byte offset 20, the mouse data whose high
// word is the extra button (XBUTTON1 back, XBUTTON2 forward).
struct MouseHookRecord {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t window = 0;
  std::uint32_t hitTest = 0;
  std::uint32_t extraInfo = 0;
  std::uint32_t mouseData = 0;
  std::uint32_t time = 0;  // milliseconds, the source's clock
};
static_assert(offsetof(MouseHookRecord, mouseData) == 20);

struct MouseHookEvent {
  std::uint32_t message = WM_LBUTTONDOWN;
  MouseHookRecord record;
  // False when the source cannot tell where the cursor is (an input
  // device reports no screen position); the receiver then asks the window
  // system.
  bool positionKnown = true;

  constexpr std::uint16_t ExtraButton() const { return static_cast<std::uint16_t>(record.mouseData >> 16); }
};

}  // namespace ostrel
