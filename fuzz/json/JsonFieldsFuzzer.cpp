// Any text through the parser, then every typed accessor on every value of
// the document: nothing may throw, and what a typed read gives must be in
// the range of its type and agree with the optional form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/json/JsonFields.h"
#include "platform/json/JsonText.h"

namespace {

using ostrel::JsonFields;

template <class T>
void Check(const Json::Value& value) {
  const std::optional<T> got = JsonFields::Get<T>(value);
  if (JsonFields::Read<T>(value) != got.value_or(T{})) std::abort();
}

void Visit(const Json::Value& value, int depth) {
  Check<bool>(value);
  Check<std::int8_t>(value);
  Check<std::uint8_t>(value);
  Check<std::uint16_t>(value);
  Check<std::int32_t>(value);
  Check<std::uint32_t>(value);
  Check<std::int64_t>(value);
  Check<std::uint64_t>(value);
  Check<double>(value);
  Check<std::string>(value);
  // A string that reads as an integer, or a number as a string, is a fault.
  if (value.isString() && JsonFields::Get<int>(value)) std::abort();
  if (!value.isString() && JsonFields::Get<std::string>(value)) std::abort();
  // Keys asked of anything and indexes asked past anything.
  JsonFields::Member(value, "a");
  JsonFields::Element(value, 0);
  JsonFields::Element(value, 0xFFFFFFFFu);
  const Json::ArrayIndex count = JsonFields::Count(value, 64);
  for (Json::ArrayIndex i = 0; i < count; ++i) Visit(JsonFields::Element(value, i), depth + 1);
  if (value.isObject() && depth < 64)
    for (const std::string& name : value.getMemberNames()) Visit(JsonFields::Member(value, name.c_str()), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto comments : {ostrel::JsonText::Comments::kDrop, ostrel::JsonText::Comments::kKeep}) {
    std::string error;
    const Json::Value root = ostrel::JsonText::Parse(text, comments, &error);
    if (!error.empty() && !root.isNull()) std::abort();  // a failure is null, whatever the text
    Visit(root, 0);
  }
  return 0;
}
