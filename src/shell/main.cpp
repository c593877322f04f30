/*
 * Parses the arguments after the program name, then either answers a non-run request on the
 * console or runs the application with the background choice.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "shell/CommandLine.h"
#include "shell/ShellApplication.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const ostrel::CommandLine::Request request = ostrel::CommandLine::Parse(arguments);
  // Non-run requests print their text and return their status without starting the application.
  if (request.action != ostrel::CommandLine::Action::kRun) {
    std::string out, err;
    const int status = ostrel::CommandLine::Answer(request, out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return status;
  }
  ostrel::ShellApplication::Options options;
  options.startInBackground = request.background;
  return ostrel::ShellApplication::Run(options);
}
