#pragma once
// The process-wide settings of every request: user agent, proxy, time-outs
// and the last error. ResetHttpSettings puts them back to their values
// before each update query.
//
// Certificates are always verified on HTTPS; `caFile` adds one trusted
// certificate authority (PEM) for a private service on top of the system's.

#include <functional>
#include <mutex>
#include <string>

namespace ostrel {

struct HttpSettings {
  std::string namedProxy;  // at most 260 characters are used
  std::string userAgent = "WinHTTP Client/1.0";
  std::string proxyUserName;
  std::string proxyPassword;
  int requireValidCertificate = 1;
  std::string caFile;
  int lastError = 0;
  int resolveTimeoutMs = 0;  // 0: no limit
  int connectTimeoutMs = 60000;
  int sendTimeoutMs = 30000;
  int receiveTimeoutMs = 30000;
};

// Last error values the layer sets itself (the others are libcurl's codes).
constexpr int kHttpErrorNoUrl = 3;
constexpr int kHttpErrorBadMethod = 87;

// A copy of the current settings (workers read them while the UI may reset).
HttpSettings CurrentHttpSettings();
// Changes the settings under their lock.
void ChangeHttpSettings(const std::function<void(HttpSettings&)>& change);
void ResetHttpSettings();
int HttpLastError();

}  // namespace ostrel
