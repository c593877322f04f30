#pragma once
// The fixture of every acceptance journey: the real `ostrel` from the
// runnable tree in a real window (Xvfb, openbox), the simulator as the
// hardware, fresh HOME and XDG folders, and a user who only clicks, rolls
// the wheel and types. docs/acceptance.md explains how to write a journey.
//
//   TEST_F(Journey, ...) {
//     Start({.devices = {"mouse"}});
//     Click("mouse_page/system_Op_tab");
//     Click("polling_rate_option_0");
//     EXPECT_TRUE(Eventually([&] { return Device("mouse").State().Read(...)[0] == 0; }));
//   }
//
// Steps (Start, Click, Wheel, Press, Type, WaitForControl ...) throw
// StepFailed when they cannot be done, which ends the journey with the
// reason; checks use Eventually with EXPECT_/ASSERT_. Nothing waits a fixed
// time: every wait is for a condition, with time-outs generous enough for a
// loaded machine (OSTREL_ACCEPTANCE_TIME_SCALE multiplies them).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devsim/Simulator.h"
#include "harness/ChildProcess.h"
#include "harness/Desktop.h"
#include "harness/Image.h"
#include "harness/ShownControls.h"

namespace ostrel::test {
class PrivateSessionBus;
class FakeTrayWatcher;
}  // namespace ostrel::test

namespace ostrel::acceptance {

// A step of the journey that could not be done.
class StepFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class SessionBus {
  None,                // no session bus at all
  Private,             // a bus of its own, without a tray host
  PrivateWithTrayHost  // a bus with a tray host that shows the icon
};

struct JourneySetup {
  // Simulator models plugged in before the program starts ("keyboard",
  // "mouse", "receiver", "mousepad", "headset").
  std::vector<std::string> devices;
  std::string screen = "1280x800x24";
  bool windowManager = true;
  // False: the X server has no RECORD extension.
  bool recordExtension = true;
  SessionBus bus = SessionBus::None;
  // The program's locale variables; LANG=en_US.UTF-8 unless a journey sets
  // its own (a value of nullopt removes a variable).
  ChildProcess::Environment environment;
  // Wait until every plugged device shows in the device strip and the
  // program has read it.
  bool waitForDevices = true;
  // The catalogue has no ids for the mouse pad and the headset: before the
  // program starts, the plugged ones get theirs in the user's devices.json.
  bool deviceSupportFile = true;
  // The program's command line.
  std::vector<std::string> arguments;
  // Wait for the main window on the screen; false for a start that keeps it
  // hidden (--background): then Start waits for the tray icon (or the
  // program's first log line) and for the devices to be read.
  bool waitForWindow = true;
};

class Journey : public ::testing::Test {
 protected:
  Journey();
  ~Journey() override;
  void TearDown() override;

  // Starts the desktop, the simulator and the program, and waits for the
  // main window (and the devices, unless told not to).
  void Start(const JourneySetup& setup = {});

  // ---- what the user does
  void Click(const std::string& selector, int button = 1);
  void DoubleClick(const std::string& selector);
  // Clicks at a point of the control: fractions of its shown width and height.
  void ClickAt(const std::string& selector, double fx, double fy, int button = 1);
  // Clicks row `row` (from 0) of the open drop-down list of a combo.
  void PickDropDownRow(int row);
  void Hover(const std::string& selector);
  void MovePointerTo(int screenX, int screenY);
  // Positive notches roll up, negative down, over the control.
  void Wheel(const std::string& selector, int notches);
  // The same at a point of the control: fractions of its shown width and height.
  void WheelAt(const std::string& selector, double fx, double fy, int notches);
  // Turns the wheel at that point one notch at a time until `target` is shown
  // in full, each notch seen to move the target before the next, so that no
  // notch is still on its way when a click is aimed at it. True when it is.
  bool ScrollIntoView(const std::string& scroller, double fx, double fy, const std::string& target, int notch);
  void Press(const std::string& keys);
  void Type(const std::string& text);

  // ---- what the program shows
  // The newest description of the program's windows.
  ShownControls Shown();
  std::optional<ShownControl> Control(const std::string& selector);
  // Waits until a control matching the selector is visible (not clipped
  // away entirely) and returns it.
  ShownControl WaitForControl(const std::string& selector);
  void WaitForControlGone(const std::string& selector);
  // Waits until the control's text equals `text`.
  void WaitForText(const std::string& selector, const std::string& text);
  // The main window as the program describes it.
  std::optional<ShownWindow> MainWindow();
  // The control's visible part on the screen (screen coordinates).
  ScreenRect OnScreen(const std::string& selector);
  // Pixels of the control's visible part, as the screen shows them.
  Image Pixels(const std::string& selector);
  // The same for a control of a description already read (Shown()): for
  // checks of many controls at one moment.
  Image Pixels(const ShownWindow& window, const ShownControl& control);

  // ---- waiting
  static std::chrono::milliseconds Scaled(std::chrono::milliseconds timeout);
  static constexpr std::chrono::milliseconds kDefaultWait{30000};
  // True once `condition` holds, polling; false after the time-out.
  bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kDefaultWait);
  // Holds for the whole period (checks that something does not happen
  // after the program has had the chance to do it).
  bool Throughout(const std::function<bool()>& condition, std::chrono::milliseconds period);

  // ---- the world around the program
  Desktop& Screen() { return *desktop_; }
  devsim::Simulator& Simulator() { return *simulator_; }
  devsim::SimulatedDevice& Device(const std::string& name);
  // Waits until the program has read the device since it started or since
  // the device was last plugged in through Plug/Replug below (its key map,
  // then the end of the configuration): from then on the page shows the
  // device and the user's changes are not overtaken by that first read.
  void WaitForDeviceRead(const std::string& name);
  // The user plugs a device in or pulls it out.
  void Plug(const std::string& model);
  void Unplug(const std::string& name);
  void Replug(const std::string& name);
  // The user clicks the program's icon in the tray (SessionBus::PrivateWithTrayHost).
  void ClickTrayIcon();
  // The user right-clicks the program's icon in the tray: the host asks the
  // item for its menu, which opens at the pointer.
  void RightClickTrayIcon();
  // A companion program calls one of the program's session bus methods
  // ("LightControlRequest", 1, 0) (SessionBus::Private or
  // PrivateWithTrayHost).
  void CompanionCalls(const std::string& method, int first, int second);
  ChildProcess& Program() { return program_; }
  // Restarts the program (same folders, same devices) after it ended.
  void StartProgramAgain();
  // $XDG_CONFIG_HOME/Kestrane/
  std::filesystem::path AppDataFolder() const;
  std::string ProgramLog() const;
  // Saves the screen, the program's description and log for a failure.
  void SaveEvidence(const std::string& label);
  // A line in the journey's own log (printed when it fails).
  void Note(const std::string& text);

 private:
  void StartProgram();
  void WriteDeviceSupportFile();
  unsigned ReadProgress(devsim::SimulatedDevice& device) const;
  std::pair<ShownWindow, ShownControl> Locate(const std::string& selector);
  ScreenRect ToScreen(const ShownWindow& window, const ScreenRect& rect);

  JourneySetup setup_;
  std::filesystem::path folder_;  // logs and the control map
  std::unique_ptr<test::PrivateSessionBus> bus_;
  std::unique_ptr<test::FakeTrayWatcher> tray_;
  std::unique_ptr<Desktop> desktop_;
  std::unique_ptr<devsim::Simulator> simulator_;
  ChildProcess program_;
  std::vector<std::string> notes_;
  // EndConfig commands each device had handled when it last arrived (LED
  // reports for the headset, which is read over no command).
  std::map<std::string, unsigned> readBaseline_;
};

}  // namespace ostrel::acceptance
