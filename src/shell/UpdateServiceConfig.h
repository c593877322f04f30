#pragma once
// "main.ini" of the application-data folder, section "[Update]":
// "ServiceUrl" (the update service's base address, ending in "/api/") and
// "CaFile" (an extra trusted certificate authority, PEM). Both empty by
// default: no service is configured.

#include <string>

#include "online/UpdateService.h"

namespace ostrel {

class UpdateServiceConfig {
 public:
  static constexpr const char* kSection = "Update";
  static UpdateService Read();
  static UpdateService Read(const std::string& iniPath);
};

}  // namespace ostrel
