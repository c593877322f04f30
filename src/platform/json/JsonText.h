#pragma once
// JSON text to a value, for every document that comes from outside the
// program. The library throws on some inputs (nesting deeper than its stack
// limit, among others); here every failure is a null value.

#include <json/json.h>

#include <string>
#include <string_view>

namespace ostrel {

class JsonText {
 public:
  enum class Comments { kDrop, kKeep };

  // The parsed document; null when `text` is empty, is not JSON, or makes
  // the library fail in any way. A UTF-8 byte order mark is skipped.
  // `error`, when given, receives the library's reason (empty on success).
  static Json::Value Parse(std::string_view text, Comments comments = Comments::kDrop,
                           std::string* error = nullptr);
};

}  // namespace ostrel
