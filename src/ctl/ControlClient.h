#pragma once
// The client side of the program's scripting interface: one connection to
// the session bus, method calls with JSON arguments and results (BusJson),
// and the interface's signals for `ostrelctl monitor`.

#include <json/value.h>

#include <functional>
#include <string>

struct sd_bus;

namespace ostrel {

class ControlClient {
 public:
  enum class Status {
    kDone,        // the call was carried out; `value` holds its result
    kRefused,     // the program refused it; errorName and message say why
    kNoInstance,  // no session bus, or no running program on it
  };
  struct Result {
    Status status = Status::kNoInstance;
    Json::Value value;  // the first result argument (null when none)
    std::string errorName;
    std::string message;
  };

  ControlClient() = default;
  ~ControlClient();
  ControlClient(const ControlClient&) = delete;
  ControlClient& operator=(const ControlClient&) = delete;

  // Connects to the session bus; false (with the reason) when there is none.
  bool Connect(std::string* why);
  // True while a program owns the service name.
  bool InstanceRunning();
  // Calls `member` with `arguments` (a JSON array) as `signature`.
  Result Call(const std::string& member, const std::string& signature, const Json::Value& arguments);

  // A signal of the interface: its member and arguments (a JSON array).
  using SignalSink = std::function<void(const std::string& member, const Json::Value& arguments)>;
  // Delivers the interface's signals until the program's name goes away
  // (true) or the bus fails (false).
  bool Monitor(const SignalSink& sink);

  // How long a call may take: the program writes to the device first.
  static constexpr std::uint64_t kCallTimeoutUsec = 30'000'000;

 private:
  sd_bus* bus_ = nullptr;
};

}  // namespace ostrel
