#pragma once
// Where the update service is: its base address (ending in "/api/"; empty:
// no service, every query answers "NO_LINK_SERVER" at once) and an extra
// trusted certificate authority (PEM; empty: the system's only). The shell
// reads both from "main.ini" (UpdateServiceConfig).

#include <string>

namespace ostrel {

struct UpdateService {
  std::string baseUrl;
  std::string caFile;

  bool IsConfigured() const { return !baseUrl.empty(); }
};

}  // namespace ostrel
