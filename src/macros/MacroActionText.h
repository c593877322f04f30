#pragma once
// What an action row of the macro editor shows for an event: the language
// key of its name, whether it is a keyboard or a mouse action (the row's
// label style), and its second label (press or release, or the distance of
// a movement).
//
// Names: a key (type 10) is the first key-table row from row 8 on with that
// usage and no modifier; a modifier (type 9) the row among rows 0-7 with
// that bit; a mouse button (type 1) the mouse row with that bit; a movement
// (types 4, 5) the movement row of its direction. Types 2 and 3 are mouse
// actions without a name.

#include <json/value.h>

#include <string>
#include <string_view>

namespace ostrel {

// One row of the recording table: the event of a mouse button or movement
// and its name.
struct MacroMouseRow {
  int type;
  int button;  // button bit; 0 for movements (the distance is the button)
  bool down;
  std::string_view nameKey;
};

class MacroActionText {
 public:
  struct Shown {
    std::string_view nameKey;  // empty: no name
    bool keyboard = false;     // keyboard style, else mouse style
    bool movement = false;     // the second label shows the distance
  };
  static Shown Describe(const Json::Value& event);

  // The mouse button rows (press and release of left, right, middle,
  // forward, back) and the four movement rows.
  static const MacroMouseRow* FindButton(int button, bool down);
  static const MacroMouseRow* FindMovement(int type, bool down);

  static constexpr std::string_view kLabelKeyboardStyle = "macro_label_keyboard_style";
  static constexpr std::string_view kLabelMouseStyle = "macro_label_mouse_style";
  static constexpr std::string_view kLabelDownStyle = "macro_label_down_style";
  static constexpr std::string_view kLabelUpStyle = "macro_label_up_style";
  static constexpr std::string_view kLabelTextStyle = "macro_label_text_style";
};

}  // namespace ostrel
