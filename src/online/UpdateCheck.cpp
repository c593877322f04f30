/*
 * Ask passes an item's key, installed version and number base to QueryUpdate. Row turns the answer
 * into what the list shows.
 */
#include "online/UpdateCheck.h"

#include <cstdio>

#include "online/UpdateQuery.h"
#include "platform/net/HttpClient.h"

namespace ostrel {

UpdateInfo UpdateCheck::Ask(const UpdateItem& item, const UpdateService& service) {
  return QueryUpdate(item.ApplicationKey(), item.version, item.IsHexadecimal(), service);
}

UpdateInfo UpdateCheck::Row(const UpdateItem& item, UpdateInfo info, bool* unreachable) {
  const bool failed = info.name == kNoLinkServer;
  if (unreachable) *unreachable = failed;
  // The fallback row is current. A device at 0x0123 shows "V0123"; the application shows its own
  // version text.
  if (failed || info.status == 0) {
    // No usable answer: the row keeps the values it had while waiting.
    char text[32];
    std::snprintf(text, sizeof text, "V%04x", item.version);
    info = UpdateInfo{};
    info.status = kUpdateCurrent;
    info.installedText = item.IsApplication() ? item.versionText : text;
  }
  // The name always becomes the item's display name, so kNoLinkServer never reaches the list.
  info.name = item.displayName;
  if (item.IsApplication()) info.installedText = item.versionText;
  return info;
}

}  // namespace ostrel
