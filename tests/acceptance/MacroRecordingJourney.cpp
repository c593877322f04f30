// The user records a macro from the keyboard and the mouse on the mouse's
// macro tab: the record button, keys and buttons pressed anywhere, the stop
// button. What was recorded is what the saved macro file holds. While the
// program records, other applications get no key strokes but the lock
// keys, and they get the keyboard back when the program is killed.

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/Journey.h"
#include "support/FocusedXClient.h"
#include <json/json.h>

#include <X11/keysym.h>

namespace ostrel::acceptance {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class MacroRecording : public Journey {
 protected:
  // The mouse's macro tab with a new macro chosen.
  void NewMacro() {
    Click("mouse_page/macro_Op_tab");
    WaitForControl("macro_btn_name_add");
    Click("macro_btn_name_add");
    ASSERT_TRUE(Eventually([&] {
      auto record = Control("macro_btn_starredio");
      return record && record->enabled;
    })) << "the new macro was not chosen";
  }
  void StartRecording() {
    Click("macro_btn_starredio");
    WaitForControl("macro_btn_stopredio");
  }
  void StopRecording() {
    Click("macro_btn_stopredio");
    WaitForControl("macro_btn_starredio");
  }
  // The events of the one macro file: "A+ A- B1+ ..." (key letters, mouse
  // button bits), as saved.
  std::string SavedEvents() {
    for (const auto& entry : fs::recursive_directory_iterator(AppDataFolder())) {
      if (entry.path().extension() != ".mac") continue;
      std::ifstream in(entry.path());
      Json::Value document;
      if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &document, nullptr)) return "(unreadable)";
      std::string out;
      for (const Json::Value& e : document["Events"]) {
        if (!out.empty()) out += ' ';
        const int type = e["Type"].asInt();
        const int button = e["Button"].asInt();
        if (type == 10 && button >= 4 && button <= 0x1D)
          out += static_cast<char>('A' + button - 4);
        else
          out += (type == 1 ? "B" : type == 9 ? "M" : "K") + std::to_string(button);
        out += e["Action"].asString() == "down" ? '+' : '-';
      }
      return out;
    }
    return "(no file)";
  }
  bool Saved(const std::string& events) {
    return Eventually([&] { return SavedEvents() == events; }, 10s);
  }
};

TEST_F(MacroRecording, AHeldKeyIsOnePressAndOneReleaseAndTheStopClickIsNotRecorded) {
  Start({.devices = {"mouse"}});
  NewMacro();
  StartRecording();
  // Held for a second: the key repeats meanwhile.
  Screen().KeyDown("a");
  std::this_thread::sleep_for(1s);
  Screen().KeyUp("a");
  ClickAt("macro_tab_macrodelay_edit", 0.5, 0.5, 3);  // the right button, anywhere
  StopRecording();
  EXPECT_TRUE(Saved("A+ A- B2+ B2-")) << SavedEvents();
}

TEST_F(MacroRecording, RecordingBeforeAnActionPutsTheNewKeysInFrontOfIt) {
  Start({.devices = {"mouse"}});
  NewMacro();
  StartRecording();
  Press("x");
  StopRecording();
  ASSERT_TRUE(Saved("X+ X-")) << SavedEvents();

  // The first action, then "Record before" from its menu.
  DoubleClick("macro_action_list/macro_action#0");
  Click("redio_previous_record_time");
  WaitForControl("macro_btn_stopredio");
  Press("a");
  Press("b");
  StopRecording();
  EXPECT_TRUE(Saved("A+ A- B+ B- X+ X-")) << SavedEvents();
}

TEST_F(MacroRecording, OtherApplicationsGetOnlyTheLockKeysUntilTheProgramIsKilled) {
  Start({.devices = {"mouse"}});
  // Another application, away from the program's window.
  test::FocusedXClient other(Screen().DisplayName(), {.x = 900, .y = 600, .width = 200, .height = 120});
  ASSERT_TRUE(other.Ready());
  NewMacro();
  StartRecording();
  other.TakeFocus();
  Press("q");
  Press("Caps_Lock");
  Press("w");
  EXPECT_EQ(other.Presses(2s), std::vector<unsigned long>{XK_Caps_Lock});
  // The program is killed in the middle of the recording.
  kill(Program().Pid(), SIGKILL);
  ASSERT_TRUE(Eventually([&] { return !Program().Running(); }));
  other.TakeFocus();
  Press("e");
  EXPECT_EQ(other.Presses(10s, XK_e), std::vector<unsigned long>{XK_e});
}

// An X server without RECORD and no input device the user can read: the
// record button says recording is not possible, and nothing records.
TEST_F(MacroRecording, WithoutASourceOfKeysTheRecordButtonSaysSoAndNothingRecords) {
  const fs::path noDevices = fs::path(AppDataFolder()).parent_path() / "no-input-devices";
  fs::create_directories(noDevices);
  Start({.devices = {"mouse"},
         .recordExtension = false,
         .environment = {{"OSTREL_INPUT_ROOT", noDevices.string()}, {"WAYLAND_DISPLAY", std::nullopt}}});
  NewMacro();
  Click("macro_btn_starredio");
  WaitForText("MessageText",
              "Recording is not possible here: neither the X server's record extension nor a readable input "
              "device is available.");
  EXPECT_TRUE(Pixels("MessageText").HasDetailBeyond({0x1C1F24}))
      << "the message is not drawn";
  Click("confirm_btn");
  ASSERT_TRUE(Eventually([&] { return Shown().WindowOfClass("CMsgWnd") == nullptr; }));

  // Nothing pretends to record: the record button is back, no stop button,
  // no action, and no macro was saved with any.
  EXPECT_TRUE(Throughout(
      [&] {
        auto record = Control("macro_btn_starredio");
        return record && record->enabled && !Control("macro_btn_stopredio") &&
               !Control("macro_action_list/macro_action#0");
      },
      2s));
  const std::string saved = SavedEvents();
  EXPECT_TRUE(saved == "(no file)" || saved.empty()) << saved;
  EXPECT_NE(ProgramLog().find("hook: nothing to capture keys and mouse buttons from"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::acceptance
