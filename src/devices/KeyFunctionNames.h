#pragma once
// The functions a key can be given by name from a script: the texts the key
// buttons and the key list show for them (in the window's language), or
// their language keys. Only functions the key panel can build without
// further numbers are named: mouse buttons, DPI keys, media and system
// keys, gun presets, keyboard keys alone or with one left-hand modifier
// ("Ctrl+C"), the modifiers alone, the macros (played once) and "disabled".

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/KeyFunctionText.h"
#include "profiles/KeyAction.h"

namespace ostrel {

class KeyFunctionNames {
 public:
  struct Named {
    KeyAction action;
    std::string text;  // as the window shows it
  };
  // Every function the device type's key panel offers by name: "disabled",
  // the macros, then the panel's tables in its order (keyboard keys with a
  // modifier are not listed one by one). A text names the first that has it.
  static std::vector<Named> Offered(int deviceType, KeyPage page, std::span<const std::string> macroNames,
                                    const KeyFunctionText::Translator& translate);
  // The function a text names (letters in any case; "MODIFIER+KEY" for a
  // keyboard key with a left-hand modifier); nothing when it names none.
  static std::optional<KeyAction> Find(const std::string& text, int deviceType, KeyPage page,
                                       std::span<const std::string> macroNames,
                                       const KeyFunctionText::Translator& translate);

  // The function "disabled" stands for: the keyboard key without a key.
  static constexpr const char* kDisabled = "disabled";
};

}  // namespace ostrel
