// The update query: its body, the decoding of answers, and the whole call
// against the repository's update service.
#include <gtest/gtest.h>

#include <string>

#include "online/UpdateQuery.h"
#include "platform/net/HttpClient.h"
#include "support/LocalUpdateService.h"
#include "support/TestEnvironment.h"

namespace ostrel {
namespace {

using test::LocalUpdateService;

// The body is the key, "&version=", the version's digits and one zero byte. The digits are
// lowercase hexadecimal for hex rows and decimal otherwise, with no leading zeros. For example,
// 0x0103 gives "103", 0x1a2 gives "1a2", and decimal 0 gives "0".
TEST(UpdateQueryBody, VersionsAreSentAsDigitsOfTheRowsBaseWithAZeroByte) {
  struct Case {
    unsigned version;
    bool hexadecimal;
    const char* digits;
  } cases[] = {{0x0103, true, "103"}, {0x1a2, true, "1a2"}, {104, false, "104"}, {0, false, "0"}};
  for (const Case& c : cases) {
    std::string expected = std::string("app_key=Tavix_0_app_linux_1&version=") + c.digits;
    expected.push_back('\0');
    EXPECT_EQ(UpdateQuery::Body("Tavix_0_app_linux_1", c.version, c.hexadecimal), expected) << c.digits;
  }
}

// The answer's "version" string "0104" is read in the row's base: as hex it is 0x104, as decimal
// 104. Status is 1 when that is newer than the installed version and 7 when equal or older. Hex
// rows show both versions as "V" plus four digits. Decimal rows show the installed one as "V103"
// and take the offered text from version_name. The sha256 is lowercased.
TEST(UpdateQueryDecode, TheOfferedVersionIsReadInTheRowsBase) {
  const std::string answer =
      R"({"name":"AP","version":"0104","version_name":"1.0.4","device_id":1,"path":"https://x/AP.deb",)"
      R"("sha256":"ABCDEF"})";
  struct Case {
    unsigned installed;
    bool hexadecimal;
    int status;
    const char* installedText;
    const char* offeredText;
  } cases[] = {
      {0x0103, true, 1, "V0103", "V0104"},   // 0x104 is newer
      {0x0104, true, 7, "V0104", "V0104"},   // the same
      {0x0105, true, 7, "V0105", "V0104"},   // older than installed
      {103, false, 1, "V103", "1.0.4"},      // 104 decimal
      {104, false, 7, "V104", "1.0.4"},
  };
  for (const Case& c : cases) {
    UpdateInfo info = UpdateQuery::Decode(answer, c.installed, c.hexadecimal);
    EXPECT_EQ(info.status, c.status) << c.installedText;
    EXPECT_EQ(info.installedText, c.installedText);
    EXPECT_EQ(info.offeredText, c.offeredText);
    EXPECT_EQ(info.name, "AP");
    EXPECT_EQ(info.deviceId, 1);
    EXPECT_EQ(info.downloadPath, "https://x/AP.deb");
    EXPECT_EQ(info.sha256, "abcdef");
  }
}

// Empty text, invalid JSON, an array, a cut-off object or a bare string all give status 0 and
// empty name and texts.
TEST(UpdateQueryDecode, AnswersThatAreNotAnObjectLeaveStatusZeroAndEmptyTexts) {
  for (const char* answer : {"", "not json", "[1,2]", "{\"name\": ", "\"text\""}) {
    UpdateInfo info = UpdateQuery::Decode(answer, 0x103, true);
    EXPECT_EQ(info.status, 0) << answer;
    EXPECT_TRUE(info.name.empty() && info.installedText.empty() && info.offeredText.empty()) << answer;
  }
  // Members of the wrong type read as absent: no version offered.
  UpdateInfo odd = UpdateQuery::Decode(R"({"name":5,"version":260,"device_id":"1"})", 0x103, true);
  // A number in "version" counts as no offer, so the installed version is current: status 7.
  EXPECT_EQ(odd.status, 7);
  EXPECT_EQ(odd.name, "");
  EXPECT_EQ(odd.deviceId, 0);
}

// Fixture that gives each call test a temporary folder for the local service.
class UpdateQueryCall : public ::testing::Test {
 protected:
  test::TempDir dir;
};

// An empty UpdateService has no base URL, so QueryUpdate returns NO_LINK_SERVER as the name with
// status 0, without trying a connection.
TEST_F(UpdateQueryCall, NoServiceConfiguredAnswersNoLinkServerAtOnce) {
  UpdateInfo info = QueryUpdate("k", 104, false, UpdateService{});
  EXPECT_EQ(info.name, "NO_LINK_SERVER");
  EXPECT_EQ(info.status, 0);
}

TEST_F(UpdateQueryCall, NothingListeningAnswersNoLinkServer) {
  // The base URL points at a closed port, and the empty second field means no CA file.
  UpdateService service{"http://127.0.0.1:" + std::to_string(LocalUpdateService::ClosedPort()) + "/api/", ""};
  UpdateInfo info = QueryUpdate("k", 104, false, service);
  EXPECT_EQ(info.name, "NO_LINK_SERVER");
  EXPECT_EQ(info.status, 0);
}

// The service answers from the table entry named by app_key. Its "file" becomes a download path
// equal to FileUrl and a 64-character sha256, which is SHA-256 in hex. The query goes to the base
// URL plus "updates". Its 43-byte body is "app_key=" (8) + the 22-character key + "&version=" (9)
// + "103" (3) + the zero byte (1).
TEST_F(UpdateQueryCall, TheServiceIsAskedAndItsAnswerDecoded) {
  LocalUpdateService service(dir.path(), LocalUpdateService::Scheme::Https);
  Json::Value table;
  table["Tavix_1_qj3_firmware_1"]["name"] = "QJ3";
  table["Tavix_1_qj3_firmware_1"]["version"] = "0104";
  table["Tavix_1_qj3_firmware_1"]["device_id"] = 2;
  table["Tavix_1_qj3_firmware_1"]["file"] = "QJ3.bin";
  table["big"]["pad"] = 200000;
  table["big"]["version"] = "9";
  service.SetTable(table);
  service.AddFile("QJ3.bin", "firmware");
  ASSERT_TRUE(service.Start());
  UpdateService where{service.BaseUrl(), service.CaFile()};

  UpdateInfo info = QueryUpdate("Tavix_1_qj3_firmware_1", 0x0103, true, where);
  EXPECT_EQ(info.status, 1);
  EXPECT_EQ(info.offeredText, "V0104");
  EXPECT_EQ(info.installedText, "V0103");
  EXPECT_EQ(info.downloadPath, service.FileUrl("QJ3.bin"));
  EXPECT_EQ(info.sha256.size(), 64u);
  ASSERT_EQ(service.Requests().size(), 1u);
  const Json::Value sent = service.Requests()[0];
  EXPECT_EQ(sent["path"].asString(), "/api/updates");
  EXPECT_EQ(LocalUpdateService::BodyBytes(sent), std::string("app_key=Tavix_1_qj3_firmware_1&version=103\0", 43));
  EXPECT_EQ(sent["headers"]["Content-Length"].asString(), "43");

  // A key the service does not know: an empty answer, the installed one is current.
  EXPECT_EQ(QueryUpdate("unknown", 104, false, where).status, 7);
  // An answer past the buffer is cut and no longer JSON.
  UpdateInfo big = QueryUpdate("big", 1, false, where);
  EXPECT_EQ(big.status, 0);
  EXPECT_EQ(big.name, "");
  // Without the service's authority nothing is sent.
  std::size_t before = service.Requests().size();
  // Same key, but no CA file, so the certificate check fails before the body is sent.
  UpdateInfo untrusted = QueryUpdate("Tavix_1_qj3_firmware_1", 0x0103, true, UpdateService{service.BaseUrl(), ""});
  EXPECT_EQ(untrusted.name, "NO_LINK_SERVER");
  EXPECT_EQ(service.Requests().size(), before);
}

}  // namespace
}  // namespace ostrel
