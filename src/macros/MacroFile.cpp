/*
 * Locates, reads and writes a macro's own file. PathFor builds a path only from a guid that passes
 * validation. Events and ReadEvents reduce any file to a usable events array. Write wraps the
 * events in a full document and hands it to JsonFileUtil::WriteJson.
 */
#include "macros/MacroFile.h"

#include "platform/json/JsonFields.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel {

std::string MacroFile::PathFor(const std::string& folder, const std::string& guid) {
  if (!JsonFileUtil::IsValidId(guid)) return {};
  std::string path = folder;
  // A slash is added only when missing: "data" and "ab" give "data/ab.mac". An empty folder gives
  // a relative name.
  if (!path.empty() && path.back() != '/') path += '/';
  return path + guid + kExtension;
}

Json::Value MacroFile::Events(const Json::Value& document) {
  const Json::Value& events = JsonFields::Member(document, "Events");
  if (!events.isArray() || events.size() > kMaxEvents) return Json::Value(Json::arrayValue);
  for (const Json::Value& event : events)
    if (!event.isObject()) return Json::Value(Json::arrayValue);
  return events;
}

Json::Value MacroFile::ReadEvents(const std::string& path) {
  if (path.empty()) return Json::Value(Json::arrayValue);
  return Events(JsonFileUtil::ReadJson(path));
}

Json::Value MacroFile::Document(const std::string& name, const std::string& guid, Json::Value events) {
  Json::Value document(Json::objectValue);
  document["MacroName"] = name;
  document["Guid"] = guid;
  // A non-array value is stored as an empty array, so the written document always passes Events on
  // reading.
  document["Events"] = events.isArray() ? std::move(events) : Json::Value(Json::arrayValue);
  document["Version"] = kVersion;
  return document;
}

bool MacroFile::Write(const std::string& path, const std::string& name, const std::string& guid,
                      Json::Value events) {
  if (path.empty()) return false;
  return JsonFileUtil::WriteJson(path, Document(name, guid, std::move(events)));
}

}  // namespace ostrel
