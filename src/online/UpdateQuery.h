#pragma once
// The update query: a form POST of the product's key and installed version
// to the service's "updates" address, and the decoding of its JSON answer.

#include <cstddef>
#include <string>

#include "online/UpdateInfo.h"
#include "online/UpdateService.h"

namespace ostrel {

class UpdateQuery {
 public:
  // The response buffer of the query.
  static constexpr std::size_t kResponseSize = 102400;

  // The body as sent: "app_key=<key>&version=<%x or %d>" and its zero byte.
  static std::string Body(const std::string& appKey, unsigned version, bool hexadecimal);
  // Decodes an answer (the bytes stored by the request).
  static UpdateInfo Decode(const std::string& answer, unsigned version, bool hexadecimal);
};

// Resets the HTTP settings and asks `service`. Without a configured service
// the answer is "NO_LINK_SERVER" without touching the network.
UpdateInfo QueryUpdate(const std::string& appKey, unsigned version, bool hexadecimal,
                       const UpdateService& service);

}  // namespace ostrel
