/*
 * QueryUpdate resets the HTTP settings, applies the service's CA file and posts Body to the
 * service's "updates" address. A positive read goes to Decode, which fills UpdateInfo from the
 * JSON fields and compares the offered version with the installed one. An unconfigured service or
 * a non-positive read yields an UpdateInfo that carries only a name, which Row then treats as
 * unusable.
 */
#include "online/UpdateQuery.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/json/JsonFields.h"
#include "platform/json/JsonText.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpSettings.h"
#include "platform/os/DebugLog.h"

namespace ostrel {
namespace {

std::string Format(const char* format, unsigned value) {
  char text[32];
  // 32 bytes hold any unsigned value in either format.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

std::string UpdateQuery::Body(const std::string& appKey, unsigned version, bool hexadecimal) {
  // Key "Tavix_1_qj3_firmware_1" with version 0x123 gives
  // "app_key=Tavix_1_qj3_firmware_1&version=123"; the application at 104 sends "&version=104".
  std::string body = "app_key=" + appKey + Format(hexadecimal ? "&version=%x" : "&version=%u", version);
  // The zero byte becomes part of the string, so body.size() in QueryUpdate sends it too.
  body.push_back('\0');
  return body;
}

UpdateInfo UpdateQuery::Decode(const std::string& answer, unsigned version, bool hexadecimal) {
  UpdateInfo info;
  Json::Value root = JsonText::Parse(answer);
  // A non-object answer leaves status 0, which Row shows as current.
  if (!root.isObject()) return info;
  info.downloadPath = JsonFields::ReadMember<std::string>(root, "path");
  info.name = JsonFields::ReadMember<std::string>(root, "name");
  info.versionName = JsonFields::ReadMember<std::string>(root, "version_name");
  std::string offered = JsonFields::ReadMember<std::string>(root, "version");
  info.deviceId = JsonFields::ReadMember<int>(root, "device_id");
  info.sha256 = JsonFields::ReadMember<std::string>(root, "sha256");
  // The digest is lower-cased so it compares equal to FileDigest's output whatever case the
  // service used.
  for (char& c : info.sha256) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // strtoul stops at the first character it cannot read, so empty or non-numeric text gives 0;
  // hexadecimal "0130" gives 0x130.
  unsigned long offeredNumber = std::strtoul(offered.c_str(), nullptr, hexadecimal ? 16 : 10);
  if (hexadecimal) {
    info.installedText = Format("V%04x", version);
    info.offeredText = "V" + offered;
  } else {
    info.installedText = Format("V%u", version);
    info.offeredText = info.versionName;
  }
  // Only a strictly higher offer counts: installed 0x123 against "0130" is offered, while an
  // equal, lower or unreadable (0) offer is current.
  info.status = version < offeredNumber ? kUpdateOffered : kUpdateCurrent;
  return info;
}

UpdateInfo QueryUpdate(const std::string& appKey, unsigned version, bool hexadecimal, const UpdateService& service) {
  // The settings are reset first, so a CA file from an earlier query or download does not carry
  // over.
  ResetHttpSettings();
  if (!service.IsConfigured()) {
    UpdateInfo none;
    none.name = kNoLinkServer;
    return none;
  }
  ChangeHttpSettings([&](HttpSettings& s) { s.caFile = service.caFile; });
  std::string body = UpdateQuery::Body(appKey, version, hexadecimal);
  // The buffer is zero-filled so that strnlen on failure finds an end within it.
  std::vector<char> buffer(UpdateQuery::kResponseSize, 0);
  int read = HttpRequest("POST", service.baseUrl + "updates", body.data(), body.size(), buffer.data(),
                         buffer.size(), false);
  if (read <= 0) {
    UpdateInfo failed;
    // On failure the name takes whatever text the request left in the buffer, up to its first zero
    // byte.
    failed.name.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    return failed;
  }
  // Only the `read` bytes are decoded.
  return UpdateQuery::Decode(std::string(buffer.data(), static_cast<std::size_t>(read)), version, hexadecimal);
}

}  // namespace ostrel
