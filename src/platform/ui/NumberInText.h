#pragma once
// A language text that names where a number goes ("... (code %d)"). The
// text is never used as a printf format: a translation with a stray
// conversion ("%s", "%n", "% d") must not read past the arguments.

#include <string>
#include <string_view>

namespace ostrel {

// `text` with its first "%d" replaced by `number` and "%%" shown as "%";
// any other "%" stays as it is. A text without "%d" gets the number after
// a space, so the user still sees it.
std::string NumberInText(std::string_view text, int number);

}  // namespace ostrel
