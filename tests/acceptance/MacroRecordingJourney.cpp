// The user records a macro from the keyboard and the mouse on the mouse's
// macro tab: the record button, keys and buttons pressed anywhere, the stop
// button. What was recorded is what the saved macro file holds. While the
// program records, other applications get no key strokes but the lock
// keys, and they get the keyboard back when the program is killed.

#include <linux/input-event-codes.h>
#include <linux/input.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/Journey.h"
#include <json/json.h>

// Last: Xlib's macros would clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace ostrel::acceptance {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Another application: a window with the keyboard focus that notes its key
// presses.
class OtherApplication {
 public:
  explicit OtherApplication(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (display_ == nullptr) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 900, 600, 200, 120, 0, 0, 0);
    XSelectInput(display_, window_, KeyPressMask | ExposureMask);
    XMapRaised(display_, window_);
    XEvent event;
    do XNextEvent(display_, &event);
    while (event.type != Expose);
    TakeFocus();
  }
  ~OtherApplication() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  bool Ready() const { return display_ != nullptr; }
  void TakeFocus() {
    XRaiseWindow(display_, window_);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
  }
  // Keysyms of the presses that arrive within `period` (or up to `until`).
  std::vector<KeySym> Presses(std::chrono::milliseconds period, KeySym until = NoSymbol) {
    std::vector<KeySym> presses;
    const auto end = std::chrono::steady_clock::now() + period;
    while (std::chrono::steady_clock::now() < end) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != KeyPress) continue;
        presses.push_back(XLookupKeysym(&event.xkey, 0));
        if (presses.back() == until) return presses;
      }
      std::this_thread::sleep_for(10ms);
    }
    return presses;
  }

 private:
  Display* display_ = nullptr;
  Window window_ = 0;
};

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
  OtherApplication other(Screen().DisplayName());
  ASSERT_TRUE(other.Ready());
  NewMacro();
  StartRecording();
  other.TakeFocus();
  Press("q");
  Press("Caps_Lock");
  Press("w");
  EXPECT_EQ(other.Presses(2s), std::vector<KeySym>{XK_Caps_Lock});
  // The program is killed in the middle of the recording.
  kill(Program().Pid(), SIGKILL);
  ASSERT_TRUE(Eventually([&] { return !Program().Running(); }));
  other.TakeFocus();
  Press("e");
  EXPECT_EQ(other.Presses(10s, XK_e), std::vector<KeySym>{XK_e});
}

}  // namespace
}  // namespace ostrel::acceptance
