// The user manages the mouse's profiles in the profile panel: deleting a
// profile asks first (cancel keeps it), a refused new name does not stay in
// the name field, and a failed import says so.

#include <fstream>
#include <sstream>

#include "harness/Journey.h"

namespace ostrel::acceptance {
namespace {

using namespace std::chrono_literals;

using Profiles = Journey;

std::string ProfileList(const std::filesystem::path& appData) {
  std::ifstream in(appData / "mouse" / "ProfileList.ini");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(Profiles, DeletingAsksFirstAndARefusedNameIsNotKept) {
  Start({.devices = {"mouse"}});
  Click("profile_fun_spread_btn");
  Click("device_add_btn");
  WaitForText("device_profile_name_edit", "profile2");
  ASSERT_TRUE(Eventually([&] { return ProfileList(AppDataFolder()).find("profile2") != std::string::npos; }));

  // Delete, then think better of it: the question's cancel keeps the profile.
  Click("device_sub_btn");
  WaitForControl("MessageText");
  Click("cancel_btn");
  WaitForControlGone("cancel_btn");
  EXPECT_TRUE(Throughout([&] { return ProfileList(AppDataFolder()).find("profile2") != std::string::npos; }, 500ms));
  WaitForText("device_profile_name_edit", "profile2");

  // A name another profile has is refused, and the field shows the
  // profile's own name again.
  Click("device_profile_name_edit");
  Press("ctrl+a");
  Type("PROFILE1");
  Click("device_profile_edit_save_btn");
  WaitForControl("MessageText");
  Click("confirm_btn");
  WaitForControlGone("confirm_btn");
  WaitForText("device_profile_name_edit", "profile2");

  // Delete for good: confirmed, the profile and its line go.
  Click("device_sub_btn");
  WaitForControl("MessageText");
  Click("confirm_btn");
  EXPECT_TRUE(Eventually([&] { return ProfileList(AppDataFolder()).find("profile2") == std::string::npos; }));
  WaitForText("device_profile_name_edit", "profile1");
}

// A file that is no profile: the program says so, and the list stays as
// it was.
TEST_F(Profiles, ImportingAFileThatIsNoProfileIsReported) {
  Start({.devices = {"mouse"}});
  const std::filesystem::path notes = AppDataFolder().parent_path() / "notes.json";
  std::ofstream(notes) << R"({"anything": 1})";
  const std::filesystem::path list = AppDataFolder() / "mouse" / "ProfileList.ini";
  std::stringstream before;
  before << std::ifstream(list).rdbuf();

  Click("profile_fun_spread_btn");
  Click("device_import_btn");
  Click("filedlg_name_edit");
  Type(notes.string());
  Click("filedlg_ok_btn");
  WaitForText("MessageText", "The file could not be imported: it is not a profile.");
  EXPECT_TRUE(Pixels("MessageText").HasDetailBeyond({0x1C1F24, 0x14161A}));
  Click("confirm_btn");
  WaitForControlGone("confirm_btn");
  std::stringstream after;
  after << std::ifstream(list).rdbuf();
  EXPECT_EQ(after.str(), before.str());
}

}  // namespace
}  // namespace ostrel::acceptance
