/*
 * Reads CPU time two ways: the calling process's own CPU-time clock, and another process's user
 * and system tick fields from its /proc stat line. MeasureCpuPercent samples the own clock around
 * a sleep.
 */
#include "ProcessCpu.h"

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace ostrel::bench {

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double MeasureCpuPercent(std::chrono::milliseconds window) {
  const double cpu0 = ProcessCpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(window);
  const double cpu = ProcessCpuSeconds() - cpu0;
  // Divides by the wall time that actually passed, not by window, since the sleep may overrun;
  // 0.05 s of CPU over 0.5 s gives 10.
  return 100.0 * cpu / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::optional<double> ProcessCpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  // The command name in parentheses may hold spaces or ')', so splitting starts two characters
  // past the last ')', at field 3.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  // Ticks become seconds: 250 ticks at 100 per second give 2.5.
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace ostrel::bench
