#include "online/UpdateTimeConfig.h"

#include <ctime>

#include "platform/json/JsonFields.h"
#include "profiles/DataFolders.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel {

std::string UpdateTimeConfig::Path() { return DataFolders::AppDataFolder() + "updatetime.config"; }

std::string UpdateTimeConfig::Today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
         std::to_string(local.tm_mday);
}

std::string UpdateTimeConfig::ReadOrCreate(const std::string& path) {
  Json::Value root = JsonFileUtil::ReadJson(path);
  std::string stored = JsonFields::ReadMember<std::string>(JsonFields::Member(root, "updatelasttime"), "value");
  if (!stored.empty()) return stored;
  std::string today = Today();
  Write(today, path);
  return today;
}

bool UpdateTimeConfig::Write(const std::string& date, const std::string& path) {
  Json::Value root = JsonFileUtil::ReadJson(path);
  if (!root.isObject()) root = Json::Value(Json::objectValue);
  JsonFields::ObjectMember(root, "updatelasttime")["value"] = date;
  return JsonFileUtil::WriteJson(path, root);
}

}  // namespace ostrel
