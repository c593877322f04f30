#pragma once
// Typed access to JSON values read from outside the program: files in the
// user's folders and beside the program, virtual device descriptions,
// service answers. Anything may hold anything there, so a value of the wrong
// type, or a number outside the range of the type asked for, reads as
// absent, and absent (like null) reads as 0, false or empty. Nothing here
// throws. The library's own conversions (asInt() on 3000000000, operator[]
// with a key on an array) throw, so readers of outside values use these
// instead (docs/json.md).

#include <json/json.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace ostrel {

class JsonFields {
 public:
  // ---- Finding values

  // The member, or null when `object` is no object or lacks it.
  static const Json::Value& Member(const Json::Value& object, const char* key);
  // The element, or null when `array` is no array or is shorter.
  static const Json::Value& Element(const Json::Value& array, Json::ArrayIndex index);
  // How many elements of `array` a reader takes: its size, at most `limit`
  // (a hostile file must not make the program build huge lists); 0 when it
  // is no array.
  static Json::ArrayIndex Count(const Json::Value& array, Json::ArrayIndex limit);

  // ---- Typed values
  // T is bool, an integer type, double or std::string. Numbers and booleans
  // convert into each other as the library converts them (true is 1, reals
  // are truncated toward zero); a bool is read from a boolean or from a
  // number of the 32-bit range (non-zero is true). Strings read only as
  // strings, and nothing else reads as a string.

  // The value, or nothing when it is absent, null, of the wrong type or out
  // of T's range.
  template <class T>
  static std::optional<T> Get(const Json::Value& value);
  template <class T>
  static std::optional<T> GetMember(const Json::Value& object, const char* key) {
    return Get<T>(Member(object, key));
  }
  // The value, or T{} (0, false, empty) when Get has nothing.
  template <class T>
  static T Read(const Json::Value& value) {
    return Get<T>(value).value_or(T{});
  }
  template <class T>
  static T ReadMember(const Json::Value& object, const char* key) {
    return Read<T>(Member(object, key));
  }

  // ---- Writers (values the program builds itself)

  // Make `parent` an object when it is not, and its member an object (or
  // array) when it is not, then return the member.
  static Json::Value& ObjectMember(Json::Value& parent, const char* key);
  static Json::Value& ArrayMember(Json::Value& parent, const char* key);
  // Make `array` an array when it is not, and its element an object (or array).
  static Json::Value& ObjectElement(Json::Value& array, Json::ArrayIndex index);
  static Json::Value& ArrayElement(Json::Value& array, Json::ArrayIndex index);

 private:
  template <class T>
  static std::optional<T> GetInteger(const Json::Value& value);
};

template <class T>
std::optional<T> JsonFields::GetInteger(const Json::Value& value) {
  switch (value.type()) {
    case Json::booleanValue:
      return static_cast<T>(value.asBool() ? 1 : 0);
    case Json::intValue: {
      const Json::Int64 number = value.asInt64();
      if (!std::in_range<T>(number)) return std::nullopt;
      return static_cast<T>(number);
    }
    case Json::uintValue: {
      const Json::UInt64 number = value.asUInt64();
      if (!std::in_range<T>(number)) return std::nullopt;
      return static_cast<T>(number);
    }
    case Json::realValue: {
      const double real = std::trunc(value.asDouble());
      if (!std::isfinite(real)) return std::nullopt;
      // 2^digits is one past T's largest value and exact as a double.
      const double above = std::ldexp(1.0, std::numeric_limits<T>::digits);
      const double lowest = std::is_signed_v<T> ? -above : 0.0;
      if (real < lowest || real >= above) return std::nullopt;
      return static_cast<T>(real);
    }
    default:
      return std::nullopt;
  }
}

template <class T>
std::optional<T> JsonFields::Get(const Json::Value& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (!value.isString()) return std::nullopt;
    return value.asString();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (value.isBool()) return value.asBool();
    const std::optional<std::int32_t> number = GetInteger<std::int32_t>(value);
    if (!number) return std::nullopt;
    return *number != 0;
  } else if constexpr (std::is_same_v<T, double>) {
    if (value.isBool()) return value.asBool() ? 1.0 : 0.0;
    if (!value.isNumeric()) return std::nullopt;
    const double real = value.asDouble();
    if (!std::isfinite(real)) return std::nullopt;
    return real;
  } else {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, char>,
                  "JsonFields reads bool, integers, double and std::string");
    return GetInteger<T>(value);
  }
}

}  // namespace ostrel
