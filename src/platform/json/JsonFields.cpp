#include "platform/json/JsonFields.h"

#include <algorithm>
#include <cstring>

namespace ostrel {

const Json::Value& JsonFields::Member(const Json::Value& object, const char* key) {
  if (!object.isObject()) return Json::Value::nullSingleton();
  const Json::Value* member = object.find(key, key + std::strlen(key));
  return member ? *member : Json::Value::nullSingleton();
}

const Json::Value& JsonFields::Element(const Json::Value& array, Json::ArrayIndex index) {
  if (!array.isArray() || index >= array.size()) return Json::Value::nullSingleton();
  return array[index];
}

Json::ArrayIndex JsonFields::Count(const Json::Value& array, Json::ArrayIndex limit) {
  if (!array.isArray()) return 0;
  return std::min(array.size(), limit);
}

Json::Value& JsonFields::ObjectMember(Json::Value& parent, const char* key) {
  if (!parent.isObject()) parent = Json::Value(Json::objectValue);
  Json::Value& member = parent[key];
  if (!member.isObject()) member = Json::Value(Json::objectValue);
  return member;
}

Json::Value& JsonFields::ArrayMember(Json::Value& parent, const char* key) {
  if (!parent.isObject()) parent = Json::Value(Json::objectValue);
  Json::Value& member = parent[key];
  if (!member.isArray()) member = Json::Value(Json::arrayValue);
  return member;
}

Json::Value& JsonFields::ObjectElement(Json::Value& array, Json::ArrayIndex index) {
  if (!array.isArray()) array = Json::Value(Json::arrayValue);
  Json::Value& element = array[index];
  if (!element.isObject()) element = Json::Value(Json::objectValue);
  return element;
}

Json::Value& JsonFields::ArrayElement(Json::Value& array, Json::ArrayIndex index) {
  if (!array.isArray()) array = Json::Value(Json::arrayValue);
  Json::Value& element = array[index];
  if (!element.isArray()) element = Json::Value(Json::arrayValue);
  return element;
}

}  // namespace ostrel
