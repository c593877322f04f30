/*
 * Wraps libcurl for two blocking jobs. HttpRequest sends one GET or POST with a fixed header block
 * and copies the answer into the caller's bounded buffer. DownloadFile asks for the length with
 * HEAD, then streams exactly that many bytes into a file while reporting progress. Each call
 * copies the shared HttpSettings once and sets up every fresh easy handle through ApplySettings,
 * so a reset during a transfer leaves that transfer alone. Handles and header lists are owned by
 * unique_ptr deleters and freed on every return path; only HttpRequest records failures in
 * lastError.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/net/HttpSettings.h"
#include "platform/os/DebugLog.h"

namespace ostrel {
namespace {

constexpr const char* kContentType = "Content-Type: application/x-www-form-urlencoded";
constexpr const char* kAccept = "Accept:application/prs.Tavix.v1+json";
constexpr std::size_t kNamedProxyLimit = 260;
// Passed as CURLOPT_BUFFERSIZE, so StoreChunk receives at most 1024 bytes per call.
constexpr long kReadSize = 1024;

// Created as a function-local static in NewHandle, so libcurl's global setup runs once, on the
// first handle, and the language makes that first initialization thread-safe.
struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

CURL* NewHandle() {
  static CurlGlobal global;
  return curl_easy_init();
}

struct HandleDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Handle = std::unique_ptr<CURL, HandleDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// Written through ChangeHttpSettings so the store happens under the settings lock; the value is a
// CURLcode or one of the layer's kHttpError constants.
void SetLastError(int error) {
  ChangeHttpSettings([error](HttpSettings& s) { s.lastError = error; });
}

// Adds the extra certificate authority to the connection's trust store, on
// top of the system's.
CURLcode AddAuthority(CURL*, void* sslContext, void* caFile) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
  // A store that cannot be reached or a file that cannot be loaded fails the TLS setup with
  // CURLE_SSL_CACERT_BADFILE, so the transfer stops instead of going on without the extra
  // authority.
  if (!store || X509_STORE_load_file(store, static_cast<const char*>(caFile)) != 1) {
    DebugPrintf("http: certificate authority %s could not be read", static_cast<const char*>(caFile));
    return CURLE_SSL_CACERT_BADFILE;
  }
  return CURLE_OK;
}

// What every handle shares: agent, time-outs, certificate checks, redirects.
void ApplySettings(CURL* h, const HttpSettings& s) {
  curl_easy_setopt(h, CURLOPT_USERAGENT, s.userAgent.c_str());
  // Keeps libcurl from using signals for its time-outs, which matters while several threads run
  // transfers.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.connectTimeoutMs));
  // Sending and receiving time-outs: the transfer may not stall for longer.
  long stall = std::max(s.sendTimeoutMs, s.receiveTimeoutMs) / 1000;
  // Seconds, rounded down: with the 30000 ms defaults, a transfer slower than 1 byte per second
  // for 30 s is aborted. When both time-outs are below 1000 ms the stall is 0 and no low-speed
  // limit is set.
  if (stall > 0) {
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, stall);
  }
  // Only http and https are allowed, both for the first URL and for each of the at most five
  // redirects followed.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  // Certificate errors are never ignored.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!s.caFile.empty()) {
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &AddAuthority);
    // libcurl keeps this pointer, so the HttpSettings passed in must outlive the transfer; both
    // callers pass their own local copy.
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, const_cast<char*>(s.caFile.c_str()));
  }
}

// The caller's response buffer, its capacity and how much has been copied so far; stored never
// exceeds size.
struct ResponseSink {
  char* buffer;
  std::size_t size;
  std::size_t stored = 0;
};

std::size_t StoreResponse(char* data, std::size_t one, std::size_t count, void* user) {
  auto* sink = static_cast<ResponseSink*>(user);
  std::size_t n = one * count;
  // Example: size 100, stored 90, a 30-byte chunk gives room 10 and take 10; stored becomes 100
  // and the other 20 bytes are dropped.
  std::size_t room = sink->size - sink->stored;
  std::size_t take = n < room ? n : room;
  if (take) std::memcpy(sink->buffer + sink->stored, data, take);
  // Returning n even when bytes were dropped matters: any smaller count makes libcurl abort with a
  // write error.
  sink->stored += take;
  // The rest is read and dropped.
  return n;
}

// CURLINFO_REQUEST_SIZE counts request bytes sent; zero after a failure means it happened before
// any request went out, such as while resolving or connecting.
bool RequestWasSent(CURL* h) {
  long sent = 0;
  curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &sent);
  return sent > 0;
}

}  // namespace

int HttpRequest(const std::string& method, const std::string& url, const void* body, std::size_t bodyLength,
                char* response, std::size_t responseSize, bool useNamedProxy) {
  if (url.empty()) {
    SetLastError(kHttpErrorNoUrl);
    return -1;
  }
  bool post = strcasecmp(method.c_str(), "POST") == 0;
  if (!post && strcasecmp(method.c_str(), "GET") != 0) {
    SetLastError(kHttpErrorBadMethod);
    return -1;
  }
  // One copy for the whole call; the handle keeps pointers into its strings.
  HttpSettings settings = CurrentHttpSettings();
  Handle h(NewHandle());
  if (!h) {
    SetLastError(CURLE_FAILED_INIT);
    return -1;
  }
  ApplySettings(h.get(), settings);
  curl_easy_setopt(h.get(), CURLOPT_URL, url.c_str());

  // The header block: the body's length, the form type and the media type.
  std::string length = "Content-Length:" + std::to_string(bodyLength);
  // The first append creates the list owned by headers and later appends extend it. Content-Length
  // is set by hand for both verbs, "Content-Length:0" for a GET without a body.
  HeaderList headers(curl_slist_append(nullptr, length.c_str()));
  curl_slist_append(headers.get(), kContentType);
  curl_slist_append(headers.get(), kAccept);
  // The body goes at once, without waiting for "100 Continue".
  curl_slist_append(headers.get(), "Expect:");
  curl_easy_setopt(h.get(), CURLOPT_HTTPHEADER, headers.get());
  if (post) {
    curl_easy_setopt(h.get(), CURLOPT_POST, 1L);
    curl_easy_setopt(h.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bodyLength));
    // A zero-length POST passes an empty string rather than a null pointer, so libcurl sends no
    // body instead of asking its read callback for one.
    curl_easy_setopt(h.get(), CURLOPT_POSTFIELDS, bodyLength ? body : "");
  } else if (bodyLength) {
    // A GET with a body: sent as the request's data with the GET verb.
    curl_easy_setopt(h.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bodyLength));
    curl_easy_setopt(h.get(), CURLOPT_POSTFIELDS, body);
    curl_easy_setopt(h.get(), CURLOPT_CUSTOMREQUEST, "GET");
  }
  if (useNamedProxy) {
    // substr keeps at most the first 260 characters; a shorter proxy is taken whole.
    std::string proxy = settings.namedProxy.substr(0, kNamedProxyLimit);
    curl_easy_setopt(h.get(), CURLOPT_PROXY, proxy.c_str());
    if (!settings.proxyUserName.empty()) {
      curl_easy_setopt(h.get(), CURLOPT_PROXYUSERNAME, settings.proxyUserName.c_str());
      curl_easy_setopt(h.get(), CURLOPT_PROXYPASSWORD, settings.proxyPassword.c_str());
    }
  }
  ResponseSink sink{response, responseSize};
  curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, &StoreResponse);
  curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &sink);

  CURLcode result = curl_easy_perform(h.get());
  if (result != CURLE_OK) {
    SetLastError(result);
    DebugPrintf("http: %s %s: %s", method.c_str(), url.c_str(), curl_easy_strerror(result));
    // When the request did go out before the failure, the bytes stored so far come back as an
    // ordinary count.
    if (!RequestWasSent(h.get())) {
      std::size_t n = std::strlen(kNoLinkServer);
      // The marker is cut to the buffer and gets no terminating zero: with responseSize 8 only its
      // first 8 bytes land. A null or zero-sized buffer gets nothing, yet 0 is still returned.
      if (response && responseSize) std::memcpy(response, kNoLinkServer, n < responseSize ? n : responseSize);
      return 0;
    }
  }
  return static_cast<int>(sink.stored);
}

namespace {

// State shared by DownloadFile and StoreChunk for one GET: the open file, the announced and
// received byte counts, a call counter for pacing, and whether fwrite failed.
struct DownloadSink {
  std::FILE* file = nullptr;
  std::int64_t total = 0;
  std::int64_t received = 0;
  int chunks = 0;
  bool writeFailed = false;
  const DownloadProgress* progress = nullptr;
  void* item = nullptr;
};

std::size_t StoreChunk(char* data, std::size_t one, std::size_t count, void* user) {
  auto* sink = static_cast<DownloadSink*>(user);
  std::size_t n = one * count;
  // Nothing past the announced length.
  std::int64_t room = sink->total - sink->received;
  // take is the chunk cut to what is still due and never negative. Example: total 2500, received
  // 2048, a 1024-byte chunk gives room 452 and take 452.
  std::size_t take = static_cast<std::int64_t>(n) < room ? n : static_cast<std::size_t>(room < 0 ? 0 : room);
  // A short fwrite sets writeFailed and returns 0, which makes libcurl abort with
  // CURLE_WRITE_ERROR; the flag lets DownloadFile tell this from the deliberate stop below.
  if (take && std::fwrite(data, 1, take, sink->file) != take) {
    sink->writeFailed = true;
    return 0;
  }
  sink->received += static_cast<std::int64_t>(take);
  // Progress goes out only for chunks that stored bytes, and only when the std::function is
  // non-empty.
  if (take && *sink->progress)
    (*sink->progress)(static_cast<double>(sink->total), static_cast<double>(sink->received), sink->item);
  // Every fifth call, counting calls that stored nothing, sleeps 1 ms before returning.
  if (++sink->chunks % 5 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Once the total is reached, a cut chunk returns 0 to stop the transfer: in the example received
  // becomes 2500 and 0 is returned. A chunk ending exactly at the total returns n and the transfer
  // finishes normally.
  return sink->received >= sink->total ? (take == n ? n : 0) : n;
}

}  // namespace

DownloadResult DownloadFile(const std::string& url, const std::string& target, const DownloadProgress& progress,
                            void* item) {
  DownloadResult out;
  HttpSettings settings = CurrentHttpSettings();

  // The length first.
  curl_off_t length = -1;
  {
    // NOBODY skips the body, an empty CURLOPT_PROXY turns proxies off for this handle, and
    // FAILONERROR turns HTTP error statuses into a failed call, which leaves length at -1.
    Handle head(NewHandle());
    if (!head) return out;
    ApplySettings(head.get(), settings);
    curl_easy_setopt(head.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(head.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(head.get(), CURLOPT_PROXY, "");
    curl_easy_setopt(head.get(), CURLOPT_FAILONERROR, 1L);
    CURLcode r = curl_easy_perform(head.get());
    if (r == CURLE_OK) curl_easy_getinfo(head.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    else DebugPrintf("download: %s: %s", url.c_str(), curl_easy_strerror(r));
  }
  // An unknown length (-1) and 0 both give total 0, which skips the GET: the target is then only
  // created empty and the result is not complete.
  out.total = length > 0 ? length : 0;

  std::FILE* file = std::fopen(target.c_str(), "wb");
  if (!file) {
    DebugPrintf("download: %s cannot be written", target.c_str());
    // The failure reaches the caller as one (0, 0) progress call; the result keeps the total from
    // HEAD.
    if (progress) progress(0, 0, item);
    return out;
  }
  DownloadSink sink;
  sink.file = file;
  sink.total = out.total;
  sink.progress = &progress;
  sink.item = item;
  CURLcode result = CURLE_OK;
  bool secure = false;
  if (out.total > 0) {
    Handle get(NewHandle());
    if (!get) {
      std::fclose(file);
      return out;
    }
    ApplySettings(get.get(), settings);
    curl_easy_setopt(get.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(get.get(), CURLOPT_PROXY, "");
    curl_easy_setopt(get.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(get.get(), CURLOPT_BUFFERSIZE, kReadSize);
    curl_easy_setopt(get.get(), CURLOPT_WRITEFUNCTION, &StoreChunk);
    curl_easy_setopt(get.get(), CURLOPT_WRITEDATA, &sink);
    result = curl_easy_perform(get.get());
    // Stopping at the announced length reports a write error; the file is whole.
    if (result == CURLE_WRITE_ERROR && !sink.writeFailed && sink.received == sink.total) result = CURLE_OK;
    // The scheme of the URL last used, after any redirects, decides verifiedHttps; peer and host
    // checks are always on through ApplySettings.
    char* scheme = nullptr;
    curl_easy_getinfo(get.get(), CURLINFO_SCHEME, &scheme);
    secure = scheme && strcasecmp(scheme, "https") == 0;
  }
  std::fclose(file);
  out.received = sink.received;
  // Complete needs a known length, a clean or deliberately stopped transfer, and every announced
  // byte written.
  out.complete = out.total > 0 && result == CURLE_OK && sink.received == sink.total;
  out.verifiedHttps = out.complete && secure;
  if (out.total > 0 && !out.complete) {
    DebugPrintf("download: %s broke off after %lld of %lld bytes (%s)", url.c_str(),
                static_cast<long long>(sink.received), static_cast<long long>(out.total),
                curl_easy_strerror(result));
    // The break-off is reported once as (0, received); the partial file stays on disk.
    if (progress) progress(0, static_cast<double>(sink.received), item);
  }
  return out;
}

}  // namespace ostrel
