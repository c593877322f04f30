/*
 * Starts Xvfb as a child process and passes -displayfd with a pipe's write end. It reads back the
 * display number that Xvfb writes there and exports it as DISPLAY. The destructor terminates and
 * reaps the child and unsets DISPLAY. If the pipe, fork or exec fails, or no number arrives within
 * 10 seconds, display_ stays empty and ok() is false.
 */
#include "support/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace ostrel::test {

XvfbServer::XvfbServer(const char* screen, const char* withoutExtension) {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    // The server goes with the test process, whatever way it ends, and
    // keeps none of its output pipes open.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      // The spare descriptor is closed only when it is not one of the three standard ones it was
      // just copied to.
      if (null > STDERR_FILENO) close(null);
    }
    // The write end stays open across execlp, and its number tells Xvfb where to write the
    // display.
    std::string fd = std::to_string(fds[1]);
    if (withoutExtension != nullptr)
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
             "-extension", withoutExtension, static_cast<char*>(nullptr));
    else
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent closes its write end, so read returns 0 if the child exits without writing.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    return;
  }
  // Xvfb writes the display number once it accepts clients.
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    // The 100 ms poll timeout makes the loop recheck the deadline at least that often.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[32];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
    // The number is complete at the newline. For example, "99\n" ends the loop and later gives
    // ":99".
    if (number.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    // Without a number the child is stopped and reaped here. Resetting pid_ keeps the destructor
    // from signalling it again.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return;
  }
  display_ = ":" + number;
  ::setenv("DISPLAY", display_.c_str(), 1);
}

XvfbServer::~XvfbServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (!display_.empty()) ::unsetenv("DISPLAY");
}

}  // namespace ostrel::test
