// The macro editor on the mouse page, built from the rendered skin: the
// macro list and its file, the actions, the window's sequences that keep the
// key panel and the keys in step, and the recording seam with a driven clock.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MousePageFixture.h"
#include "devices/FactoryKeyTable.h"
#include "devices/KeyFunction.h"
#include "devices/MacroEditorBinding.h"
#include "devsim/MacroArea.h"
#include "macros/CMacroControlUI.h"
#include "macros/IMacroRecorder.h"
#include "macros/MacroEvent.h"
#include "macros/MacroFile.h"
#include "platform/ui/CEditUI.h"
#include "platform/ui/CListUI.h"
#include "platform/ui/UIEvents.h"
#include "profiles/CDeviceProfileUI.h"
#include "profiles/DataFolders.h"
#include "profiles/IDeviceProfileHost.h"
#include "profiles/JsonFileUtil.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace ostrel::test {
namespace {

// Stands in for the window's dialogs. Every message text is logged. An OK/Cancel question takes
// the next queued answer, or 0 (declined) once the queue is empty, and any other button style
// answers 1.
class ScriptedHost : public IDeviceProfileHost {
 public:
  int ShowMessage(const std::string& text, bool, int buttonStyle) override {
    messages.push_back(text);
    return buttonStyle == kButtonsOkCancel ? (answers.empty() ? 0 : Next()) : 1;
  }
  bool ChooseOpenFile(const std::string&, const std::string& pattern, std::string* path) override {
    patterns.push_back(pattern);
    // The file dialogs hand out queued paths in order and act as cancelled once none are left.
    // Save shares this queue and the pattern log with open.
    if (paths.empty()) return false;
    *path = paths.front();
    paths.erase(paths.begin());
    return true;
  }
  bool ChooseSaveFile(const std::string& d, const std::string& p, std::string* path) override {
    return ChooseOpenFile(d, p, path);
  }
  int ActivateProfile(const std::string&) override { return 0; }
  // Only reached with a non-empty queue; ShowMessage checks before calling.
  int Next() {
    const int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  std::vector<std::string> messages;
  std::vector<int> answers;
  std::vector<std::string> paths;
  std::vector<std::string> patterns;
};

// Records each mode and stop-button rectangle it is asked for. It returns available so a test can
// make starting fail, and counts stops.
class FakeRecorder : public IMacroRecorder {
 public:
  bool StartRecording(CMacroControlUI&, int mode, const RECT& stop) override {
    modes.push_back(mode);
    stopButton = stop;
    return available;
  }
  void StopRecording() override { ++stops; }
  bool available = true;
  std::vector<int> modes;
  RECT stopButton{};
  int stops = 0;
};

// A key event with no delay, for tests where only order and press state matter.
Json::Value Key(int usage, bool down) { return MacroEvent::Make(macro_type::kKey, usage, down, 0); }

class MacroEditorTest : public MousePageTest {
 protected:
  void SetUp() override {
    MousePageTest::SetUp();
    // The editor's folder is the app data folder plus "mouse/". It is created up front so a list
    // and macro files can be written before Open.
    folder_ = DataFolders::AppDataFolder() + "mouse/";
    fs::create_directories(folder_);
  }
  // A recording a test leaves running ends while its fake recorder is still
  // alive: the page, and the editor in it, go after this fixture's members.
  void TearDown() override {
    if (editor_ && editor_->IsRecording()) editor_->StopRecording();
    MousePageTest::TearDown();
  }
  // The page with a device, its macro tab shown, the host answering.
  void Open(const std::vector<std::string>& names = {}, bool writeList = true) {
    // writeList false keeps a macro.config the test wrote itself, odd ids included.
    if (writeList) WriteList(names);
    Connect("mouse");
    ASSERT_FALSE(HasFailure());
    auto* profile = static_cast<CDeviceProfileUI*>(Find("DeviceProfileItem")->GetInterface("DeviceProfile"));
    ASSERT_NE(profile, nullptr);
    // The host is set before the macro tab is shown, so every question and dialog from the editor
    // reaches host_.
    profile->SetHost(&host_);
    page->SelectFunctionTab(3);
    editor_ =
        static_cast<CMacroControlUI*>(Find("macro_control")->GetInterface(CMacroControlUI::kElementName));
    ASSERT_NE(editor_, nullptr);
    editor_->SetRecorder(&recorder_);
    // Recording timestamps come from now_, so a test sets the time of each recorded action
    // exactly.
    editor_->SetTickSource([this] { return now_; });
    Pump();
  }
  // "macro.config" with these names; the Guids are their positions.
  void WriteList(const std::vector<std::string>& names) {
    Json::Value list(Json::objectValue);
    list["MacroInfo"] = Json::Value(Json::arrayValue);
    for (std::size_t i = 0; i < names.size(); ++i) {
      list["MacroInfo"][static_cast<Json::ArrayIndex>(i)]["MacroName"] = names[i];
      // Guid "100" plus the index puts macro i's file at "100i.mac", the name SavedEvents reads.
      list["MacroInfo"][static_cast<Json::ArrayIndex>(i)]["Guid"] = "100" + std::to_string(i);
    }
    ASSERT_TRUE(JsonFileUtil::WriteJson(folder_ + "macro.config", list));
  }
  std::vector<std::string> ListedNames() const {
    std::vector<std::string> names;
    const Json::Value document = JsonFileUtil::ReadJson(folder_ + "macro.config");
    for (const Json::Value& e : document["MacroInfo"]) names.push_back(e["MacroName"].asString());
    return names;
  }
  void Select(int macro) {
    editor_->NameList()->SelectItem(macro, false, true);
    // Pumping lets the editor finish handling the selection before the test reads its actions.
    Pump();
  }
  std::vector<std::string> ActionSummary() const {
    std::vector<std::string> rows;
    for (int i = 0; i < editor_->ActionCount(); ++i)
      rows.push_back(editor_->ActionNameText(i) + " " + editor_->ActionStateText(i) + " " +
                     editor_->ActionDelayText(i));
    return rows;
  }
  Json::Value SavedEvents(int macro) const {
    return MacroFile::ReadEvents(folder_ + "100" + std::to_string(macro) + ".mac");
  }
  // The key panel's macro list; tests compare it with the config to check the two stay in step.
  std::vector<std::string> ComboNames() const { return page->KeyPanel().MacroNames(); }

  std::string folder_;
  ScriptedHost host_;
  FakeRecorder recorder_;
  CMacroControlUI* editor_ = nullptr;
  std::uint32_t now_ = 1000;
};

TEST_F(MacroEditorTest, AddTakesTheFirstFreeNumberUntilFiftyMacros) {
  Open({"macro_1", "Macro_3"});
  ASSERT_EQ(editor_->Folder(), folder_);
  ClickOn("macro_btn_name_add");
  // "macro_1" and "Macro_3" are taken, so the first free number is 2; the new macro is appended
  // and selected.
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"macro_1", "Macro_3", "macro_2"}));
  EXPECT_EQ(editor_->SelectedMacro(), 2);
  EXPECT_EQ(ComboNames(), ListedNames());
  const std::string guid =
      JsonFileUtil::ReadJson(folder_ + "macro.config")["MacroInfo"][2]["Guid"].asString();
  EXPECT_TRUE(JsonFileUtil::IsValidId(guid));
  EXPECT_FALSE(fs::exists(folder_ + guid + ".mac")) << "no file before the first save";
  ClickOn("macro_btn_name_add");
  // "Macro_3" blocks "macro_3" too, since case is ignored, so the next free number is 4.
  EXPECT_EQ(ListedNames().back(), "macro_4") << "names compare ignoring case";

  // Four macros plus 46 more makes 50; a further click adds nothing.
  for (int i = 4; i < 50; ++i) editor_->AddMacro();
  ASSERT_EQ(editor_->MacroCount(), 50);
  ClickOn("macro_btn_name_add");
  EXPECT_EQ(editor_->MacroCount(), 50);
  EXPECT_EQ(ListedNames().size(), 50u);
}

TEST_F(MacroEditorTest, RenameRefusesNamesInUseIncludingItsOwn) {
  Open({"Burst", "Spray"});
  struct Case {
    const char* typed;
    std::vector<std::string> names;
    bool refused;
  };
  // The cases run in order on macro 0. A name matching any macro, its own included and ignoring
  // case, is refused with message_text_5. Blank text is ignored without a message, and surrounding
  // spaces are trimmed.
  const Case cases[] = {
      {"burst", {"Burst", "Spray"}, true},
      {"SPRAY", {"Burst", "Spray"}, true},
      {"   ", {"Burst", "Spray"}, false},
      {"  Tap  ", {"Tap", "Spray"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    host_.messages.clear();
    Select(0);
    static_cast<CEditUI*>(Find("macro_edit_macroname"))->SetText(c.typed);
    ClickOn("macro_btn_name_edit");
    EXPECT_EQ(ListedNames(), c.names);
    EXPECT_EQ(ComboNames(), c.names);
    EXPECT_EQ(host_.messages,
              c.refused ? std::vector<std::string>{"message_text_5"} : std::vector<std::string>{});
  }
}

TEST_F(MacroEditorTest, DeletingRenumbersMacroKeysAndSendsTheRestToTheDevice) {
  WriteList({"a", "b", "c"});
  for (int i = 0; i < 3; ++i) {
    Json::Value events(Json::arrayValue);
    // Macro i's file holds i + 1 events, so the device's records can be told apart by size.
    for (int e = 0; e <= i; ++e) events.append(Key(4 + e, true));
    ASSERT_TRUE(MacroFile::Write(folder_ + "100" + std::to_string(i) + ".mac", "", "", events));
  }
  Open({"a", "b", "c"});
  // Key 3 plays macro 2, key 4 macro 1 (repeated), key 5 macro 0.
  Json::Value file = JsonFileUtil::ReadJson(page->Profile().GetProfilePath());
  Json::Value& keys = file["Device"][0]["KeyList"];
  keys[3]["Assignment"] = MakeAction(key_type::kMacro, 2, 0).Packed();
  keys[4]["Assignment"] = MakeAction(key_type::kMacroRepeated, 1, 3).Packed();
  keys[5]["Assignment"] = MakeAction(key_type::kMacro, 0, 0).Packed();
  ASSERT_TRUE(JsonFileUtil::WriteJson(page->Profile().GetProfilePath(), file));
  page->LoadActiveProfile();
  const auto current = [&](int key) { return page->KeyPanel().Keys().Entries()[key].current; };

  // Declined at either question: nothing changes.
  for (const std::vector<int>& answers : {std::vector<int>{0}, std::vector<int>{1, 0}}) {
    host_.answers = answers;
    host_.messages.clear();
    Select(1);
    ClickOn("macro_btn_name_sub");
    EXPECT_EQ(ListedNames().size(), 3u);
    EXPECT_EQ(current(4), MakeAction(key_type::kMacroRepeated, 1, 3));
  }
  // Messages are cleared each pass, so these are the second pass's two questions in the order
  // asked.
  EXPECT_EQ(host_.messages, (std::vector<std::string>{"message_text_4", "message_text_2"}));

  host_.answers = {1, 1};
  ClearLog();
  // Macro 1 is still selected from the loop. Deleting it drops key 3's macro 2 to 1, returns key
  // 4, which played macro 1, to its factory action, and leaves key 5's macro 0 alone.
  ClickOn("macro_btn_name_sub");
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(ComboNames(), ListedNames());
  EXPECT_FALSE(fs::exists(folder_ + "1001.mac"));
  EXPECT_EQ(current(3), MakeAction(key_type::kMacro, 1, 0));
  EXPECT_EQ(current(4), MouseFactoryKeyTable[4]);
  EXPECT_EQ(current(5), MakeAction(key_type::kMacro, 0, 0));
  const Json::Value stored = JsonFileUtil::ParseJson(ProfileFileText())["Device"][0]["KeyList"];
  EXPECT_EQ(stored[3]["Assignment"].asInt(), MakeAction(key_type::kMacro, 1, 0).Packed());
  // The device holds the two macros left and the keys.
  const auto area = devsim::MacroArea::Decode(device->State().Contents(devsim::MemoryArea::kMacro));
  ASSERT_TRUE(area);
  ASSERT_EQ(area->macros.size(), 2u);
  EXPECT_EQ(area->macros[0].size(), 1u);
  EXPECT_EQ(area->macros[1].size(), 3u);
  EXPECT_EQ(editor_->SelectedMacro(), 0);
}

TEST_F(MacroEditorTest, DeletingTheLastMacroDisablesTheMacroControls) {
  Open({"only"});
  Select(0);
  EXPECT_TRUE(Find("macro_action_layout")->IsEnabled());
  // One answer only; a second question would get 0 from the empty queue and the macro would
  // survive.
  host_.answers = {1};
  ClickOn("macro_btn_name_sub");
  EXPECT_TRUE(ListedNames().empty());
  for (const char* name : {"macro_action_layout", "mouse_move_layout", "macro_btn_export",
                           "macro_btn_name_sub", "macro_btn_name_edit"})
    EXPECT_FALSE(Find(name)->IsEnabled()) << name;
}

TEST_F(MacroEditorTest, ImportingTwiceNumbersTheSecondCopyAndExportCopiesTheFile) {
  Open();
  const std::string source = (TestRoot() / "Burst.mac").string();
  const std::string bytes =
      R"({"MacroName":"elsewhere","Guid":"x","Events":[{"Type":1,"Button":1,"Action":"down","Delay":"7"}]})";
  std::ofstream(source, std::ios::binary) << bytes;
  // The same file is imported twice. The first copy is named "Burst" after the file and not after
  // its stored MacroName; the second is listed as "2".
  host_.paths = {source, source};
  ClickOn("macro_btn_import");
  ClickOn("macro_btn_import");
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Burst", "2"}));
  EXPECT_EQ(ComboNames(), ListedNames());
  EXPECT_EQ(host_.patterns, (std::vector<std::string>{"*.mac;", "*.mac;"}));
  const std::string guid =
      JsonFileUtil::ReadJson(folder_ + "macro.config")["MacroInfo"][1]["Guid"].asString();
  std::ifstream copied(folder_ + guid + ".mac", std::ios::binary);
  // The imported file is copied byte for byte, not rewritten.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), bytes);
  EXPECT_EQ(ActionSummary(), (std::vector<std::string>{"Left Button Press 7"}));

  const std::string exported = (TestRoot() / "out.mac").string();
  host_.paths = {exported};
  ClickOn("macro_btn_export");
  std::ifstream out(exported, std::ios::binary);
  // Export copies the stored file unchanged as well.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(out), {}), bytes);
}

TEST_F(MacroEditorTest, InsertsSaveAtOnceWithTheFixedDelay) {
  Open({"m"});
  Select(0);
  editor_->OnMenuItem("left_click");
  // The menu item inserts a press and a release, each with the fixed 50 ms delay, and saves at
  // once.
  EXPECT_EQ(ActionSummary(), (std::vector<std::string>{"Left Button Press 50", "Left Button Release 50"}));
  EXPECT_EQ(SavedEvents(0).size(), 2u);
  static_cast<CEditUI*>(Find("mouse_y_up_edit"))->SetText("300");
  editor_->ActionList()->SelectItem(0, false, false);
  // The movement tools are below what the page shows: the editor scrolls.
  static_cast<CContainerUI*>(Find("macro_scroll_layout"))->SetScrollPos(SIZE{0, 1000});
  ClickOn("macro_inset_moveupkey_btn");
  // 300 is cut to 8 bits: 300 - 256 = 44.
  EXPECT_EQ(ActionSummary()[1], "Move Up 44 50") << "the distance is cut to 8 bits";
  const Json::Value saved = SavedEvents(0);
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[1]["Type"].asInt(), macro_type::kMoveVertical);
  EXPECT_EQ(saved[1]["Action"].asString(), "down");
}

TEST_F(MacroEditorTest, DelaysMovesAndDeletesStayUntilSaved) {
  Json::Value events(Json::arrayValue);
  for (int i = 0; i < 4; ++i) events.append(MacroEvent::Make(macro_type::kKey, 4 + i, true, 10 * (i + 1)));
  ASSERT_TRUE(MacroFile::Write(folder_ + "1000.mac", "m", "1000", events));
  Open({"m"});
  Select(0);
  ASSERT_EQ(editor_->ActionCount(), 4);
  // Usages 4 to 7 show names ending A to D, so the last letters give the row order.
  const auto order = [&] {
    std::string keys;
    for (int i = 0; i < editor_->ActionCount(); ++i) keys += editor_->ActionNameText(i).back();
    return keys;
  };
  struct Case {
    const char* button;
    int selected;
    const char* order;
  };
  // Traced: moving row 0 up, or the last row down, changes nothing. Up from row 2 gives ACBD; A to
  // the bottom gives CBDA; D to the top gives DCBA; deleting row 1 gives DBA.
  const Case cases[] = {
      {"macro_btn_up", 0, "ABCD"},         {"macro_btn_up", 2, "ACBD"},    {"macro_btn_down", 3, "ACBD"},
      {"macro_btn_downbottom", 0, "CBDA"}, {"macro_btn_uptop", 2, "DCBA"}, {"macro_btn_delete", 1, "DBA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.selected));
    editor_->ActionList()->SelectItem(c.selected, false, false);
    ClickOn(c.button);
    EXPECT_EQ(order(), c.order);
  }
  // A cleared delay is saved as 0 and shown as 0.
  auto* delay =
      static_cast<CEditUI*>(static_cast<CContainerUI*>(editor_->ActionList()->GetItemAt(0))->GetItemAt(2));
  delay->SetText("");
  ClickOn("macro_btn_save");
  EXPECT_EQ(editor_->ActionDelayText(0), "0");
  EXPECT_EQ(SavedEvents(0)[0]["Delay"].asString(), "0");
  // The save writes the reordered three events.
  EXPECT_EQ(SavedEvents(0).size(), 3u);
  ClickOn("macro_btn_deleteall");
  EXPECT_EQ(editor_->ActionCount(), 0);
  ClickOn("macro_btn_cancel");
  // Delete-all is dropped by cancel, which rereads the file saved with three.
  EXPECT_EQ(order(), "DBA") << "cancel reads the file again";
}

TEST_F(MacroEditorTest, BadFilesAndIdsShowMacrosWithoutActions) {
  // "../escape" is not a valid id and has no file path; "1001" is valid but its file is junk.
  ASSERT_TRUE(JsonFileUtil::WriteJson(
      folder_ + "macro.config",
      JsonFileUtil::ParseJson(
          R"({"MacroInfo":[{"MacroName":"out","Guid":"../escape"},{"MacroName":"junk","Guid":"1001"}]})")));
  std::ofstream(folder_ + "../escape.mac") << R"({"Events":[{"Type":1}]})";
  std::ofstream(folder_ + "1001.mac") << "\x01\x02 not json";
  Open({}, false);
  ASSERT_EQ(editor_->MacroCount(), 2);
  for (int macro : {0, 1}) {
    Select(macro);
    EXPECT_EQ(editor_->ActionCount(), 0);
    // Inserting saves at once, which shows where each macro's events go.
    editor_->OnMenuItem("left_down");
  }
  EXPECT_EQ(SavedEvents(1).size(), 1u) << "a valid id is saved over the junk";
  EXPECT_EQ(MacroFile::ReadEvents(folder_ + "../escape.mac").size(), 1u)
      << "nothing written outside the folder";
}

TEST_F(MacroEditorTest, FiveThousandActionsLoadAndRecordingAddsNoMore) {
  Json::Value events(Json::arrayValue);
  for (int i = 0; i < 5000; ++i) events.append(Key(4 + i % 26, i % 2 == 0));
  ASSERT_TRUE(MacroFile::Write(folder_ + "1000.mac", "big", "1000", events));
  Open({"big"});
  Select(0);
  EXPECT_EQ(editor_->ActionCount(), 5000);
  // With 5000 actions already held, a recorded action is dropped.
  ASSERT_TRUE(editor_->StartRecording(CMacroControlUI::kDelayNone, IMacroRecorder::kModeAppend));
  editor_->AddRecordedAction(Key(4, true), IMacroRecorder::kModeAppend);
  EXPECT_EQ(editor_->ActionCount(), 5000);
}

TEST_F(MacroEditorTest, RecordedDelaysBelongToTheActionBeforeThePause) {
  Open({"m"});
  Select(0);
  struct Step {
    std::uint32_t at;
    int usage;
    bool down;
  };
  struct Case {
    const char* name;
    int delayMode;
    const char* fixed;
    std::vector<std::string> delays;
  };
  // The pause from the start at 1000 to the first press is not stored. Recorded delays are 1300 -
  // 1200 = 100, 71300 - 1300 = 70000 cut to 65535, 71340 - 71300 = 40, and 0 for the last action.
  const std::vector<Step> steps = {{1200, 4, true}, {1300, 4, false}, {71300, 5, true}, {71340, 5, false}};
  const Case cases[] = {
      {"real time, a 70 s pause is cut", CMacroControlUI::kDelayRecorded, "50", {"100", "65535", "40", "0"}},
      {"fixed", CMacroControlUI::kDelayFixed, "25", {"25", "25", "25", "25"}},
      {"fixed, cut to 16 bits", CMacroControlUI::kDelayFixed, "99999", {"65535", "65535", "65535", "65535"}},
      {"none", CMacroControlUI::kDelayNone, "50", {"0", "0", "0", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty list, so its four delays are the only rows.
    editor_->DeleteAllActions();
    static_cast<CEditUI*>(Find("macro_fixed_time_edit"))->SetText(c.fixed);
    now_ = 1000;
    ASSERT_TRUE(editor_->StartRecording(c.delayMode, IMacroRecorder::kModeAppend));
    // While recording, the start button is hidden, stop is shown and the action list is disabled.
    EXPECT_FALSE(Find("macro_btn_starredio")->IsVisible());
    EXPECT_TRUE(Find("macro_btn_stopredio")->IsVisible());
    EXPECT_FALSE(Find(CMacroControlUI::kActionListName)->IsEnabled());
    for (const Step& s : steps) {
      now_ = s.at;
      editor_->AddRecordedAction(Key(s.usage, s.down), IMacroRecorder::kModeAppend);
    }
    ClickOn("macro_btn_stopredio");
    std::vector<std::string> delays;
    for (int i = 0; i < editor_->ActionCount(); ++i) delays.push_back(editor_->ActionDelayText(i));
    EXPECT_EQ(delays, c.delays);
    EXPECT_TRUE(Find("macro_btn_starredio")->IsVisible());
    EXPECT_EQ(SavedEvents(0).size(), 4u) << "stopping saves";
  }
  // One stop per case, from the stop button.
  EXPECT_EQ(recorder_.stops, 4);
  EXPECT_EQ(static_cast<CEditUI*>(Find("macro_fixed_time_edit"))->GetText().str(), "50");
}

TEST_F(MacroEditorTest, RecordingBeforeAndAfterTheSelectionAndReplacingIt) {
  Open({"m"});
  Select(0);
  // X is row 0, with the fixed 50 ms delay.
  editor_->OnMenuItem("left_down");  // X
  editor_->ActionList()->SelectItem(0, false, false);
  editor_->OnMenuItem("redio_previous_ignore_time");
  EXPECT_EQ(recorder_.modes.back(), IMacroRecorder::kModeBefore);
  // Before the selection, the recorded actions keep their order: A, B, then X. The ignore-time
  // mode gives them 0.
  editor_->AddRecordedAction(Key(4, true), IMacroRecorder::kModeBefore);
  editor_->AddRecordedAction(Key(5, true), IMacroRecorder::kModeBefore);
  editor_->StopRecording();
  EXPECT_EQ(ActionSummary(), (std::vector<std::string>{"A Press 0", "B Press 0", "Left Button Press 50"}));

  editor_->ActionList()->SelectItem(0, false, false);
  editor_->OnMenuItem("redio_later_ignore_time");
  // After row 0 (A), so the release lands at row 1.
  editor_->AddRecordedAction(MacroEvent::Make(macro_type::kModifier, 0x02, false, 0),
                             IMacroRecorder::kModeAfter);
  editor_->StopRecording();
  EXPECT_EQ(ActionSummary()[1], "Left Shift Release 0");

  editor_->ActionList()->SelectItem(1, false, false);
  editor_->OnMenuItem("macro_action_edit");
  EXPECT_EQ(recorder_.modes.back(), IMacroRecorder::kModeReplace);
  // A right-button press replaces row 1, the shift release, but the row stays a release.
  editor_->ReplaceSelectedAction(MacroEvent::Make(macro_type::kMouseButton, 0x02, true, 0));
  editor_->StopRecording();
  EXPECT_EQ(ActionSummary()[1], "Right Button Release 0") << "the action keeps its press or release";
}

TEST_F(MacroEditorTest, WithoutARecorderStartingSaysSoAndRecordsNothing) {
  Open({"m"});
  Select(0);
  recorder_.available = false;
  ClickOn("macro_btn_starredio");
  EXPECT_FALSE(editor_->IsRecording());
  // A recorder that cannot start gives the unavailable message and leaves the controls as they
  // were.
  EXPECT_EQ(host_.messages, std::vector<std::string>{CMacroControlUI::kUnavailableMessage});
  EXPECT_TRUE(Find("macro_btn_starredio")->IsVisible());
  EXPECT_TRUE(Find(CMacroControlUI::kActionListName)->IsEnabled());
  // Nothing is recording, so the action is ignored.
  editor_->AddRecordedAction(Key(4, true), IMacroRecorder::kModeAppend);
  EXPECT_EQ(editor_->ActionCount(), 0);
}

TEST(MacroKeyNumbers, RenumberAfterADelete) {
  // Every key here keeps the same default action, a keyboard key, to fall back to.
  const auto key = [](std::uint8_t type, std::uint8_t p1) {
    return KeyEntry{MakeAction(type, p1, 0), MakeAction(key_type::kKeyboardKey, 0, 4)};
  };
  std::vector<KeyEntry> keys = {key(key_type::kMacro, 0), key(key_type::kMacro, 1),
                                key(key_type::kMacroRepeated, 2), key(key_type::kKeyboardKey, 1),
                                key(key_type::kMacro, 3)};
  EXPECT_TRUE(MacroEditorBinding::PlaysMacro(keys, 1));
  EXPECT_FALSE(MacroEditorBinding::PlaysMacro(keys, 4));
  // Deleting macro 1 returns key 1 to its default and lowers macros 2 and 3 to 1 and 2. Key 3 is a
  // keyboard key, so its 1 is kept.
  ASSERT_TRUE(MacroEditorBinding::RenumberAfterDelete(keys, 1));
  EXPECT_EQ(keys[0].current, MakeAction(key_type::kMacro, 0, 0));
  EXPECT_EQ(keys[1].current, keys[1].defaultAction);
  EXPECT_EQ(keys[2].current, MakeAction(key_type::kMacroRepeated, 1, 0));
  EXPECT_EQ(keys[3].current, MakeAction(key_type::kKeyboardKey, 1, 0)) << "not a macro key";
  EXPECT_EQ(keys[4].current, MakeAction(key_type::kMacro, 2, 0));
  // After renumbering, no key refers to macro 7, so nothing changes and false is returned.
  EXPECT_FALSE(MacroEditorBinding::RenumberAfterDelete(keys, 7));
}

}  // namespace
}  // namespace ostrel::test
