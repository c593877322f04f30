// The line commands of ostrel-devsim, as typed or piped in by a script, run
// against a simulator with a device plugged in a private directory.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "devsim/ConsoleCommands.h"
#include "devsim/Simulator.h"

namespace {

std::string WorkFolder() {
  std::string pattern =
      std::filesystem::exists("/dev/shm") ? "/dev/shm/ostrel-fuzz-XXXXXX" : "/tmp/ostrel-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern + "/vhid";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string directory = WorkFolder();
  ostrel::devsim::Simulator simulator(directory);
  if (simulator.Plug("keyboard") == nullptr) std::abort();
  ostrel::devsim::ConsoleCommands commands(simulator);
  std::ostringstream out;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // At most a few lines a run: each may plug a device.
  for (int line = 0; line < 8 && !input.empty(); ++line) {
    const std::size_t end = input.find('\n');
    if (!commands.Execute(input.substr(0, end), out)) break;
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return 0;
}
