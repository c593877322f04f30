#pragma once
// Finished message texts made from language texts, such as "message_text_16"
// ("... (code %d)") with the device's result.

#include "platform/ui/CDuiString.h"

namespace ostrel {

class MessageTexts {
 public:
  // The language text of `key` with `value` where it says "%d"
  // (NumberInText: never a printf format).
  static CDuiString FormatNumber(const char* key, int value);
};

}  // namespace ostrel
