/*
 * Converts between sd-bus message arguments and JsonCpp values in both directions. Reading peeks
 * at the next type and recurses: basic values become JSON scalars, variants are unwrapped, arrays
 * and structs become JSON arrays, and arrays of dictionary entries become objects. Writing follows
 * a signature: AppendValue checks that it is exactly one complete type, opens a container for each
 * variant, struct or array, appends the content and closes it, while AppendArguments splits a
 * multi-type signature into single types. Returns follow sd-bus: negative errno on failure, 0 at a
 * container's end, positive after a value.
 */
#include "platform/os/BusJson.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace ostrel {
namespace {

// 'h' counts as basic so ReadBasic turns a file descriptor into its number, but AppendBasic has no
// case for it and answers -EINVAL.
bool IsBasic(char type) {
  switch (type) {
    case 'y': case 'b': case 'n': case 'q': case 'i': case 'u': case 'x': case 't':
    case 'd': case 's': case 'o': case 'g': case 'h':
      return true;
    default:
      return false;
  }
}

int ReadBasic(sd_bus_message* m, char type, Json::Value* out) {
  // Holds any basic type; sd_bus_message_read_basic writes the member matching type through the
  // one address. 'b' is an int, the size sd-bus uses for booleans.
  union {
    std::uint8_t y;
    int b;
    std::int16_t n;
    std::uint16_t q;
    std::int32_t i;
    std::uint32_t u;
    std::int64_t x;
    std::uint64_t t;
    double d;
    const char* s;
  } v{};
  int r = sd_bus_message_read_basic(m, type, &v);
  // 0 means the container holds no more values and is passed straight back.
  if (r <= 0) return r;
  switch (type) {
    case 'y': *out = Json::Value(static_cast<Json::UInt>(v.y)); break;
    case 'b': *out = Json::Value(v.b != 0); break;
    case 'n': *out = Json::Value(static_cast<Json::Int>(v.n)); break;
    case 'q': *out = Json::Value(static_cast<Json::UInt>(v.q)); break;
    case 'i': *out = Json::Value(static_cast<Json::Int>(v.i)); break;
    case 'h':
    case 'u': *out = Json::Value(static_cast<Json::UInt>(v.u)); break;
    case 'x': *out = Json::Value(static_cast<Json::Int64>(v.x)); break;
    case 't': *out = Json::Value(static_cast<Json::UInt64>(v.t)); break;
    case 'd': *out = Json::Value(v.d); break;
    // 's', 'o' and 'g' land here; the text points into the message and is copied into the JSON
    // value.
    default: *out = Json::Value(v.s ? v.s : ""); break;
  }
  return 1;
}

// A dictionary key as object member name.
std::string KeyText(const Json::Value& key) {
  // Unsigned is tried before signed, so only negatives reach the Int64 branch: -3 gives "-3".
  // Reals go through std::to_string, so 1.5 becomes "1.500000"; other types give an empty name,
  // and equal names overwrite each other in ReadValue.
  if (key.isString()) return key.asString();
  if (key.isBool()) return key.asBool() ? "true" : "false";
  if (key.isUInt64()) return std::to_string(key.asUInt64());
  if (key.isInt64()) return std::to_string(key.asInt64());
  if (key.isDouble()) return std::to_string(key.asDouble());
  return {};
}

int AppendBasic(sd_bus_message* m, char type, const Json::Value& value) {
  switch (type) {
    case 'b': {
      if (!value.isBool()) return -EINVAL;
      int b = value.asBool() ? 1 : 0;
      return sd_bus_message_append_basic(m, type, &b);
    }
    case 'y': case 'q': case 'u': {
      // Negatives fail isUInt; a value above the type's maximum is rejected too, e.g. 256 for 'y'
      // against 0xFF.
      if (!value.isIntegral() || !value.isUInt()) return -EINVAL;
      const Json::UInt u = value.asUInt();
      const Json::UInt limit = type == 'y' ? 0xFF : type == 'q' ? 0xFFFF : std::numeric_limits<std::uint32_t>::max();
      if (u > limit) return -EINVAL;
      if (type == 'y') {
        std::uint8_t y = static_cast<std::uint8_t>(u);
        return sd_bus_message_append_basic(m, type, &y);
      }
      if (type == 'q') {
        std::uint16_t q = static_cast<std::uint16_t>(u);
        return sd_bus_message_append_basic(m, type, &q);
      }
      std::uint32_t u32 = u;
      return sd_bus_message_append_basic(m, type, &u32);
    }
    case 'n': case 'i': {
      if (!value.isIntegral() || !value.isInt()) return -EINVAL;
      const Json::Int i = value.asInt();
      if (type == 'n') {
        // 'n' is checked against the int16 range, so 40000 or -40000 gives -EINVAL.
        if (i < -32768 || i > 32767) return -EINVAL;
        std::int16_t n = static_cast<std::int16_t>(i);
        return sd_bus_message_append_basic(m, type, &n);
      }
      std::int32_t i32 = i;
      return sd_bus_message_append_basic(m, type, &i32);
    }
    case 'x': {
      // isInt64 rejects unsigned values above the int64 maximum.
      if (!value.isIntegral() || !value.isInt64()) return -EINVAL;
      std::int64_t x = value.asInt64();
      return sd_bus_message_append_basic(m, type, &x);
    }
    case 't': {
      if (!value.isIntegral() || !value.isUInt64()) return -EINVAL;
      std::uint64_t t = value.asUInt64();
      return sd_bus_message_append_basic(m, type, &t);
    }
    case 'd': {
      // Any JSON number fits 'd'; integers are converted to double.
      if (!value.isNumeric()) return -EINVAL;
      double d = value.asDouble();
      return sd_bus_message_append_basic(m, type, &d);
    }
    case 's': case 'o': case 'g': {
      if (!value.isString()) return -EINVAL;
      const std::string s = value.asString();
      return sd_bus_message_append_basic(m, type, s.c_str());
    }
    default:
      return -EINVAL;
  }
}

// A dictionary key from an object member name, as the key type.
int AppendKey(sd_bus_message* m, char type, const std::string& name) {
  // A boolean key is true only for the exact text "true"; any other name, "1" included, becomes
  // false.
  if (type == 's' || type == 'o' || type == 'g') return AppendBasic(m, type, Json::Value(name));
  if (type == 'b') return AppendBasic(m, type, Json::Value(name == "true"));
  if (name.empty()) return -EINVAL;
  char* end = nullptr;
  errno = 0;
  // A leading '-' picks strtoll, anything else strtoull; errno catches overflow and a non-null
  // *end trailing text such as "12a". AppendBasic then checks the range, so "300" as a 'y' key
  // fails.
  if (name[0] == '-') {
    const long long n = std::strtoll(name.c_str(), &end, 10);
    if (errno || *end) return -EINVAL;
    return AppendBasic(m, type, Json::Value(static_cast<Json::Int64>(n)));
  }
  const unsigned long long n = std::strtoull(name.c_str(), &end, 10);
  if (errno || *end) return -EINVAL;
  return AppendBasic(m, type, Json::Value(static_cast<Json::UInt64>(n)));
}

}  // namespace

// A basic code or 'v' is 1, 'a' is 1 plus its element, a struct or dict entry spans to its closer.
// Example "a{sv}": the entry scans 's' and 'v', meets '}' at 4 and returns 4, so the whole type is
// 5.
std::size_t BusJson::CompleteTypeLength(const std::string& signature, std::size_t from) {
  if (from >= signature.size()) return 0;
  const char c = signature[from];
  if (IsBasic(c) || c == 'v') return 1;
  if (c == 'a') {
    const std::size_t inner = CompleteTypeLength(signature, from + 1);
    return inner ? inner + 1 : 0;
  }
  if (c == '(' || c == '{') {
    const char close = c == '(' ? ')' : '}';
    std::size_t at = from + 1;
    while (at < signature.size() && signature[at] != close) {
      const std::size_t n = CompleteTypeLength(signature, at);
      if (!n) return 0;
      at += n;
    }
    // An unclosed "(ss" runs off the end and an empty "()" has at == from + 1; both give 0.
    if (at >= signature.size() || at == from + 1) return 0;
    return at - from + 1;
  }
  return 0;
}

int BusJson::ReadValue(sd_bus_message* m, Json::Value* out) {
  char type = 0;
  const char* contents = nullptr;
  int r = sd_bus_message_peek_type(m, &type, &contents);
  if (r <= 0) return r;
  if (IsBasic(type)) return ReadBasic(m, type, out);
  if (type == SD_BUS_TYPE_VARIANT) {
    r = sd_bus_message_enter_container(m, type, contents);
    // Entering that yields 0 would be an empty container where a value was announced, so it
    // becomes -EBADMSG.
    if (r <= 0) return r < 0 ? r : -EBADMSG;
    r = ReadValue(m, out);
    if (r < 0) return r;
    r = sd_bus_message_exit_container(m);
    return r < 0 ? r : 1;
  }
  if (type == SD_BUS_TYPE_ARRAY && contents && contents[0] == '{') {
    r = sd_bus_message_enter_container(m, type, contents);
    if (r <= 0) return r < 0 ? r : -EBADMSG;
    // contents is the element signature with braces, e.g. "{sv}"; dropping the first and last
    // character leaves "sv" for entering each entry.
    const std::string entry(contents + 1, std::char_traits<char>::length(contents) - 2);
    *out = Json::Value(Json::objectValue);
    while ((r = sd_bus_message_enter_container(m, SD_BUS_TYPE_DICT_ENTRY, entry.c_str())) > 0) {
      Json::Value key, value;
      // Key and value must both be present; a 0 from either marks a malformed entry.
      if ((r = ReadValue(m, &key)) <= 0) return r < 0 ? r : -EBADMSG;
      if ((r = ReadValue(m, &value)) <= 0) return r < 0 ? r : -EBADMSG;
      (*out)[KeyText(key)] = value;
      if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    }
    if (r < 0) return r;
    r = sd_bus_message_exit_container(m);
    return r < 0 ? r : 1;
  }
  if (type == SD_BUS_TYPE_ARRAY || type == SD_BUS_TYPE_STRUCT) {
    r = sd_bus_message_enter_container(m, type, contents);
    if (r <= 0) return r < 0 ? r : -EBADMSG;
    *out = Json::Value(Json::arrayValue);
    // item is reused; each read assigns it anew before it is appended.
    Json::Value item;
    while ((r = ReadValue(m, &item)) > 0) out->append(item);
    if (r < 0) return r;
    r = sd_bus_message_exit_container(m);
    return r < 0 ? r : 1;
  }
  return -EBADMSG;
}

int BusJson::ReadArguments(sd_bus_message* m, Json::Value* out) {
  *out = Json::Value(Json::arrayValue);
  int r = 0;
  Json::Value item;
  while ((r = ReadValue(m, &item)) > 0) out->append(item);
  // 0 once every argument was read, or the error that stopped the loop; items read before an error
  // stay in out.
  return r;
}

std::string BusJson::VariantSignature(const Json::Value& value) {
  if (value.isBool()) return "b";
  // Integers take the narrowest of int32, int64 and uint64: 7 is "i", 3000000000 is "x", and only
  // values above the int64 maximum are "t".
  if (value.isIntegral()) {
    if (value.isInt()) return "i";
    if (value.isInt64()) return "x";
    return "t";
  }
  if (value.isDouble()) return "d";
  if (value.isString()) return "s";
  if (value.isObject()) return "a{sv}";
  if (value.isArray()) {
    if (value.empty()) return "as";
    // Each flag stays true only while every item fits: [1, 2] is "ai", ["a", "b"] is "as", and [1,
    // "a"] or an int above int32 falls back to "av".
    bool strings = true, ints = true, objects = true;
    for (const Json::Value& item : value) {
      strings = strings && item.isString();
      ints = ints && item.isIntegral() && item.isInt();
      objects = objects && item.isObject();
    }
    if (strings) return "as";
    if (ints) return "ai";
    if (objects) return "aa{sv}";
    return "av";
  }
  return "s";  // null: an empty text
}

int BusJson::AppendValue(sd_bus_message* m, const std::string& signature, const Json::Value& value) {
  // Exactly one complete type is accepted: "ss" has a first type of length 1 and is rejected here;
  // it belongs to AppendArguments.
  if (signature.empty() || CompleteTypeLength(signature) != signature.size()) return -EINVAL;
  const char c = signature[0];
  if (IsBasic(c)) {
    if (c == 's' && value.isNull()) return AppendBasic(m, c, Json::Value(""));
    return AppendBasic(m, c, value);
  }
  if (c == 'v') {
    const std::string inner = VariantSignature(value);
    int r = sd_bus_message_open_container(m, SD_BUS_TYPE_VARIANT, inner.c_str());
    if (r < 0) return r;
    // A null value got the variant type "s" and goes in as an empty string.
    r = AppendValue(m, inner, value.isNull() ? Json::Value("") : value);
    if (r < 0) return r;
    return sd_bus_message_close_container(m);
  }
  if (c == '(') {
    if (!value.isArray()) return -EINVAL;
    // The parentheses are stripped and the array's items appended one per member type, so item and
    // member counts must match.
    const std::string inner = signature.substr(1, signature.size() - 2);
    int r = sd_bus_message_open_container(m, SD_BUS_TYPE_STRUCT, inner.c_str());
    if (r < 0) return r;
    r = AppendArguments(m, inner, value);
    if (r < 0) return r;
    return sd_bus_message_close_container(m);
  }
  if (c != 'a') return -EINVAL;
  const std::string element = signature.substr(1);
  int r = sd_bus_message_open_container(m, SD_BUS_TYPE_ARRAY, element.c_str());
  if (r < 0) return r;
  if (element[0] == '{') {
    // Null counts as an empty array or dictionary, since it has no members to iterate.
    if (!value.isObject() && !value.isNull()) return -EINVAL;
    // For "{sv}", entry is "sv": entry[0] is the one-character key type and valueType the rest,
    // "v".
    const std::string entry = element.substr(1, element.size() - 2);
    const std::string valueType = entry.substr(1);
    for (const std::string& name : value.getMemberNames()) {
      if ((r = sd_bus_message_open_container(m, SD_BUS_TYPE_DICT_ENTRY, entry.c_str())) < 0) return r;
      if ((r = AppendKey(m, entry[0], name)) < 0) return r;
      if ((r = AppendValue(m, valueType, value[name])) < 0) return r;
      if ((r = sd_bus_message_close_container(m)) < 0) return r;
    }
  } else {
    if (!value.isArray() && !value.isNull()) return -EINVAL;
    for (const Json::Value& item : value)
      if ((r = AppendValue(m, element, item)) < 0) return r;
  }
  return sd_bus_message_close_container(m);
}

int BusJson::AppendArguments(sd_bus_message* m, const std::string& signature, const Json::Value& values) {
  // Null is accepted only with an empty signature, where nothing is appended.
  if (!values.isArray() && !(values.isNull() && signature.empty())) return -EINVAL;
  std::size_t at = 0;
  Json::ArrayIndex index = 0;
  while (at < signature.size()) {
    const std::size_t n = CompleteTypeLength(signature, at);
    // Too few items or a malformed piece of signature stops with -EINVAL; values already appended
    // stay in the message.
    if (!n || index >= values.size()) return -EINVAL;
    int r = AppendValue(m, signature.substr(at, n), values[index]);
    if (r < 0) return r;
    at += n;
    ++index;
  }
  // Example: "sa{sv}" with ["x", {}] appends "s" then "a{sv}", ends at index 2, the array size,
  // and returns 0; a third item would give -EINVAL here.
  return index == values.size() ? 0 : -EINVAL;
}

}  // namespace ostrel
