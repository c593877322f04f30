/*
 * One mutex-guarded settings record for the process: readers get a copy, writers run a callback
 * under the lock, and lastError lives in the same record.
 */
#include "platform/net/HttpSettings.h"

namespace ostrel {
namespace {

std::mutex g_mutex;
HttpSettings g_settings;

}  // namespace

HttpSettings CurrentHttpSettings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_settings;
}

void ChangeHttpSettings(const std::function<void(HttpSettings&)>& change) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // change runs while the non-recursive mutex is held, so it must not call any of these functions.
  change(g_settings);
}

void ResetHttpSettings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_settings = HttpSettings{};
}

int HttpLastError() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_settings.lastError;
}

}  // namespace ostrel
