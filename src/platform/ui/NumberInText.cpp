/*
 * Builds the message in one pass over the text, copying each character and expanding only "%%" and
 * the first "%d".
 */
#include "platform/ui/NumberInText.h"

namespace ostrel {

std::string NumberInText(std::string_view text, int number) {
  std::string out;
  bool substituted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone "%" at the end fails this bounds test and is copied. With 7, "%d%d" gives "7%d".
    if (text[i] == '%' && i + 1 < text.size()) {
      if (text[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (text[i + 1] == 'd' && !substituted) {
        out += std::to_string(number);
        substituted = true;
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  if (!substituted) out += " " + std::to_string(number);
  return out;
}

}  // namespace ostrel
