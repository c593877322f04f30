/*
 * Reads and writes the profile JSON files. Reading opens only regular files within kMaxFileSize
 * and parses the text with comments kept; writing renders styled text with "\r\n" line ends and
 * hands it to AtomicFile. It also makes profile ids from the clock under a lock, checks ids, and
 * derives a file title from a path.
 */
#include "profiles/JsonFileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "platform/json/JsonText.h"
#include "platform/os/DebugLog.h"
#include "profiles/AtomicFile.h"
#include "profiles/ProfileIdGenerator.h"
#include "profiles/StyledJsonWriter.h"

namespace ostrel {
namespace {

// Reads the whole file; sets `error` to the errno of the failure (0 on success).
std::string ReadWhole(const std::string& path, int& error) {
  error = 0;
  // Non-blocking, so that a FIFO chosen in a file dialog cannot hang the program;
  // anything but a regular file is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return {};
  }
  std::string bytes;
  struct stat info {};
  // FIFOs, devices and directories are refused. errno may be 0 when only the type check failed, so
  // EINVAL is reported then.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = errno ? errno : EINVAL;
    ::close(fd);
    return {};
  }
  // The size is checked here and again while reading, because the file can grow between fstat and
  // the reads.
  if (static_cast<std::size_t>(info.st_size) > JsonFileUtil::kMaxFileSize) {
    error = EFBIG;
    ::close(fd);
    return {};
  }
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  for (;;) {
    // When the buffer is full it grows by 4096 to see whether more data or end of file follows.
    // For a 100-byte file: 100 bytes are read, the buffer grows to 4196, the next read returns 0,
    // and the final resize trims back to 100.
    if (done == bytes.size()) bytes.resize(bytes.size() + 4096);  // the file may have grown
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0) {
      // An interrupted read is retried and is not reported as an error.
      if (errno == EINTR) continue;
      error = errno;
      ::close(fd);
      return {};
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
    if (done > JsonFileUtil::kMaxFileSize) {
      error = EFBIG;
      ::close(fd);
      return {};
    }
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

}  // namespace

// Logs the error code on every call and logs the path when the result is empty. An empty file and
// a failed read both return "", so callers cannot tell them apart.
std::string JsonFileUtil::readjsonFile(const std::string& path) {
  int error = 0;
  std::string bytes = ReadWhole(path, error);
  DebugPrintf("readjsonFile 错误吗：：%d\n", error);
  if (bytes.empty()) OutputDebugString(path);
  return bytes;
}

Json::Value JsonFileUtil::ParseJson(std::string_view text) {
  return JsonText::Parse(text, JsonText::Comments::kKeep);
}

Json::Value JsonFileUtil::ReadJson(const std::string& path) { return ParseJson(readjsonFile(path)); }

// Adds a final newline and turns each '\n' into "\r\n". The reserve adds a sixteenth for the
// inserted '\r's; for example, "{\n}\n" (4 bytes) becomes 6 bytes.
std::string JsonFileUtil::RenderJson(const Json::Value& value) {
  StyledJsonWriter writer;
  const std::string text = writer.Write(value) + "\n";
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

bool JsonFileUtil::WriteJson(const std::string& path, const Json::Value& value) {
  return AtomicFile::Write(path, RenderJson(value));
}

std::string JsonFileUtil::NewProfileId() {
  // The static mutex and generator make all callers share one sequence, and each call passes the
  // current time in milliseconds since the epoch.
  static std::mutex mutex;
  static ProfileIdGenerator generator;
  std::lock_guard<std::mutex> lock(mutex);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return generator.Next(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

bool JsonFileUtil::IsValidId(std::string_view id) {
  // Valid ids are 1 to kMaxIdLength characters of digits and '_', so an id can hold no '/' or '.'
  // and stays a plain file name.
  if (id.empty() || id.size() > kMaxIdLength) return false;
  for (const char c : id)
    if (!((c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// For example, "/tmp/My.Profile.json" gives "My.Profile". A name whose only dot comes first, such
// as ".profile", keeps it, and a path without '/' is taken whole.
std::string JsonFileUtil::FileTitle(const std::string& path) {
  const auto slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace ostrel
