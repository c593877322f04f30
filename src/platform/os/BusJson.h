#pragma once
// D-Bus message arguments as JSON values and back, for the scripting
// interface and its command-line client: both sides work with one generic
// value instead of a reader and a writer per method.
//
// Reading follows the message's own types: numbers and booleans become
// JSON numbers and booleans, strings and object paths strings, arrays
// arrays, dictionaries (a{..}) objects keyed by the key's text, variants
// their content, structs arrays. Writing follows a signature; a variant
// ("v") takes the type that fits the JSON value (see VariantSignature).

#include <json/value.h>

#include <string>

struct sd_bus_message;

namespace ostrel {

class BusJson {
 public:
  // Every argument left in `message`, in order, into the array `out`.
  // A negative errno when the message could not be read.
  static int ReadArguments(sd_bus_message* message, Json::Value* out);
  // One complete value (the next argument or container element); 0 at the
  // end of the current container, > 0 when one was read.
  static int ReadValue(sd_bus_message* message, Json::Value* out);
  // Appends `value` as the single complete type `signature` (for example
  // "s", "aa{sv}"). -EINVAL when the value does not fit the type.
  static int AppendValue(sd_bus_message* message, const std::string& signature, const Json::Value& value);
  // Appends the items of the array `values` as the types of `signature`
  // ("ss", "sa{sv}"), one complete type per item.
  static int AppendArguments(sd_bus_message* message, const std::string& signature, const Json::Value& values);
  // The type a variant carries for `value`: "b", "i" or "x", "u" or "t" for
  // numbers beyond int64, "d", "s", "a{sv}" for objects, "as", "ai", "aa{sv}"
  // or "av" for arrays (an empty array is "as").
  static std::string VariantSignature(const Json::Value& value);
  // The length of the first complete type of `signature` (0 when malformed).
  static std::size_t CompleteTypeLength(const std::string& signature, std::size_t from = 0);
};

}  // namespace ostrel
