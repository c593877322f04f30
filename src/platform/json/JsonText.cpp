#include "platform/json/JsonText.h"

#include <exception>

namespace ostrel {

Json::Value JsonText::Parse(std::string_view text, Comments comments, std::string* error) {
  if (error) error->clear();
  // Editors on other systems like to start UTF-8 files with a byte order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text.empty()) {
    if (error) *error = "empty document";
    return Json::Value();
  }
  Json::Value root;
  try {
    Json::Reader reader(Json::Features::all());
    if (!reader.parse(text.data(), text.data() + text.size(), root, comments == Comments::kKeep)) {
      if (error) *error = reader.getFormattedErrorMessages();
      return Json::Value();
    }
  } catch (const std::exception& e) {
    // The reader throws on nesting deeper than its stack limit.
    if (error) *error = e.what();
    return Json::Value();
  } catch (...) {
    if (error) *error = "the JSON reader failed";
    return Json::Value();
  }
  return root;
}

}  // namespace ostrel
