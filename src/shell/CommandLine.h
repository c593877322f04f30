#pragma once
// What the command line asks of the program. The window itself takes no
// arguments; these are what a desktop program is expected to answer:
// --help and --version print and end, --print-udev-rules prints the device
// rule, --background starts with the window hidden in the tray (the
// session's autostart entry uses it).

#include <string>
#include <vector>

namespace ostrel {

class CommandLine {
 public:
  enum class Action { kRun, kHelp, kVersion, kPrintUdevRules, kError };

  struct Request {
    Action action = Action::kRun;
    bool background = false;
    std::string error;  // the argument that was not understood
  };

  static Request Parse(const std::vector<std::string>& arguments);
  static std::string HelpText();
  static std::string VersionText();
  // How a user types this program in a shell: "ostrel" when that name on
  // $PATH is this program, else its real path (quoted when it has to be).
  static std::string ProgramCommand();
  // Carries out --help, --version and --print-udev-rules (and explains an
  // error) on the given streams; the exit status.
  static int Answer(const Request& request, std::string& out, std::string& err);
};

}  // namespace ostrel
