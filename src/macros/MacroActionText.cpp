/*
 * Works out what an action row shows for a macro event: the language key of its name, and whether
 * the row is styled as keyboard, mouse or movement. Describe reads the event's type, button and
 * direction through MacroEvent. Keys and modifiers are then named from the shared key table, and
 * buttons and movements from the local mouse table. FindButton and FindMovement scan that local
 * table in order and return the first matching row, or null.
 */
#include "macros/MacroActionText.h"

#include <array>

#include "devices/KeyTables.h"
#include "macros/MacroEvent.h"

namespace ostrel {
namespace {

// Each button has a press row and a release row with the same name. Movement rows carry button 0
// and tell their direction only by `down`, so a movement's name never depends on its distance.
constexpr std::array<MacroMouseRow, 14> kMouseRows = {{
    {macro_type::kMouseButton, 0x01, true, "mouse_key_left"},
    {macro_type::kMouseButton, 0x01, false, "mouse_key_left"},
    {macro_type::kMouseButton, 0x02, true, "mouse_key_right"},
    {macro_type::kMouseButton, 0x02, false, "mouse_key_right"},
    {macro_type::kMouseButton, 0x04, true, "mouse_key_middle"},
    {macro_type::kMouseButton, 0x04, false, "mouse_key_middle"},
    {macro_type::kMouseButton, 0x10, true, "mouse_key_forward"},
    {macro_type::kMouseButton, 0x10, false, "mouse_key_forward"},
    {macro_type::kMouseButton, 0x08, true, "mouse_key_back"},
    {macro_type::kMouseButton, 0x08, false, "mouse_key_back"},
    {macro_type::kMoveHorizontal, 0, true, "mouse_move_to_left_text"},
    {macro_type::kMoveHorizontal, 0, false, "mouse_move_to_right_text"},
    {macro_type::kMoveVertical, 0, true, "mouse_move_to_up_text"},
    {macro_type::kMoveVertical, 0, false, "mouse_move_to_down_text"},
}};

}  // namespace

const MacroMouseRow* MacroActionText::FindButton(int button, bool down) {
  for (const MacroMouseRow& row : kMouseRows)
    if (row.type == macro_type::kMouseButton && row.button == button && row.down == down) return &row;
  return nullptr;
}

const MacroMouseRow* MacroActionText::FindMovement(int type, bool down) {
  for (const MacroMouseRow& row : kMouseRows)
    if (row.type == type && row.type != macro_type::kMouseButton && row.down == down) return &row;
  return nullptr;
}

MacroActionText::Shown MacroActionText::Describe(const Json::Value& event) {
  const int type = MacroEvent::Type(event);
  const int button = MacroEvent::Button(event);
  const bool down = MacroEvent::IsDown(event);
  Shown shown;
  switch (type) {
    case macro_type::kKey: {
      shown.keyboard = true;
      // The button is already 0..255 from MacroEvent::Button, so the byte cast loses nothing. A
      // usage of 0 stays unnamed even if a row matches it.
      const int row = FindKeyboardUsageRow(static_cast<std::uint8_t>(button), kKeyTableModifierRows);
      if (row >= 0 && button != 0) shown.nameKey = KeyTable[static_cast<std::size_t>(row)].nameKey;
      break;
    }
    case macro_type::kModifier:
      shown.keyboard = true;
      for (std::size_t i = 0; i < kKeyTableModifierRows; ++i)
        if (KeyTable[i].action.p1 == button && button != 0) shown.nameKey = KeyTable[i].nameKey;
      break;
    case macro_type::kMouseButton:
      // The first row with that bit: a combined bit has no name.
      if (const MacroMouseRow* row = FindButton(button, down)) shown.nameKey = row->nameKey;
      break;
    case macro_type::kMoveHorizontal:
    case macro_type::kMoveVertical:
      shown.movement = true;
      if (const MacroMouseRow* row = FindMovement(type, down)) shown.nameKey = row->nameKey;
      break;
    // Types 2, 3 and unknown types keep the defaults: mouse style and no name.
    default:
      break;
  }
  return shown;
}

}  // namespace ostrel
