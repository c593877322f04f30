/*
 * Starts test programs and collects how they end. ChildProcess runs one program in the background
 * with its output appended to a log file, while RunProgram runs one to the end and returns what it
 * printed. Both build their argument and environment arrays before fork and share ExecChild, so
 * the child only resets signals, rewires its standard streams and execs. ChildProcess keeps the
 * pid until waitpid reports the end, then keeps the exit status instead; Stop asks with SIGTERM
 * and then forces with SIGKILL.
 */
#include "harness/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace ostrel::acceptance {

namespace {

// Exit codes pass through unchanged, and a death by signal becomes 128 plus its number, as shells
// report it: SIGKILL (9) gives 137. Any other raw status gives -1.
int StatusOf(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

// Starts from the test process's own environment. A change with a value sets or replaces that
// name, and one without a value removes it; the map leaves each name once, sorted.
std::vector<std::string> MergedEnvironment(const ChildProcess::Environment& changes) {
  std::map<std::string, std::string> merged;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string text = *entry;
    auto eq = text.find('=');
    if (eq != std::string::npos) merged[text.substr(0, eq)] = text.substr(eq + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value)
      merged[name] = *value;
    else
      merged.erase(name);
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : merged) out.push_back(name + "=" + value);
  return out;
}

// Argument and environment arrays made before fork: the child of a process
// with threads may only make async-signal-safe calls until exec.
struct ExecArrays {
  std::vector<std::string> argv;
  std::vector<std::string> env;
  std::vector<char*> args;
  std::vector<char*> envp;
  // The char pointers point into this object's own strings, so they stay valid only while argv and
  // env are left untouched.
  ExecArrays(std::vector<std::string> a, std::vector<std::string> e) : argv(std::move(a)), env(std::move(e)) {
    for (std::string& s : argv) args.push_back(s.data());
    args.push_back(nullptr);
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
  }
};

// In the child: a clean signal state, dies with the test, then exec.
[[noreturn]] void ExecChild(const ExecArrays& arrays, int in, int out) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // If the test process dies, the program is killed with it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(out, STDERR_FILENO);
  execvpe(arrays.args[0], arrays.args.data(), arrays.envp.data());
  // 127 is the shell's code for a command that could not be run.
  _exit(127);
}

}  // namespace

ChildProcess::~ChildProcess() { Stop(std::chrono::seconds(5)); }

bool ChildProcess::Start(const std::vector<std::string>& argv, const Environment& environment,
                         const std::filesystem::path& log) {
  // A second Start while a child is still known is refused.
  if (argv.empty() || pid_ > 0) return false;
  ExecArrays arrays(argv, MergedEnvironment(environment));
  int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) {
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    return false;
  }
  pid_t pid = fork();
  if (pid == 0) ExecChild(arrays, in, out);
  // The parent closes its copies whatever fork returned; the child holds its own.
  close(in);
  close(out);
  if (pid < 0) return false;
  pid_ = pid;
  status_.reset();
  return true;
}

// Reaps the child once waitpid reports it, keeping its status and clearing pid_, so later calls
// return the stored status through WaitForExit and Stop. A failing waitpid gives -1 here, counted
// as not running.
bool ChildProcess::Running() {
  if (pid_ <= 0) return false;
  int raw = 0;
  pid_t r = waitpid(pid_, &raw, WNOHANG);
  if (r == pid_) {
    status_ = StatusOf(raw);
    pid_ = -1;
    return false;
  }
  return r == 0;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_;
}

void ChildProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

std::optional<int> ChildProcess::Stop(std::chrono::milliseconds grace) {
  if (!Running()) return status_;
  Signal(SIGTERM);
  if (auto status = WaitForExit(grace)) return status;
  Signal(SIGKILL);
  return WaitForExit(std::chrono::seconds(10));
}

int RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout, std::string* output) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  ExecArrays arrays(argv, MergedEnvironment({}));
  int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t pid = fork();
  if (pid == 0) ExecChild(arrays, in, pipeFds[1]);
  close(pipeFds[1]);
  if (in >= 0) close(in);
  if (pid < 0) {
    close(pipeFds[0]);
    return -1;
  }
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // Reading ends at end of file, at the deadline, or when poll or read fails; text gathered so far
  // is kept.
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[512];
    ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int raw = 0;
  // The pipe closed: the program has ended or is about to.
  for (;;) {
    pid_t r = waitpid(pid, &raw, WNOHANG);
    if (r == pid) break;
    // One deadline bounds both reading and reaping, so a program that closes its output but goes
    // on running is killed and -1 returned without touching output.
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (output) *output = text;
  return StatusOf(raw);
}

}  // namespace ostrel::acceptance
