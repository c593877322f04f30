/*
 * Runs CtlCommand with the arguments after the program name and returns its exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "ctl/CtlCommand.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return ostrel::CtlCommand::Run(arguments, std::cout, std::cerr);
}
