#pragma once
// The repository's update service (tools/updateservice) for one test: a
// Python process answering the update query from a table and serving
// files, over HTTP or over HTTPS with a certificate authority made for the
// test (openssl). Stopped on destruction.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <json/json.h>

namespace ostrel::test {

class LocalUpdateService {
 public:
  enum class Scheme { Http, Https };

  // `folder`: where the table, files, log and certificates go.
  LocalUpdateService(const std::filesystem::path& folder, Scheme scheme);
  ~LocalUpdateService();
  LocalUpdateService(const LocalUpdateService&) = delete;
  LocalUpdateService& operator=(const LocalUpdateService&) = delete;

  // Writes the table (read again on every query) before or after Start.
  void SetTable(const Json::Value& table);
  // A file the service offers under /files/<name>.
  void AddFile(const std::string& name, const std::string& bytes);
  // Starts the service; false when it did not come up.
  bool Start();
  void Stop();

  int Port() const { return port_; }
  // "<scheme>://localhost:<port>/api/"
  std::string BaseUrl() const;
  std::string FileUrl(const std::string& name) const;
  // The authority that signed the HTTPS certificate (empty for HTTP).
  std::string CaFile() const;
  // Every request so far: {"method", "path", "headers", "body" (hex)}.
  std::vector<Json::Value> Requests() const;
  static std::string BodyBytes(const Json::Value& request);

  // A local port nothing listens on.
  static int ClosedPort();

 private:
  std::filesystem::path folder_;
  Scheme scheme_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace ostrel::test
