// The HTTP layer against the repository's update service, over HTTP and
// over HTTPS with an authority made for the test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpSettings.h"
#include "support/LocalUpdateService.h"
#include "support/TestEnvironment.h"

namespace ostrel {
namespace {

using test::LocalUpdateService;

// Reads the whole file as raw bytes, so downloads that hold zero bytes compare in full against
// what the service was given.
std::string FileOf(const std::filesystem::path& path) { return test::ReadFileBytes(path); }

// Fixture for the HTTP tests; each test gets its own temporary folder for the local service and
// for download targets.
class HttpClient : public ::testing::Test {
 protected:
  // HTTP settings are global and tests change them through ChangeHttpSettings, so they are reset
  // before each test; otherwise a caFile set by one test would still apply in the next.
  void SetUp() override { ResetHttpSettings(); }
  test::TempDir dir;
};

// Each case must be refused before any connection: an empty URL gives kHttpErrorNoUrl, and PUT and
// HEAD give kHttpErrorBadMethod. The result is -1, and the answer buffer keeps its zeroed first
// byte.
TEST_F(HttpClient, BadCallsFailBeforeAnythingIsSent) {
  struct Case {
    const char* method;
    const char* url;
    int error;
  } cases[] = {{"POST", "", kHttpErrorNoUrl}, {"PUT", "http://localhost:1/api/updates", kHttpErrorBadMethod},
               {"HEAD", "http://localhost:1/", kHttpErrorBadMethod}};
  for (const Case& c : cases) {
    char buffer[32] = {};
    EXPECT_EQ(HttpRequest(c.method, c.url, "x", 1, buffer, sizeof buffer, false), -1) << c.method;
    EXPECT_EQ(HttpLastError(), c.error) << c.method;
    EXPECT_EQ(buffer[0], 0) << "nothing is written for " << c.method;
  }
}

// Sends an empty POST, a lowercase "post" with a 20-byte body, and an empty GET. It checks that
// each request carries the fixed Content-Type, Accept and User-Agent headers. Content-Length must
// equal the body's size, so the trailing zero counts: "app_key=a&version=1" is 19 characters plus
// the zero byte, giving "20".
TEST_F(HttpClient, TheHeaderBlockCarriesTheBodyLengthAndAZeroLengthBodyWritesNothing) {
  LocalUpdateService service(dir.path(), LocalUpdateService::Scheme::Http);
  ASSERT_TRUE(service.Start());
  struct Case {
    const char* method;
    std::string body;
  } cases[] = {{"POST", ""}, {"post", std::string("app_key=a&version=1\0", 20)}, {"GET", ""}};
  for (const Case& c : cases) {
    char buffer[256] = {};
    HttpRequest(c.method, service.BaseUrl() + "updates", c.body.data(), c.body.size(), buffer, sizeof buffer,
                false);
  }
  // Requests returns the recorded requests in sending order, so seen[i] lines up with cases[i].
  std::vector<Json::Value> seen = service.Requests();
  ASSERT_EQ(seen.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[i]["headers"]["Content-Length"].asString(), std::to_string(cases[i].body.size())) << i;
    EXPECT_EQ(LocalUpdateService::BodyBytes(seen[i]), cases[i].body) << i;
    EXPECT_EQ(seen[i]["headers"]["Content-Type"].asString(), "application/x-www-form-urlencoded") << i;
    EXPECT_EQ(seen[i]["headers"]["Accept"].asString(), "application/prs.Tavix.v1+json") << i;
    EXPECT_EQ(seen[i]["headers"]["User-Agent"].asString(), "WinHTTP Client/1.0") << i;
  }
  EXPECT_EQ(seen[0]["method"].asString(), "POST");
  EXPECT_EQ(seen[2]["method"].asString(), "GET");
}

// The table entry "big" with pad 150000 should make the service's answer longer than the 102400
// bytes passed as the buffer size. The vector has 16 extra '#' bytes as a sentinel, and they must
// survive.
TEST_F(HttpClient, AnAnswerLargerThanTheBufferIsCutAtItsSize) {
  LocalUpdateService service(dir.path(), LocalUpdateService::Scheme::Http);
  Json::Value table;
  table["big"]["name"] = "AP";
  table["big"]["pad"] = 150000;
  service.SetTable(table);
  ASSERT_TRUE(service.Start());
  std::string body("app_key=big&version=1\0", 22);
  std::vector<char> buffer(102400 + 16, '#');
  // The return value is the number of bytes stored, which is capped at the given size: 102400, not
  // the full answer length.
  EXPECT_EQ(HttpRequest("POST", service.BaseUrl() + "updates", body.data(), body.size(), buffer.data(), 102400,
                        false),
            102400);
  EXPECT_EQ(std::string(buffer.data() + 102400, 16), std::string(16, '#')) << "nothing past the size";
  // The rest was read: the next request on the service is answered.
  char small[64] = {};
  EXPECT_GT(HttpRequest("POST", service.BaseUrl() + "updates", body.data(), body.size(), small, sizeof small,
                        false),
            0);
}

// Nothing listens on ClosedPort, so the connection fails. Unlike the bad calls above, this returns
// 0, not -1, writes the text NO_LINK_SERVER into the buffer, and leaves a nonzero HttpLastError.
TEST_F(HttpClient, NothingListeningGivesNoLinkServer) {
  std::vector<char> buffer(64, 0);
  std::string url = "http://127.0.0.1:" + std::to_string(LocalUpdateService::ClosedPort()) + "/api/updates";
  EXPECT_EQ(HttpRequest("POST", url, "a", 1, buffer.data(), buffer.size(), false), 0);
  EXPECT_STREQ(buffer.data(), "NO_LINK_SERVER");
  EXPECT_NE(HttpLastError(), 0);
}

// The HTTPS service's certificate comes from the test authority. With default settings the
// connection is refused, the call answers NO_LINK_SERVER, and the service records nothing. Once
// caFile names that authority, the same request is answered and the body arrives unchanged.
TEST_F(HttpClient, AnUntrustedCertificateGetsNoRequestAndATrustedOneIsAnswered) {
  LocalUpdateService service(dir.path(), LocalUpdateService::Scheme::Https);
  Json::Value table;
  table["k"]["name"] = "AP";
  service.SetTable(table);
  ASSERT_TRUE(service.Start());
  std::string body("app_key=k&version=1\0", 20);
  std::vector<char> buffer(1024, 0);
  EXPECT_EQ(HttpRequest("POST", service.BaseUrl() + "updates", body.data(), body.size(), buffer.data(),
                        buffer.size(), false),
            0);
  EXPECT_STREQ(buffer.data(), "NO_LINK_SERVER");
  EXPECT_TRUE(service.Requests().empty()) << "the body never reached the service";

  // Only caFile changes; SetUp's reset undoes it before the next test.
  ChangeHttpSettings([&](HttpSettings& s) { s.caFile = service.CaFile(); });
  // The buffer is cleared so the search below sees only the second answer, not the earlier
  // NO_LINK_SERVER text.
  std::fill(buffer.begin(), buffer.end(), 0);
  int n = HttpRequest("POST", service.BaseUrl() + "updates", body.data(), body.size(), buffer.data(),
                      buffer.size(), false);
  EXPECT_GT(n, 0);
  EXPECT_NE(std::string(buffer.data()).find("\"AP\""), std::string::npos);
  ASSERT_EQ(service.Requests().size(), 1u);
  EXPECT_EQ(LocalUpdateService::BodyBytes(service.Requests()[0]), body);
}

// Holds one progress callback's arguments: the total size, the bytes received so far, and the user
// pointer passed to DownloadFile.
struct Report {
  double total;
  double received;
  void* item;
};

// Runs the same download over HTTP and over HTTPS. Each service gets its own numbered subfolder.
// verifiedHttps must be true only in the HTTPS round, where caFile names the service's authority.
// The client is expected to send a HEAD, then a GET.
TEST_F(HttpClient, ADownloadReportsEveryReadAndTellsHowTheFileCame) {
  struct Case {
    LocalUpdateService::Scheme scheme;
    bool verified;
  } cases[] = {{LocalUpdateService::Scheme::Http, false}, {LocalUpdateService::Scheme::Https, true}};
  int round = 0;
  for (const Case& c : cases) {
    LocalUpdateService service(dir.path() / std::to_string(round++), c.scheme);
    std::string bytes(5000, '\0');
    // The byte at index i is i*7 cut to a char, so the content varies along the file and starts
    // with a zero byte.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    service.AddFile("AP.bin", bytes);
    ASSERT_TRUE(service.Start());
    ChangeHttpSettings([&](HttpSettings& s) { s.caFile = service.CaFile(); });
    std::vector<Report> reports;
    int item = 0;
    std::filesystem::path target = dir.path() / "AP.bin";
    DownloadResult r = DownloadFile(
        service.FileUrl("AP.bin"), target.string(),
        [&](double t, double rec, void* it) { reports.push_back({t, rec, it}); }, &item);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.verifiedHttps, c.verified);
    EXPECT_EQ(FileOf(target), bytes);
    ASSERT_FALSE(reports.empty());
    // With reads of at most 1024 bytes, 5000 bytes need at least 5 reads: 1024*4 = 4096, which is
    // less than 5000.
    EXPECT_GE(reports.size(), 5u) << "reads of at most 1024 bytes";
    for (std::size_t i = 0; i < reports.size(); ++i) {
      EXPECT_EQ(reports[i].total, 5000);
      EXPECT_EQ(reports[i].item, &item);
      if (i) {
        EXPECT_LE(reports[i].received - reports[i - 1].received, 1024);
      }
    }
    EXPECT_EQ(reports.back().received, 5000);
    ASSERT_EQ(service.Requests().size(), 2u);
    EXPECT_EQ(service.Requests()[0]["method"].asString(), "HEAD");
    EXPECT_EQ(service.Requests()[1]["method"].asString(), "GET");
  }
}

// For a file named with the cut_ prefix, the service is expected to announce 6000 bytes but send
// only the 3000 stored ones. The download then reports incomplete with total 6000 and received
// 3000. Exactly one report has total 0; it is the last one and carries received 3000. The 3000
// bytes stay on disk.
TEST_F(HttpClient, ADownloadTheServerCutsOffReportsZeroOnceAndLeavesThePartialFile) {
  LocalUpdateService service(dir.path(), LocalUpdateService::Scheme::Http);
  service.AddFile("cut_AP.bin", std::string(3000, 'x'));
  ASSERT_TRUE(service.Start());
  std::vector<Report> reports;
  std::filesystem::path target = dir.path() / "partial.bin";
  DownloadResult r = DownloadFile(
      service.FileUrl("cut_AP.bin"), target.string(),
      [&](double t, double rec, void* it) { reports.push_back({t, rec, it}); }, nullptr);
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.total, 6000);
  EXPECT_EQ(r.received, 3000);
  int zeros = 0;
  for (const Report& rep : reports) zeros += rep.total == 0 ? 1 : 0;
  EXPECT_EQ(zeros, 1);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().total, 0);
  EXPECT_EQ(reports.back().received, 3000);
  EXPECT_EQ(FileOf(target), std::string(3000, 'x'));
}

// Asks for a file the service does not hold. The download is incomplete, yet the target file is
// still created, with size 0.
TEST_F(HttpClient, AMissingFileDownloadsNothingAndLeavesAnEmptyFile) {
  LocalUpdateService service(dir.path(), LocalUpdateService::Scheme::Http);
  ASSERT_TRUE(service.Start());
  std::filesystem::path target = dir.path() / "none.bin";
  // {} passes an empty callback, so no progress reporting is required.
  DownloadResult r = DownloadFile(service.FileUrl("none.bin"), target.string(), {}, nullptr);
  EXPECT_FALSE(r.complete);
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(std::filesystem::file_size(target), 0u);
}

}  // namespace
}  // namespace ostrel
