#pragma once
// Small helpers of the shooting tests.

#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "macros/ShootDataFile.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel::test {

inline std::filesystem::path SourceShootDefaults() {
  const char* source = std::getenv("OSTREL_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "DefaultData";
}

inline Json::Value DefaultGun(int gun) {
  return JsonFileUtil::ReadJson((SourceShootDefaults() / ShootDataFile::FileName(gun)).string());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A document of 30 bullets, bullet b moving (x[b], y[b]) with delay d:
// negative x to the left, negative y up the screen.
inline Json::Value GunOf(int x, int y, int delay) {
  Json::Value document;
  for (int b = 0; b < ShootDataFile::kBulletCount; ++b)
    ShootDataFile::WriteBullet(document, b, ShootBullet{x < 0, x < 0 ? -x : x, y < 0, y < 0 ? -y : y, delay});
  return document;
}

}  // namespace ostrel::test
