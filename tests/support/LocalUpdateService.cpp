/*
 * Runs the repository's Python update service as a child process and deals with it only through
 * files in folder_. Those files are the table and served files the service reads, the port file it
 * writes once it listens, and the request log it appends to. Start forks and execs the script,
 * then polls the port file. BaseUrl and FileUrl use the port that Start read. Stop, also called by
 * the destructor, sends SIGTERM and falls back to SIGKILL.
 */
#include "support/LocalUpdateService.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace ostrel::test {

LocalUpdateService::LocalUpdateService(const std::filesystem::path& folder, Scheme scheme)
    : folder_(folder), scheme_(scheme) {
  std::filesystem::create_directories(folder_ / "files");
  // An empty object table is written at construction, so table.json exists even if a test never
  // sets one.
  SetTable(Json::Value(Json::objectValue));
}

LocalUpdateService::~LocalUpdateService() { Stop(); }

void LocalUpdateService::SetTable(const Json::Value& table) {
  // Writing to a temporary name and renaming it means a query reads either the old table or the
  // whole new one, never a half-written file.
  std::ofstream(folder_ / "table.json.tmp") << Json::FastWriter().write(table);
  std::filesystem::rename(folder_ / "table.json.tmp", folder_ / "table.json");
}

void LocalUpdateService::AddFile(const std::string& name, const std::string& bytes) {
  std::ofstream(folder_ / "files" / name, std::ios::binary) << bytes;
}

bool LocalUpdateService::Start() {
  const char* source = std::getenv("OSTREL_SOURCE_DIR");
  // Without OSTREL_SOURCE_DIR the script cannot be located, so Start reports false without
  // forking.
  if (!source) return false;
  std::string script = std::string(source) + "/tools/updateservice/ostrel-update-service.py";
  std::filesystem::path portFile = folder_ / "port";
  // Removing a port file left from an earlier run ensures the port read below comes from this
  // child.
  std::filesystem::remove(portFile);
  std::vector<std::string> args = {"python3",  script,
                                   "--table",  (folder_ / "table.json").string(),
                                   "--files",  (folder_ / "files").string(),
                                   "--log",    (folder_ / "requests.log").string(),
                                   "--port-file", portFile.string()};
  if (scheme_ == Scheme::Https) {
    args.push_back("--tls-dir");
    args.push_back((folder_ / "tls").string());
  }
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    std::vector<char*> argv;
    // The pointers refer into the child's own copy of args, which stays valid until execvp.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int null = ::open("/dev/null", O_WRONLY);
    // Only standard output is silenced; standard error is left as it is.
    if (null >= 0) ::dup2(null, 1);
    // The child is sent SIGTERM if the test process dies first.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    execvp(argv[0], argv.data());
    // Reached only if execvp failed. The parent sees the exit through waitpid below and returns
    // false.
    _exit(127);
  }
  // Making the authority takes a moment on a loaded machine.
  for (int i = 0; i < 600; ++i) {
    std::ifstream in(portFile);
    // An empty or half-written file fails to parse or yields 0, so the loop tries again.
    if (in >> port_ && port_ > 0) return true;
    int status = 0;
    // A child that already exited is reaped here, and pid_ is reset so Stop does nothing.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  Stop();
  return false;
}

void LocalUpdateService::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Up to 100 checks 20 ms apart, about two seconds, for SIGTERM to work before SIGKILL.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string LocalUpdateService::BaseUrl() const {
  return std::string(scheme_ == Scheme::Https ? "https" : "http") + "://localhost:" + std::to_string(port_) +
         "/api/";
}

std::string LocalUpdateService::FileUrl(const std::string& name) const {
  return std::string(scheme_ == Scheme::Https ? "https" : "http") + "://localhost:" + std::to_string(port_) +
         "/files/" + name;
}

std::string LocalUpdateService::CaFile() const {
  return scheme_ == Scheme::Https ? (folder_ / "tls" / "ca.pem").string() : std::string();
}

std::vector<Json::Value> LocalUpdateService::Requests() const {
  std::vector<Json::Value> out;
  std::ifstream in(folder_ / "requests.log");
  std::string line;
  Json::Reader reader;
  while (std::getline(in, line)) {
    Json::Value v;
    if (reader.parse(line, v)) out.push_back(v);
  }
  return out;
}

std::string LocalUpdateService::BodyBytes(const Json::Value& request) {
  std::string hex = request["body"].asString();
  std::string out;
  // Each pair of hex digits becomes one byte, so "4142" gives the bytes 0x41 and 0x42. A trailing
  // odd digit is ignored.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

int LocalUpdateService::ClosedPort() {
  // The socket is bound to a loopback address with port 0 and then closed, so the port has just
  // been free and nothing listens on it afterwards.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace ostrel::test
