// The program asks the update service after it starts; a newer version of
// itself is offered, so the settings button is marked and the settings
// window opens on its own. The user downloads the update, and the file goes
// to the desktop's handler (here a stand-in for xdg-open that notes what it
// was given) instead of being run by the program.

#include <fstream>

#include "harness/Journey.h"
#include "support/LocalUpdateService.h"
#include "support/TestEnvironment.h"

namespace ostrel::acceptance {
namespace {

using Updates = Journey;

// The mark on the settings button is drawn in the warning colour.
constexpr Rgb kMark = 0xE5484D;

TEST_F(Updates, ANewerVersionIsOfferedDownloadedAndHandedToTheDesktop) {
  test::TempDir dir;
  test::LocalUpdateService service(dir.path() / "service", test::LocalUpdateService::Scheme::Https);
  Json::Value table;
  table["Tavix_0_app_linux_1"]["name"] = "AP";
  table["Tavix_0_app_linux_1"]["version"] = "105";
  table["Tavix_0_app_linux_1"]["version_name"] = "1.0.5";
  table["Tavix_0_app_linux_1"]["device_id"] = 1;
  table["Tavix_0_app_linux_1"]["file"] = "ostrel-1.0.5.txt";
  service.SetTable(table);
  service.AddFile("ostrel-1.0.5.txt", "Ostrel 1.0.5 release notes\n");
  ASSERT_TRUE(service.Start());
  std::filesystem::create_directories(AppDataFolder());
  // The user chose English before.
  std::ofstream(AppDataFolder() / "registry.ini") << "[SOFTWARE\\Kestrane]\nLANGUAGE=1033\n";
  std::ofstream(AppDataFolder() / "main.ini") << "[Update]\nServiceUrl=" << service.BaseUrl()
                                               << "\nCaFile=" << service.CaFile() << "\n";

  // The desktop's handler: notes the file it is given.
  std::filesystem::path bin = dir.path() / "bin";
  std::filesystem::create_directories(bin);
  std::filesystem::path handed = dir.path() / "handed.txt";
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << handed.string() << "'\n";
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);

  Start({.environment = {{"PATH", bin.string() + ":" + std::getenv("PATH")}}});
  WaitForControl("device_update_list_info");
  WaitForText("Update_Status_text", "New versions are available");
  EXPECT_TRUE(Eventually([&] { return Pixels("setbtn").Count(kMark, 40) > 3; })) << "the settings button is marked";
  EXPECT_EQ(Control("check_name_select")->text, "AP");
  EXPECT_EQ(Control("updateRev")->text, "1.0.5");
  EXPECT_EQ(Control("update_status_text")->text, "Update available");
  // A notice says so until the user takes note of it; the window keeps its
  // own size.
  WaitForControl("update_tishi_layout");
  EXPECT_TRUE(Eventually([&] { return Pixels("update_tishi_text").HasDetailBeyond({0x262A31, 0x0099FF}); }));
  Click("set_in_update_wnd_btn");
  WaitForControlGone("update_tishi_layout");
  const ShownControls shown = Shown();
  ASSERT_NE(shown.WindowOfClass("SetWnd"), nullptr);
  EXPECT_EQ(shown.WindowOfClass("SetWnd")->rect.w, 630);
  EXPECT_EQ(shown.WindowOfClass("SetWnd")->rect.h, 500);

  Click("update_fw_and_ap");
  Click("update_OK_btn");
  EXPECT_TRUE(Eventually([&] { return std::filesystem::exists(handed); }));
  std::string given = test::ReadFileBytes(handed);
  EXPECT_NE(given.find("Kestrane/UpdateData/AP.txt"), std::string::npos) << given;
  if (!given.empty()) {
    given.pop_back();
    EXPECT_EQ(test::ReadFileBytes(given), "Ostrel 1.0.5 release notes\n");
  }
  WaitForText("update_status_text", "Updating");
}

}  // namespace
}  // namespace ostrel::acceptance
