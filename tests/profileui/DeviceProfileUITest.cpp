/*
 * Drives the device profile panel through a test window and checks what the user sees against what
 * reaches disk. Most tests call SetUpPanel first. They then act through clicks, typed names, combo
 * picks, key and wheel input and simulated time. Afterwards they read back the combo rows, the
 * name edit, the host's recorded activations, messages and file dialogs, and the list and
 * per-profile JSON files in deviceFolder. Parameterised suites cover which neighbour a delete
 * selects, refused renames and the tabs each device type shows. The last tests build panels
 * straight from layout markup to check factory registration, two panels side by side, a panel set
 * up before it joins a window, and the skin's sizes and images.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "ProfilePanelTestWindow.h"
#include "platform/ui/CComboUI.h"
#include "platform/ui/CControlFactory.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/CEditUI.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/CVerticalLayoutUI.h"
#include "platform/ui/WindowApi.h"
#include "profiles/JsonFileUtil.h"

namespace ostrel::test {
namespace {

using Panel = CDeviceProfileUI;

// Parses the list file the panel keeps in a device folder; the tests read its profileselect index
// and profilelist names from it to check what was stored.
Json::Value ReadList(const std::filesystem::path& folder) {
  return JsonFileUtil::ReadJson((folder / DeviceProfileList::kListFileName).string());
}

// Each profile lives in its own file named by its uuid plus ".Json", with that capital J; tests
// use the path to check that a profile file exists, was removed or holds the expected JSON.
std::string ProfileFile(const std::filesystem::path& folder, const std::string& uuid) {
  return (folder / (uuid + ".Json")).string();
}

// Adds shortcuts over the shared panel fixture: the panel's combo and name edit, growing the list
// to a size, and opening the row of profile buttons.
class DeviceProfileUI : public ProfilePanelTest {
 protected:
  CComboUI* Combo() const { return Find<CComboUI>(Panel::kComboName); }
  std::string EditText() const { return Find<CEditUI>(Panel::kNameEditName)->GetText().str(); }
  // Adds profiles until the list holds `count`.
  void FillTo(int count) {
    while (static_cast<int>(panel->List().Entries().size()) < count) ASSERT_TRUE(panel->AddProfile().done());
  }
  // The spread button toggles, so it is clicked only while the row is hidden; a click while it is
  // shown would fold it again. The assert stops the calling helper if the row still does not show.
  void ShowMenu() {
    if (!panel->IsProfileMenuShown()) ClickOn(Panel::kSpreadButtonName);
    ASSERT_TRUE(panel->IsProfileMenuShown());
  }
};

// With an empty folder, set-up makes one profile from the default profile, names it profile1,
// selects it and stores selection 0. The combo row gets the panel's fixed row height and the
// profile name as its tooltip.
TEST_F(DeviceProfileUI, FirstStartShowsTheDefaultProfileInTheCombo) {
  SetUpPanel();
  EXPECT_EQ(ComboTexts(), std::vector<std::string>{"profile1"});
  EXPECT_EQ(Combo()->GetCurSel(), 0);
  EXPECT_EQ(Combo()->GetText(), "profile1");
  EXPECT_EQ(EditText(), "profile1");
  CControlUI* row = Combo()->GetItemAt(0);
  EXPECT_EQ(row->GetFixedHeight(), Panel::kComboRowHeight);
  EXPECT_EQ(row->GetToolTip(), "profile1");
  // The page's profile is the new file, made from the default profile.
  ASSERT_FALSE(panel->CurrentUuid().empty());
  const Json::Value profile = JsonFileUtil::ReadJson(ProfileFile(deviceFolder, panel->CurrentUuid()));
  EXPECT_EQ(profile["profilename"].asString(), "profile1");
  // The default profile's light mode value is carried over unchanged; the reset test expects this
  // same value after a reset.
  EXPECT_EQ(profile["Device"][0]["LightInfo"]["Mode"].asInt(), 3);
  EXPECT_EQ(ReadList(deviceFolder)["profileselect"].asInt(), 0);
  EXPECT_TRUE(host.activated.empty());  // set-up: the page takes the profile itself
}

// Closing the first window and opening a second over the same deviceFolder stands for a restart.
// The list, its order, the stored index 2 and the same current uuid must all come back.
TEST_F(DeviceProfileUI, AStoredListComesBackWithItsSelection) {
  SetUpPanel();
  FillTo(3);
  ASSERT_TRUE(panel->SelectProfile(2, false));
  const std::string uuid = panel->CurrentUuid();
  // A second start: a new panel over the same folder.
  window.Close();
  // The close is pumped before the second window is created.
  Pump();
  ProfilePanelTestWindow second;
  ASSERT_NE(second.CreateShown(), nullptr);
  panel = second.Panel();
  // Set-up runs again on the second panel and must read the stored list instead of making profile1
  // afresh.
  SetUpPanel();
  EXPECT_EQ(ComboTexts(), (std::vector<std::string>{"profile1", "profile2", "profile3"}));
  EXPECT_EQ(Combo()->GetCurSel(), 2);
  EXPECT_EQ(EditText(), "profile3");
  EXPECT_EQ(panel->CurrentUuid(), uuid);
}

// The spread button swaps its fore image between a folded and a spread picture in step with
// IsProfileMenuShown, and returns to the first picture after two clicks.
TEST_F(DeviceProfileUI, SpreadButtonFoldsAndSpreadsTheProfileButtons) {
  SetUpPanel();
  EXPECT_FALSE(panel->IsProfileMenuShown());
  CControlUI* spread = Find<CControlUI>(Panel::kSpreadButtonName);
  const std::string folded = spread->GetForeImage().str();
  ClickOn(Panel::kSpreadButtonName);
  EXPECT_TRUE(panel->IsProfileMenuShown());
  EXPECT_NE(spread->GetForeImage().str(), folded);
  ClickOn(Panel::kSpreadButtonName);
  EXPECT_FALSE(panel->IsProfileMenuShown());
  EXPECT_EQ(spread->GetForeImage().str(), folded);
  // Only the exact name toggles; the other buttons compare ignoring case.
  EXPECT_FALSE(panel->HandleClick("PROFILE_FUN_SPREAD_BTN"));
  EXPECT_TRUE(panel->HandleClick("DEVICE_COPY_BTN"));
  EXPECT_FALSE(panel->HandleClick("device_profile_combo"));
}

// Add appends a profile with the next number, selects it, writes its file and the selection index,
// and tells the host to activate the new uuid exactly once, with no message.
TEST_F(DeviceProfileUI, AddShowsTheNewNameSelectsItAndReloadsThePage) {
  SetUpPanel();
  ShowMenu();
  ClickOn(Panel::kAddButtonName);
  EXPECT_EQ(ComboTexts(), (std::vector<std::string>{"profile1", "profile2"}));
  EXPECT_EQ(Combo()->GetCurSel(), 1);
  EXPECT_EQ(EditText(), "profile2");
  const std::string uuid = panel->List().Entries()[1].uuid;
  EXPECT_EQ(panel->CurrentUuid(), uuid);
  EXPECT_EQ(host.activated, std::vector<std::string>{uuid});
  EXPECT_EQ(ReadList(deviceFolder)["profileselect"].asInt(), 1);
  EXPECT_EQ(JsonFileUtil::ReadJson(ProfileFile(deviceFolder, uuid))["profilename"].asString(), "profile2");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(window.switchTimerStarts, 0);  // a quiet selection: no second switch
}

// Once the list holds kMaxAddedProfiles entries, a further add shows the limit message with an OK
// button. The combo, its selection, the list file's bytes and the folder's file count all stay as
// they were.
TEST_F(DeviceProfileUI, The51stAddShowsTheLimitMessageAndChangesNothing) {
  SetUpPanel();
  FillTo(DeviceProfileList::kMaxAddedProfiles);
  ASSERT_TRUE(panel->SelectProfile(4, false));
  // The list file is captured byte for byte and the directory entries are counted, so any write or
  // new file from the refused add would show up.
  const std::string listBefore = [&] {
    std::ifstream in(deviceFolder / DeviceProfileList::kListFileName);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  const auto filesBefore = std::distance(std::filesystem::directory_iterator(deviceFolder), {});
  ShowMenu();
  ClickOn(Panel::kAddButtonName);
  EXPECT_EQ(host.messages,
            (std::vector<ShownMessage>{{Panel::kProfileLimitMessage, true, IDeviceProfileHost::kButtonsOk}}));
  EXPECT_EQ(Combo()->GetCount(), DeviceProfileList::kMaxAddedProfiles);
  EXPECT_EQ(Combo()->GetCurSel(), 4);
  EXPECT_TRUE(host.activated.empty());
  std::ifstream in(deviceFolder / DeviceProfileList::kListFileName);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), listBefore);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deviceFolder), {}), filesBefore);
  // Copying is not limited.
  ClickOn(Panel::kCopyButtonName);
  EXPECT_EQ(Combo()->GetCount(), DeviceProfileList::kMaxAddedProfiles + 1);
  // The copy is named after the selected profile with " copy" appended: index 4 is profile5,
  // giving "profile5 copy" at the end of the combo.
  EXPECT_EQ(ComboTexts().back(), "profile5 copy");
}

// One delete scenario: the list size, the index selected before deleting, and the index expected
// afterwards.
struct DeleteCase {
  const char* what;
  int profiles;
  int selected;
  int expectedSelection;  // -1: refused
  // PrintTo makes gtest print the case label in failure output instead of raw struct bytes.
  friend void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.what; }
};

class DeviceProfileUIDelete : public DeviceProfileUI, public ::testing::WithParamInterface<DeleteCase> {};

// Each case clicks delete twice, answering 2 the first time and 1 the second. A refused delete
// keeps the list, combo, activations and file. An accepted one removes the file and the name,
// selects the expected entry, stores its index and activates its uuid once.
TEST_P(DeviceProfileUIDelete, DeletingTheSelectedProfileSelectsTheStoredNeighbour) {
  const DeleteCase& c = GetParam();
  SetUpPanel();
  FillTo(c.profiles);
  ASSERT_TRUE(panel->SelectProfile(c.selected, false));
  const std::vector<ProfileEntry> before = panel->List().Entries();
  ShowMenu();
  // The user is asked first; cancelling keeps everything.
  host.messageAnswer = 2;
  ClickOn(Panel::kDeleteButtonName);
  EXPECT_EQ(panel->List().Entries(), before);
  EXPECT_TRUE(host.activated.empty());
  // When the delete is refused, no question is expected at all, not even on the first click.
  const std::vector<ShownMessage> asked =
      c.expectedSelection < 0
          ? std::vector<ShownMessage>{}
          : std::vector<ShownMessage>{{Panel::kDeleteQuestion, true, IDeviceProfileHost::kButtonsOkCancel}};
  EXPECT_EQ(host.messages, asked);
  // Answering 1 confirms the delete question.
  host.messageAnswer = 1;
  ClickOn(Panel::kDeleteButtonName);
  if (c.expectedSelection < 0) {
    EXPECT_EQ(panel->List().Entries(), before);
    EXPECT_EQ(Combo()->GetCount(), c.profiles);
    EXPECT_TRUE(host.activated.empty());
    EXPECT_TRUE(std::filesystem::exists(ProfileFile(deviceFolder, before[c.selected].uuid)));
    return;
  }
  // The combo loses exactly one row, and the edit and combo text both show the newly selected
  // entry.
  EXPECT_EQ(Combo()->GetCount(), c.profiles - 1);
  EXPECT_EQ(Combo()->GetCurSel(), c.expectedSelection);
  const ProfileEntry& next = panel->List().Entries()[c.expectedSelection];
  EXPECT_EQ(EditText(), next.name);
  EXPECT_EQ(Combo()->GetText(), next.name);
  EXPECT_EQ(panel->CurrentUuid(), next.uuid);
  EXPECT_EQ(host.activated, std::vector<std::string>{next.uuid});
  EXPECT_EQ(ReadList(deviceFolder)["profileselect"].asInt(), c.expectedSelection);
  EXPECT_FALSE(std::filesystem::exists(ProfileFile(deviceFolder, before[c.selected].uuid)));
  for (const std::string& text : ComboTexts()) EXPECT_NE(text, before[c.selected].name);
}

// Traced for three profiles: deleting index 1 lands on index 0, the entry before it. Deleting
// index 2 lands on index 1. Deleting index 0 also lands on 0, which now holds the former second
// entry. A lone profile cannot be deleted.
const DeleteCase kDeleteCases[] = {
    {"first of three", 3, 0, 0},
    {"middle of three", 3, 1, 0},
    {"last of three", 3, 2, 1},
    {"the only profile", 1, 0, -1},
};
// Turns each case label into a valid test name by replacing every non-alphanumeric character with
// an underscore, so "first of three" becomes first_of_three.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceProfileUIDelete, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& info) {
                           std::string n;
                           for (const char* p = info.param.what; *p; ++p) n += std::isalnum(*p) ? *p : '_';
                           return n;
                         });

// A refused name: the case label, the text typed into the edit, and the message expected with an
// OK button.
struct RenameCase {
  const char* what;
  const char* typed;
  const char* message;
  friend void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.what; }
};

class DeviceProfileUIRename : public DeviceProfileUI, public ::testing::WithParamInterface<RenameCase> {};

// After a refused rename, the combo and the list file keep profile1 and profile2, and the first
// stored name is still profile1.
TEST_P(DeviceProfileUIRename, ARefusedNameShowsItsMessageAndKeepsTheName) {
  const RenameCase& c = GetParam();
  SetUpPanel();
  FillTo(2);
  TypeName(c.typed);
  ClickOn(Panel::kRenameButtonName);
  EXPECT_EQ(host.messages, (std::vector<ShownMessage>{{c.message, true, IDeviceProfileHost::kButtonsOk}}));
  EXPECT_EQ(ComboTexts(), (std::vector<std::string>{"profile1", "profile2"}));
  // The field shows the profile's own name again, not the refused one.
  EXPECT_EQ(EditText(), panel->List().CurrentName());
  EXPECT_EQ(ReadList(deviceFolder)["profilelist"][0]["profilename"].asString(), "profile1");
}

// An empty name and a name of only spaces both get the blank message. PROFILE2 clashes with
// profile2 because names are compared ignoring case. The rename test below shows that a profile's
// own name in other case is allowed.
const RenameCase kRenameCases[] = {
    {"empty", "", DeviceProfileList::kNameBlankMessage},
    {"three blanks", "   ", DeviceProfileList::kNameBlankMessage},
    {"another profile in other case", "PROFILE2", DeviceProfileList::kNameTakenMessage},
};
// The same label-to-name mapping as the delete suite, so "three blanks" becomes three_blanks.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceProfileUIRename, ::testing::ValuesIn(kRenameCases),
                         [](const auto& info) {
                           std::string n;
                           for (const char* p = info.param.what; *p; ++p) n += std::isalnum(*p) ? *p : '_';
                           return n;
                         });

// A rename reaches four places at once: the combo text, the row tooltip, the profilelist entry in
// the list file, and profilename inside the profile's own file.
TEST_F(DeviceProfileUI, RenameTakesTheEditedNameIntoComboListAndFile) {
  SetUpPanel();
  TypeName("Work");
  ClickOn(Panel::kRenameButtonName);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(ComboTexts(), std::vector<std::string>{"Work"});
  EXPECT_EQ(Combo()->GetItemAt(0)->GetToolTip(), "Work");
  EXPECT_EQ(ReadList(deviceFolder)["profilelist"][0]["profilename"].asString(), "Work");
  EXPECT_EQ(JsonFileUtil::ReadJson(ProfileFile(deviceFolder, panel->CurrentUuid()))["profilename"].asString(),
            "Work");
  // Enter in the edit saves as well; its own name in other case is not "taken".
  TypeName("WORK");
  // Enter is sent through the headless window's key input and pumped, so the edit's own return
  // handling does the save rather than a direct call.
  Headless()->KeyPress(window.GetHWND(), VK_RETURN);
  Pump();
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(ComboTexts(), std::vector<std::string>{"WORK"});
}

// host.paths answers the file dialog once per click, in order: a cancel, a JSON file with no
// profile content, then the same valid profile twice.
TEST_F(DeviceProfileUI, ImportGoesThroughTheOpenDialogAndACancelChangesNothing) {
  SetUpPanel();
  // The source is a copy of the current profile written beside the device folder. The combo later
  // shows P rather than the profile1 stored inside it, so an import is named after its file stem.
  const std::filesystem::path source = deviceFolder.parent_path() / "P.json";
  JsonFileUtil::WriteJson(source.string(),
                          JsonFileUtil::ReadJson(ProfileFile(deviceFolder, panel->CurrentUuid())));
  const std::filesystem::path notAProfile = deviceFolder.parent_path() / "notes.json";
  std::ofstream(notAProfile) << R"({"anything": 1})";
  host.paths = {std::nullopt, notAProfile.string(), source.string(), source.string()};
  ShowMenu();
  for (int i = 0; i < 4; ++i) ClickOn(Panel::kImportButtonName);
  // Every click opens the dialog, including the one answered with a cancel; the first request is
  // an open dialog using the list's filter description and pattern.
  ASSERT_EQ(host.fileChoices.size(), 4u);
  EXPECT_FALSE(host.fileChoices[0].save);
  EXPECT_EQ(host.fileChoices[0].description, DeviceProfileList::kFileFilterDescription);
  EXPECT_EQ(host.fileChoices[0].pattern, DeviceProfileList::kFileFilterPattern);
  // The cancel and the file that is no profile add nothing; the file that
  // is no profile is reported, the cancel is not.
  EXPECT_EQ(ComboTexts(), (std::vector<std::string>{"profile1", "P", "P(1)"}));
  EXPECT_EQ(Combo()->GetCurSel(), 0);
  EXPECT_EQ(host.messages,
            (std::vector<ShownMessage>{{Panel::kImportFailedMessage, true, IDeviceProfileHost::kButtonsOk}}));
  EXPECT_TRUE(host.activated.empty());
  // A file that cannot be read at all is reported too.
  host.messages.clear();
  // A path to a file that does not exist counts as a failed read and gets the same import message.
  host.paths = {(deviceFolder.parent_path() / "missing.json").string()};
  ClickOn(Panel::kImportButtonName);
  EXPECT_EQ(host.messages,
            (std::vector<ShownMessage>{{Panel::kImportFailedMessage, true, IDeviceProfileHost::kButtonsOk}}));
  EXPECT_EQ(Combo()->GetCount(), 3);
}

TEST_F(DeviceProfileUI, ExportWritesTheCurrentFileWhereTheSaveDialogSays) {
  SetUpPanel();
  const std::filesystem::path folder = deviceFolder.parent_path();
  // Three dialog answers: a cancel, a name without an extension, and a name that ends in .json.
  host.paths = {std::nullopt, (folder / "mine").string(), (folder / "keep.json").string()};
  ShowMenu();
  ClickOn(Panel::kExportButtonName);
  // After the cancel, no file named mine exists.
  EXPECT_FALSE(std::filesystem::exists(folder / "mine"));
  ClickOn(Panel::kExportButtonName);
  ClickOn(Panel::kExportButtonName);
  ASSERT_EQ(host.fileChoices.size(), 3u);
  EXPECT_TRUE(host.fileChoices[0].save);
  EXPECT_EQ(host.fileChoices[0].pattern, DeviceProfileList::kFileFilterPattern);
  // Both exports must equal the current profile's file content.
  const Json::Value current = JsonFileUtil::ReadJson(ProfileFile(deviceFolder, panel->CurrentUuid()));
  // A name without an extension gets ".json"; one with an extension stays.
  EXPECT_EQ(JsonFileUtil::ReadJson((folder / "mine.json").string()), current);
  EXPECT_EQ(JsonFileUtil::ReadJson((folder / "keep.json").string()), current);
  EXPECT_FALSE(std::filesystem::exists(folder / "keep.json.json"));
  EXPECT_TRUE(host.messages.empty());
  // A destination that cannot be written is reported.
  host.paths = {(folder / "missing" / "x.json").string()};
  ClickOn(Panel::kExportButtonName);
  EXPECT_EQ(host.messages,
            (std::vector<ShownMessage>{{Panel::kExportFailedMessage, true, IDeviceProfileHost::kButtonsOk}}));
}

// Reset asks with OK and Cancel. Declined (answer 0), it leaves a hand-edited mode of 9 in the
// file and activates nothing. Accepted, it restores the default content while keeping the renamed
// name Mine, activates the profile, and then shows a second message about the host's macro
// download result.
TEST_F(DeviceProfileUI, ResetAsksFirstThenReloadsAndShowsTheMacroAnswer) {
  SetUpPanel();
  TypeName("Mine");
  ClickOn(Panel::kRenameButtonName);
  const std::string path = ProfileFile(deviceFolder, panel->CurrentUuid());
  // The file is edited directly so the reset has something to undo.
  Json::Value changed = JsonFileUtil::ReadJson(path);
  changed["Device"][0]["LightInfo"]["Mode"] = 9;
  ASSERT_TRUE(JsonFileUtil::WriteJson(path, changed));
  ShowMenu();

  host.messageAnswer = 0;  // the question is declined
  ClickOn(Panel::kResetButtonName);
  EXPECT_EQ(host.messages, (std::vector<ShownMessage>{{DeviceProfileList::kResetQuestion, true,
                                                       IDeviceProfileHost::kButtonsOkCancel}}));
  EXPECT_EQ(JsonFileUtil::ReadJson(path)["Device"][0]["LightInfo"]["Mode"].asInt(), 9);
  EXPECT_TRUE(host.activated.empty());

  host.messages.clear();
  host.messageAnswer = 1;
  // With a download result of -1, the second message is the text key message_text_7 as is.
  host.macroDownloadResult = -1;
  ClickOn(Panel::kResetButtonName);
  const Json::Value reset = JsonFileUtil::ReadJson(path);
  EXPECT_EQ(reset["Device"][0]["LightInfo"]["Mode"].asInt(), 3);
  EXPECT_EQ(reset["profilename"].asString(), "Mine");
  EXPECT_EQ(host.activated, std::vector<std::string>{panel->CurrentUuid()});
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[1], (ShownMessage{"message_text_7", true, IDeviceProfileHost::kButtonsOk}));

  // A positive answer goes into the language text where it says %d; other
  // conversions in a translation stay text.
  CResourceManager::GetInstance()->AddText("message_text_16", "Macro %d of %s (100%%)");
  host.messages.clear();
  host.macroDownloadResult = 5;
  ClickOn(Panel::kResetButtonName);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[1], (ShownMessage{"Macro 5 of %s (100%)", false, IDeviceProfileHost::kButtonsOk}));
}

// A pick in the combo only changes the shown selection and starts the switch timer; the switch,
// activation, edit text and stored index follow kSwitchDelayMs later.
TEST_F(DeviceProfileUI, PickingInTheComboSwitchesOnceWhenTimer1055Fires) {
  SetUpPanel();
  FillTo(3);
  const std::string first = panel->CurrentUuid();
  PickInCombo(1);
  EXPECT_EQ(window.switchTimerStarts, 1);
  EXPECT_EQ(Combo()->GetCurSel(), 1);
  // Nothing switches before the timer.
  Advance(DeviceProfileList::kSwitchDelayMs - 100);
  EXPECT_EQ(panel->CurrentUuid(), first);
  EXPECT_TRUE(host.activated.empty());
  // A second change restarts it: one switch, to the last choice.
  PickInCombo(2);
  Advance(DeviceProfileList::kSwitchDelayMs - 100);
  EXPECT_TRUE(host.activated.empty());
  // The remaining 100 ms completes the restarted delay, which is counted from the second pick.
  Advance(100);
  const std::string third = panel->List().Entries()[2].uuid;
  EXPECT_EQ(host.activated, std::vector<std::string>{third});
  EXPECT_EQ(panel->CurrentUuid(), third);
  EXPECT_EQ(EditText(), "profile3");
  EXPECT_EQ(ReadList(deviceFolder)["profileselect"].asInt(), 2);
  Advance(2000);  // the timer was one-shot
  EXPECT_EQ(host.activated.size(), 1u);

  // The wheel over the combo is a selection change like any other.
  POINT p = window.CenterOf(Panel::kComboName);
  // A wheel delta of 120 over the combo moves the selection from index 2 up to index 1. After the
  // delay, that profile becomes current and is the second activation.
  Headless()->Wheel(window.GetHWND(), p.x, p.y, 120);
  Pump();
  Advance(DeviceProfileList::kSwitchDelayMs);
  EXPECT_EQ(panel->CurrentUuid(), panel->List().Entries()[1].uuid);
  EXPECT_EQ(host.activated.size(), 2u);
}

// Picking index 2 and deleting before the delay elapses must delete the shown profile3 while
// profile1's file remains.
TEST_F(DeviceProfileUI, AButtonBeforeTheTimerActsOnTheProfileTheComboShows) {
  SetUpPanel();
  FillTo(3);
  const std::vector<ProfileEntry> before = panel->List().Entries();
  ShowMenu();
  PickInCombo(2);
  ClickOn(Panel::kDeleteButtonName);
  EXPECT_EQ(ComboTexts(), (std::vector<std::string>{"profile1", "profile2"}));
  EXPECT_FALSE(std::filesystem::exists(ProfileFile(deviceFolder, before[2].uuid)));
  EXPECT_TRUE(std::filesystem::exists(ProfileFile(deviceFolder, before[0].uuid)));
  // The switch to the shown profile, then the delete's neighbour; the timer adds nothing.
  EXPECT_EQ(host.activated, (std::vector<std::string>{before[2].uuid, before[1].uuid}));
  // Running the full delay shows the pending switch was dropped, and the current uuid stays on the
  // delete's neighbour.
  Advance(DeviceProfileList::kSwitchDelayMs);
  EXPECT_EQ(host.activated.size(), 2u);
  EXPECT_EQ(panel->CurrentUuid(), before[1].uuid);
}

// Picking index 1 and then index 0 before the timer fires ends with no activation and the combo on
// 0; the list file's selection is brought back to 0.
TEST_F(DeviceProfileUI, ChoosingTheCurrentProfileAgainDoesNotReload) {
  SetUpPanel();
  FillTo(2);
  PickInCombo(1);
  PickInCombo(0);
  Advance(DeviceProfileList::kSwitchDelayMs);
  EXPECT_TRUE(host.activated.empty());
  EXPECT_EQ(Combo()->GetCurSel(), 0);
  EXPECT_EQ(ReadList(deviceFolder)["profileselect"].asInt(), 0);  // the add had stored 1
}

// Pairs a device type with the expected visibility of each tab, indexed in the order of
// ProfileTabs::kTabNames.
struct TabCase {
  int deviceType;
  // Visible state of the eight tabs after set-up.
  std::array<bool, ProfileTabs::kTabCount> visible;
  friend void PrintTo(const TabCase& c, std::ostream* os) { *os << "device type " << c.deviceType; }
};

class DeviceProfileUITabs : public DeviceProfileUI, public ::testing::WithParamInterface<TabCase> {};

TEST_P(DeviceProfileUITabs, EachDeviceTypeShowsItsTabs) {
  SetUpPanel(GetParam().deviceType);
  // Each tab is checked by name, so a failure message names the tab.
  for (std::size_t i = 0; i < ProfileTabs::kTabCount; ++i)
    EXPECT_EQ(Find<CControlUI>(ProfileTabs::kTabNames[i])->IsVisible(), GetParam().visible[i])
        << ProfileTabs::kTabNames[i];
  EXPECT_TRUE(Find<COptionUI>("deng_Op_tab")->IsSelected());  // SelectTab(1) of the set-up
}

// light, key, macro, system, cursor, voice, magic, 7.1
const TabCase kTabCases[] = {
    {1, {true, true, true, true, false, false, false, false}},
    {2, {true, true, true, true, true, false, false, false}},
    {3, {true, false, false, false, false, false, false, false}},
    {4, {true, false, false, true, false, false, false, false}},
    {5, {true, false, false, false, false, false, false, false}},
    {6, {true, true, true, true, true, false, false, false}},
    {7, {true, false, false, false, false, true, true, true}},
};
// Cases are named Type1 to Type7 after the device type. Only type 7 shows the last three tabs, and
// types 3 and 5 show the first tab alone.
INSTANTIATE_TEST_SUITE_P(Types, DeviceProfileUITabs, ::testing::ValuesIn(kTabCases),
                         [](const auto& info) { return "Type" + std::to_string(info.param.deviceType); });

TEST_F(DeviceProfileUI, SelectTabSelectsExactlyOneQuietly) {
  SetUpPanel(7);
  auto selected = [&] {
    std::vector<int> on;
    for (std::size_t i = 0; i < ProfileTabs::kTabCount; ++i)
      if (Find<COptionUI>(ProfileTabs::kTabNames[i])->IsSelected()) on.push_back(static_cast<int>(i) + 1);
    return on;
  };
  // For each n from 1 to 8, SelectTab(n) leaves tab n as the only selected one.
  for (int n = 1; n <= 8; ++n) {
    panel->SelectTab(n);
    EXPECT_EQ(selected(), std::vector<int>{n});
  }
  panel->SelectTab(0);  // all but the last cleared; the last keeps its state
  EXPECT_EQ(selected(), std::vector<int>{8});
  panel->SelectTab(3);
  // An index past the tab count, 9 after 3, leaves no tab selected.
  panel->SelectTab(9);
  EXPECT_TRUE(selected().empty());
  // A click selects within this panel's tabs only, and a second click keeps it.
  panel->SelectTab(1);
  ClickOn("magic_Op_tab");
  ClickOn("magic_Op_tab");
  EXPECT_EQ(selected(), std::vector<int>{7});
}

// Registers the panel under its class name, element name and layout element name, then builds
// markup using each form. Every built panel must hold its layout exactly once, with the combo and
// every tab inside.
TEST_F(DeviceProfileUI, TheFactoryNamesBuildThePanelFromItsLayout) {
  // As the shell registers them.
  CControlFactory::GetInstance()->RegistControl(Panel::kClassName, &Panel::CreateControl);
  CControlFactory::GetInstance()->RegistControl(Panel::kElementName, &Panel::CreateControl);
  CControlFactory::GetInstance()->RegistControl(Panel::kLayoutElementName, &Panel::CreateLayout);
  CPaintManagerUI pm;
  CDialogBuilder builder;
  // A page that names only the panel, and one that also names its content.
  CControlUI* page = builder.Create(
      "<VerticalLayout><DeviceProfile name=\"a\"/><DeviceProfile "
      "name=\"b\"><DeviceProfileUI/></DeviceProfile>"
      "<CDeviceProfileUI name=\"c\"/></VerticalLayout>",
      nullptr, nullptr, &pm);
  ASSERT_NE(page, nullptr);
  // The paint manager is initialised without a window before the page is attached to it.
  pm.Init(nullptr, "factory");
  pm.AttachDialog(page);
  for (const char* name : {"a", "b", "c"}) {
    // The control is asked for the panel interface by element name; the assert catches a control
    // that was not built as a panel.
    auto* built = static_cast<Panel*>(pm.FindSubControlByName(page, name)->GetInterface(Panel::kElementName));
    ASSERT_NE(built, nullptr) << name;
    EXPECT_EQ(built->GetCount(), 1) << name;  // the layout once, not twice
    EXPECT_NE(pm.FindSubControlByName(built, Panel::kComboName), nullptr) << name;
    for (const char* tab : ProfileTabs::kTabNames)
      EXPECT_NE(pm.FindSubControlByName(built, tab), nullptr) << tab;
  }
  // The three registrations are removed so they do not stay in the factory for later tests.
  CControlFactory::GetInstance()->UnregistControl(Panel::kClassName);
  CControlFactory::GetInstance()->UnregistControl(Panel::kElementName);
  CControlFactory::GetInstance()->UnregistControl(Panel::kLayoutElementName);
}

TEST_F(DeviceProfileUI, TwoPanelsInOneWindowKeepApart) {
  // Every device page has a panel with the same names: each works on its own.
  CPaintManagerUI pm;
  CDialogBuilder builder;
  CControlUI* page = builder.Create(
      "<HorizontalLayout><DeviceProfile name=\"a\"/><DeviceProfile name=\"b\"/></HorizontalLayout>", nullptr,
      &window, &pm);
  ASSERT_NE(page, nullptr);
  pm.Init(nullptr, "pages");
  pm.AttachDialog(page);
  auto* a = static_cast<Panel*>(pm.FindSubControlByName(page, "a"));
  auto* b = static_cast<Panel*>(pm.FindSubControlByName(page, "b"));
  // Panel a gets type 2 and the fixture's device folder; b gets type 1 and a separate keyboard
  // folder beside it. Their lists and files stay apart, and a's add must not reach b's combo.
  a->SetDeviceType(2);
  a->SetPaths(deviceFolder.string(), defaultProfile.string());
  a->LoadProfileList();
  b->SetDeviceType(1);
  b->SetPaths((deviceFolder.parent_path() / "keyboard").string(), defaultProfile.string());
  b->LoadProfileList();
  a->AddProfile();
  // SelectTab(2) on a selects key_Op_tab and SelectTab(1) on b selects deng_Op_tab, though both
  // panels use the same tab names.
  a->SelectTab(2);
  b->SelectTab(1);
  auto combo = [&](Panel* p) {
    return static_cast<CComboUI*>(pm.FindSubControlByName(p, Panel::kComboName));
  };
  auto tab = [&](Panel* p, const char* n) { return static_cast<COptionUI*>(pm.FindSubControlByName(p, n)); };
  EXPECT_EQ(combo(a)->GetCount(), 2);
  EXPECT_EQ(combo(b)->GetCount(), 1);
  EXPECT_TRUE(tab(a, "key_Op_tab")->IsSelected());
  EXPECT_TRUE(tab(b, "deng_Op_tab")->IsSelected());
  // Type 1 hides the cursor tab and type 2 shows it, matching the tab table.
  EXPECT_FALSE(tab(b, "cursor_Op_tab")->IsVisible());
  EXPECT_TRUE(tab(a, "cursor_Op_tab")->IsVisible());
  // The button row toggles on its own state, also while the page is hidden.
  a->SetVisible(false);
  // ShowProfileMenu takes the wanted state, so the toggle is built from IsProfileMenuShown here.
  a->ShowProfileMenu(!a->IsProfileMenuShown());
  EXPECT_TRUE(a->IsProfileMenuShown());
  a->SetVisible(true);
  // After the page is shown again, a's menu layout is visible while b's is untouched.
  EXPECT_TRUE(pm.FindSubControlByName(a, Panel::kMenuLayoutName)->IsVisible());
  EXPECT_FALSE(pm.FindSubControlByName(b, Panel::kMenuLayoutName)->IsVisible());
}

TEST_F(DeviceProfileUI, APanelSetUpBeforeItJoinsTheWindowShowsItsProfiles) {
  // The panel gets its type, paths, list, one added profile and tab 3 before it has a paint
  // manager; all of this must show once the page is attached.
  auto* early = new Panel();
  early->SetDeviceType(1);
  early->SetPaths(deviceFolder.string(), defaultProfile.string());
  early->LoadProfileList();
  early->AddProfile();
  early->SelectTab(3);
  auto* page = new CVerticalLayoutUI();
  page->Add(early);
  CPaintManagerUI pm;
  pm.Init(nullptr, "late");
  pm.AttachDialog(page);
  auto* combo = static_cast<CComboUI*>(pm.FindSubControlByName(early, Panel::kComboName));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCount(), 2);
  // The add does not move the selection here: it stays on 0, with profile1 in the edit.
  EXPECT_EQ(combo->GetCurSel(), 0);
  EXPECT_EQ(static_cast<CEditUI*>(pm.FindSubControlByName(early, Panel::kNameEditName))->GetText(),
            "profile1");
  EXPECT_TRUE(static_cast<COptionUI*>(pm.FindSubControlByName(early, "macro_Op_tab"))->IsSelected());
  EXPECT_FALSE(pm.FindSubControlByName(early, "cursor_Op_tab")->IsVisible());
}

TEST_F(DeviceProfileUI, TheLayoutKeepsToTheSkin) {
  SetUpPanel();
  ShowMenu();
  // Rendering to an image lays out the controls so their sizes and pixels can be read.
  window.GetPaintManager()->RenderToImage();
  CControlUI* column = panel->GetItemAt(0);
  // The panel's first column is 220 wide, and the combo, the name edit and the add and rename
  // buttons are 28 high.
  EXPECT_EQ(column->GetWidth(), 220);
  for (const char* name :
       {Panel::kComboName, Panel::kNameEditName, Panel::kAddButtonName, Panel::kRenameButtonName})
    EXPECT_EQ(Find<CControlUI>(name)->GetHeight(), 28) << name;
  // The panel background of the palette.
  EXPECT_EQ(window.GetPaintManager()->GetPixel(column->GetX() + 2, column->GetY() + 2), 0xFF1C1F24u);
  // Every image the layout names was rendered from its source.
  std::ifstream in(std::filesystem::path(OSTREL_PROFILEUI_SKIN_DIR) / "XML" / "CustomControlXML" /
                   "DeviceProfile.xml");
  // The skin's DeviceProfile.xml is read whole and scanned for image paths.
  const std::string layout(std::istreambuf_iterator<char>(in), {});
  int images = 0;
  for (std::size_t at = layout.find("common\\profile\\"); at != std::string::npos;
       at = layout.find("common\\profile\\", at + 1)) {
    const std::size_t end = layout.find(".png", at);
    ASSERT_NE(end, std::string::npos);
    // Adding 4 to end keeps the ".png" characters: a match at 10 with ".png" at 30 gives a
    // 24-character path ending in .png.
    std::string file = layout.substr(at, end + 4 - at);
    // Backslashes from the layout become slashes before the path is joined to the skin directory.
    std::replace(file.begin(), file.end(), '\\', '/');
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(OSTREL_PROFILEUI_SKIN_DIR) / file)) << file;
    ++images;
  }
  // At least one image must be found, so an empty or unreadable layout fails.
  EXPECT_GT(images, 0);
  // The spread and fold images used by the spread button must exist under common/profile.
  for (const char* code : {"spread", "fold"})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(OSTREL_PROFILEUI_SKIN_DIR) / "common" /
                                        "profile" / (std::string(code) + ".png")));
  // GetImageEx returning non-null shows the spread button's current fore image was loaded.
  EXPECT_NE(CPaintManagerUI::GetImageEx(Find<CControlUI>(Panel::kSpreadButtonName)->GetForeImage()), nullptr);
}

}  // namespace
}  // namespace ostrel::test
