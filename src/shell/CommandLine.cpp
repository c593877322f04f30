/*
 * Turns the program's arguments into one request and answers the requests that print something and
 * exit. Parse reads every argument into a Request. Answer then appends the help, version or udev
 * rule text, or an error message, to the caller's strings and returns the exit status. A kRun
 * request leaves both strings as they are and returns 0, so the caller goes on to start the
 * window. ProgramCommand works out, on its own, how a user would type this program in a shell.
 */
#include "shell/CommandLine.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "devicelink/DeviceAccessRule.h"
#include "devicelink/DeviceSupportFile.h"
#include "platform/os/KnownFolders.h"

#ifndef OSTREL_VERSION
#error "OSTREL_VERSION comes from the project's version (src/shell/CMakeLists.txt)"
#endif

namespace ostrel {

// Options match only as whole arguments. The first unknown argument ends the parse at once with
// kError and that argument, and any background flag seen before it is dropped. Example:
// {"--background", "-V", "-h"} gives kVersion with background set.
CommandLine::Request CommandLine::Parse(const std::vector<std::string>& arguments) {
  Request request;
  for (const std::string& argument : arguments) {
    Action action = Action::kRun;
    if (argument == "-h" || argument == "--help") {
      action = Action::kHelp;
    } else if (argument == "-V" || argument == "--version") {
      action = Action::kVersion;
    } else if (argument == "--print-udev-rules") {
      action = Action::kPrintUdevRules;
    } else if (argument == "--background") {
      request.background = true;
      // --background only sets the flag and picks no action, so it can go with any other option in
      // any position.
      continue;
    } else {
      return {Action::kError, false, argument};
    }
    // The first answer asked for wins; the rest are not run as well.
    if (request.action == Action::kRun) request.action = action;
  }
  return request;
}

std::string CommandLine::HelpText() {
  return "Usage: ostrel [OPTION]\n"
         "Configures Tavix keyboards, mice, mouse pads and headsets.\n"
         "\n"
         "  --background         start with the window hidden in the tray\n"
         "  --print-udev-rules   print the udev rule that lets the user at the\n"
         "                       local seat open the supported devices, with the\n"
         "                       ids of ~/.config/Kestrane/devices.json\n"
         "  -h, --help           print this help and exit\n"
         "  -V, --version        print the version and exit\n"
         "\n"
         "Install the device rule (when the program says it may not open a device):\n"
         "  " +
         DeviceAccessRule::InstallCommand("ostrel") +
         "\n"
         "\n"
         "Settings: ~/.config/Kestrane/   Debug log: ~/.local/state/Kestrane/debug.log\n";
}

// Only the first existing "ostrel" in the PATH folders is compared with this program. The search
// stops there whether or not it matches, and empty PATH entries are skipped. A missing PATH
// variable goes straight to the real path.
std::string CommandLine::ProgramCommand() {
  const std::filesystem::path self = ProgramFolder() + "ostrel";
  std::error_code ec;
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / "ostrel";
    // The first "ostrel" on the path is the one a shell runs.
    if (!std::filesystem::exists(candidate, ec)) continue;
    if (std::filesystem::equivalent(candidate, self, ec)) return "ostrel";
    // Another program with this name comes first on the path, so the bare name would run that one.
    // The real path is used instead.
    break;
  }
  const std::string real = self.string();
  // A path made only of these characters needs no quoting in a POSIX shell and is returned as it
  // is.
  if (real.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+") ==
      std::string::npos)
    return real;
  // Any other path goes in single quotes, and each quote inside it becomes '\'' (close, escaped
  // quote, reopen). Example: /opt/it's becomes '/opt/it'\''s'.
  std::string quoted = "'";
  for (char c : real) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string CommandLine::VersionText() { return std::string("ostrel ") + OSTREL_VERSION + "\n"; }

// Text is appended, never assigned, so the caller's strings may already hold output. The status is
// 2 for an unknown option and 0 for every other request.
int CommandLine::Answer(const Request& request, std::string& out, std::string& err) {
  switch (request.action) {
    case Action::kHelp:
      out += HelpText();
      return 0;
    case Action::kVersion:
      out += VersionText();
      return 0;
    case Action::kPrintUdevRules:
      // The rule carries the device ids listed in the device support file, read from its usual
      // path on each call.
      out += DeviceAccessRule::Text(
          DeviceAccessRule::IdsWith(DeviceSupportFile::Read(DeviceSupportFile::Path())));
      return 0;
    case Action::kError:
      err += "ostrel: unknown option " + request.error + "\nTry 'ostrel --help'.\n";
      return 2;
    case Action::kRun:
      break;
  }
  return 0;
}

}  // namespace ostrel
