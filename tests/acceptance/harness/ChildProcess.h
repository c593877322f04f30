#pragma once
// A program the journey starts: its own environment, its output in a file,
// ended with the test (SIGTERM, then SIGKILL after a grace period) and never
// outliving the test process.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::acceptance {

class ChildProcess {
 public:
  // Variables to set (a value) or remove (nullopt) on top of this process's
  // environment.
  using Environment = std::map<std::string, std::optional<std::string>>;

  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Standard output and error go to `log` (appended); standard input is empty.
  bool Start(const std::vector<std::string>& argv, const Environment& environment,
             const std::filesystem::path& log);
  bool Running();
  pid_t Pid() const { return pid_; }
  // Waits for the program to end by itself; its exit status (the signal
  // number + 128 when a signal ended it), or nullopt when it still runs.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  // SIGTERM, up to `grace` to end, then SIGKILL. The exit status.
  std::optional<int> Stop(std::chrono::milliseconds grace = std::chrono::seconds(10));
  void Signal(int signal);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Runs a program to its end (at most `timeout`); its exit status, or -1.
int RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
               std::string* output = nullptr);

}  // namespace ostrel::acceptance
