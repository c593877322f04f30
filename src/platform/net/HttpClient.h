#pragma once
// The program's HTTP calls: one request with a fixed header block and a
// bounded response buffer, and one file download with progress. Both block
// the calling thread (update workers only) and use the process-wide
// HttpSettings.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ostrel {

// Written at the start of the response buffer when no request could be sent.
constexpr const char* kNoLinkServer = "NO_LINK_SERVER";

// `method` "GET" or "POST" (any case). The answer is stored in `response`
// up to `responseSize` bytes; the rest is read and dropped. The count of
// bytes stored, 0 (with "NO_LINK_SERVER" in the buffer) when nothing could
// be sent, or -1 for a bad call (HttpLastError tells why).
int HttpRequest(const std::string& method, const std::string& url, const void* body, std::size_t bodyLength,
                char* response, std::size_t responseSize, bool useNamedProxy);

// Progress of a download: (total bytes, bytes received, item). A download
// that breaks off reports (0, received) once.
using DownloadProgress = std::function<void(double total, double received, void* item)>;

struct DownloadResult {
  bool complete = false;       // every announced byte arrived (and there were some)
  bool verifiedHttps = false;  // the file came over HTTPS with a verified certificate
  std::int64_t total = 0;
  std::int64_t received = 0;
};

// Asks for the length (HEAD), then fetches the file in reads of 1024 bytes
// into `target` (created or truncated). A partial file is left as it is.
DownloadResult DownloadFile(const std::string& url, const std::string& target, const DownloadProgress& progress,
                            void* item);

}  // namespace ostrel
