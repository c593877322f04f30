#pragma once
// The CPU time the whole process used, and what share of one core it used
// over a stretch of wall time.

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace ostrel::bench {

// Seconds of CPU of every thread of the process so far.
double ProcessCpuSeconds();
// Percent of one core the process used while the caller slept `window`.
double MeasureCpuPercent(std::chrono::milliseconds window);
// Seconds of user and system CPU of every thread of another process so far
// (clock ticks from /proc), or nothing when it cannot be read.
std::optional<double> ProcessCpuSeconds(pid_t pid);

}  // namespace ostrel::bench
