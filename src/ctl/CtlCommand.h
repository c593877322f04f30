#pragma once
// `ostrelctl`: the command line of the running program's scripting
// interface. One verb per operation; reading verbs print text, or one JSON
// document with --json (docs/scripting.md lists the keys). Exit status:
// 0 done, 1 refused by the program (the reason on standard error), 2 wrong
// usage (with the usage text), 3 no running instance.

#include <iosfwd>
#include <string>
#include <vector>

namespace ostrel {

class ControlClient;

class CtlCommand {
 public:
  static constexpr int kDone = 0;
  static constexpr int kRefused = 1;
  static constexpr int kUsage = 2;
  static constexpr int kNoInstance = 3;

  // `arguments` without the program name.
  static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
  // The help of a level: "" (the whole command), "list", "monitor",
  // "autostart", "show", "hide", "quit", "update", "MODEL", "profile",
  // "dpi", "rate", "lighting", "key"; empty for an unknown level.
  static std::string HelpText(const std::string& level);
};

}  // namespace ostrel
