/*
 * Drives one acceptance journey. Start builds the world the program runs in (a private session bus
 * and optional tray host, the desktop, the device simulator with its plugged devices), launches
 * the program and waits until it is up and has read each device. The program describes what it
 * shows in controls.json, which is reloaded on every poll: selectors are resolved there, turned
 * into screen coordinates through the desktop's X connection, and acted on with real input. Waits
 * poll through Eventually under a time scale taken from the environment, and a step that does not
 * happen throws StepFailed. TearDown comes last, saving evidence from the notes on failure.
 */
#include "harness/Journey.h"

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "support/FakeTrayWatcher.h"
#include "support/PrivateSessionBus.h"
#include "support/TestEnvironment.h"

namespace ostrel::acceptance {

namespace {

// kReadKeyMap and kEndConfig are command codes counted in the simulated device's state;
// WaitForDeviceRead and ReadProgress use them.
constexpr auto kPoll = std::chrono::milliseconds(50);
constexpr std::uint8_t kReadKeyMap = 7;
constexpr std::uint8_t kEndConfig = 2;

// A file that cannot be opened reads as an empty string.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Geometry in X style: {10, 20, 300, 40} gives "300x40+10+20".
std::string Describe(const ScreenRect& r) {
  return std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" +
         std::to_string(r.y);
}

}  // namespace

Journey::Journey() = default;
Journey::~Journey() = default;

// Read once per process. A missing variable, one atof cannot parse (giving 0) or a non-positive
// value means 1; with 2.5, 4000 ms becomes 10000 ms.
std::chrono::milliseconds Journey::Scaled(std::chrono::milliseconds timeout) {
  static const double scale = [] {
    const char* text = std::getenv("OSTREL_ACCEPTANCE_TIME_SCALE");
    double value = text ? std::atof(text) : 1.0;
    return value > 0 ? value : 1.0;
  }();
  return std::chrono::milliseconds(static_cast<long long>(timeout.count() * scale));
}

// The condition is tried before the deadline is checked, so it runs at least once even with a zero
// timeout.
bool Journey::Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + Scaled(timeout);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

// Unlike Eventually, the period is not scaled. The condition is checked once more after the last
// sleep, so it must hold at both ends.
bool Journey::Throughout(const std::function<bool()>& condition, std::chrono::milliseconds period) {
  auto end = std::chrono::steady_clock::now() + period;
  do {
    if (!condition()) return false;
    std::this_thread::sleep_for(kPoll);
  } while (std::chrono::steady_clock::now() < end);
  return condition();
}

void Journey::Note(const std::string& text) { notes_.push_back(text); }

// The order matters. The bus and the tray host on it exist before the program gets the bus
// address, and the desktop is up before its display name is passed on. Devices are plugged and the
// support file written before StartProgram launches the program and waits for each device to be
// read.
void Journey::Start(const JourneySetup& setup) {
  setup_ = setup;
  folder_ = test::TestRoot() / "journey";
  std::filesystem::create_directories(folder_);
  if (setup.bus != SessionBus::None) {
    bus_ = std::make_unique<test::PrivateSessionBus>();
    if (!bus_->ok()) throw StepFailed("no private session bus (dbus-daemon)");
    if (setup.bus == SessionBus::PrivateWithTrayHost) {
      tray_ = std::make_unique<test::FakeTrayWatcher>();
      if (!tray_->ok()) throw StepFailed("the tray host could not take its bus name");
    }
  }
  desktop_ = std::make_unique<Desktop>(Desktop::Options{setup.screen, setup.windowManager, setup.recordExtension}, folder_);
  if (!desktop_->Error().empty()) throw StepFailed("desktop: " + desktop_->Error());
  simulator_ = std::make_unique<devsim::Simulator>();
  for (const std::string& model : setup.devices) Plug(model);
  if (setup.deviceSupportFile) WriteDeviceSupportFile();
  StartProgram();
}

void Journey::StartProgram() {
  // A map left by an earlier run (see StartProgramAgain) is removed so it cannot satisfy the waits
  // below.
  std::filesystem::path map = folder_ / "controls.json";
  std::filesystem::remove(map);
  // nullopt removes a variable from the inherited environment: LANG is fixed and the locale
  // variables that would override it are dropped. The setup's own variables are applied afterwards
  // and win.
  ChildProcess::Environment env{
      {"DISPLAY", desktop_->DisplayName()},
      {"OSTREL_CONTROL_MAP", map.string()},
      {"OSTREL_QUIET_STDERR", std::nullopt},
      {"LANG", "en_US.UTF-8"},
      {"LC_ALL", std::nullopt},
      {"LC_MESSAGES", std::nullopt},
      {"LANGUAGE", std::nullopt},
      {"DBUS_SESSION_BUS_ADDRESS", bus_ ? std::optional<std::string>(bus_->address()) : std::nullopt},
  };
  for (const auto& [name, value] : setup_.environment) env[name] = value;
  std::vector<std::string> argv{OSTREL_APP_EXE};
  argv.insert(argv.end(), setup_.arguments.begin(), setup_.arguments.end());
  std::string commandLine;
  for (const std::string& argument : argv) commandLine += (commandLine.empty() ? "" : " ") + argument;
  Note("start " + commandLine);
  // Baselines are taken before the launch, so the later waits count only reads made by this run.
  for (devsim::SimulatedDevice* device : simulator_->Devices())
    readBaseline_[device->Name()] = ReadProgress(*device);
  if (!program_.Start(argv, env, folder_ / "ostrel.log")) throw StepFailed("ostrel could not be started");

  // Without a window to wait for, being up means registering with the tray host if there is one,
  // and otherwise running and having written something to the log.
  if (!setup_.waitForWindow) {
    std::string service;
    const bool up = tray_ ? Eventually([&] { return tray_->WaitForRegistration(&service); })
                          : Eventually([&] { return program_.Running() && !ProgramLog().empty(); });
    if (!program_.Running()) throw StepFailed("ostrel ended at start (see ostrel.log)");
    if (!up) throw StepFailed("ostrel did not come up");
    for (devsim::SimulatedDevice* device : simulator_->Devices()) WaitForDeviceRead(device->Name());
    return;
  }

  // The main window is up once the program describes it, the window is on
  // the screen, and it has taken its fitted size there.
  bool up = Eventually([&] {
    if (!program_.Running()) return false;
    std::optional<ShownWindow> main = MainWindow();
    if (!main || !main->First("device_select_layout")) return false;
    XWindowState x = desktop_->WindowState(main->native);
    // At 144 DPI, for example, the main window must be 1500 pixels wide both in the control map
    // and on the X server.
    return x.viewable && x.frame.w == main->rect.w && x.frame.h == main->rect.h &&
           main->rect.w == 1000 * main->dpi / 96;
  });
  if (!up) {
    if (!program_.Running()) throw StepFailed("ostrel ended at start (see ostrel.log)");
    throw StepFailed("the main window did not come up");
  }
  // The start is over once the first scan's note has brought the window to
  // the front: a click aimed while it is raised may be lost, and a window
  // opened before it (the settings window after an update check) would go
  // behind it.
  if (!Eventually([&] { return ProgramLog().find("，0d_0d") != std::string::npos; }))
    throw StepFailed("the first scan did not end");
  // The start ends here when there are no devices or the setup asks not to wait for them.
  if (!setup_.waitForDevices || setup_.devices.empty()) return;
  std::size_t expected = setup_.devices.size();
  // At least one strip entry per plugged device is needed; the >= lets extra entries pass.
  if (!Eventually([&] {
        std::optional<ShownWindow> main = MainWindow();
        return main && main->Find("device_select_layout/device_select").size() >= expected;
      }))
    throw StepFailed("the device strip did not show " + std::to_string(expected) + " device(s)");
  for (devsim::SimulatedDevice* device : simulator_->Devices()) WaitForDeviceRead(device->Name());
}

// Only device types 3 and 7 get an entry, and no file is written if neither is plugged. One pad
// gives {"devices": [{"model": "mousepad", "vendor_id": …, "product_id": …}]}.
void Journey::WriteDeviceSupportFile() {
  std::string entries;
  for (devsim::SimulatedDevice* device : simulator_->Devices()) {
    const int type = device->Model().deviceType;
    if (type != 3 && type != 7) continue;
    entries += std::string(entries.empty() ? "" : ", ") + "{\"model\": \"" +
               (type == 3 ? "mousepad" : "headset") + "\", \"vendor_id\": " +
               std::to_string(device->Description().vendorId) + ", \"product_id\": " +
               std::to_string(device->Description().productId) + "}";
  }
  if (entries.empty()) return;
  std::filesystem::create_directories(AppDataFolder());
  std::ofstream(AppDataFolder() / "devices.json") << "{\"devices\": [" << entries << "]}\n";
}

// Callers compare this count with a baseline taken earlier rather than with zero, so reads made
// before the baseline do not count.
unsigned Journey::ReadProgress(devsim::SimulatedDevice& device) const {
  // The headset's page reads nothing over the vendor protocol: once read, it
  // streams its lights.
  if (device.Model().deviceType == 7) return static_cast<unsigned>(device.State().HeadsetLeds().Reports().size());
  return device.State().CommandCount(kEndConfig);
}

// A device counts as read once its progress has passed the baseline and, for models with keys, its
// key map has been requested at least once. A name with no baseline yet starts from 0.
void Journey::WaitForDeviceRead(const std::string& name) {
  devsim::SimulatedDevice& device = Device(name);
  unsigned baseline = readBaseline_[name];
  // The keyboard and mouse are read up to their key map; the pad has none.
  const bool keyMap = device.Model().keyCount > 0;
  if (!Eventually([&] {
        return (!keyMap || device.State().CommandCount(kReadKeyMap) > 0) && ReadProgress(device) > baseline;
      }))
    throw StepFailed("the program did not read " + name);
}

// A baseline taken at plug time means a program that is already running must read the new device
// before WaitForDeviceRead succeeds.
void Journey::Plug(const std::string& model) {
  devsim::DeviceOptions options;
  options.logCapacity = 20000;  // the lighting frames would otherwise pile up
  devsim::SimulatedDevice* device = simulator_->Plug(model, options);
  if (!device) throw StepFailed("the simulator could not plug " + model);
  readBaseline_[device->Name()] = ReadProgress(*device);
  Note("plug " + device->Name());
}

void Journey::Unplug(const std::string& name) {
  Note("unplug " + name);
  if (!simulator_->Unplug(name)) throw StepFailed("the simulator could not unplug " + name);
}

void Journey::Replug(const std::string& name) {
  // The baseline is taken before the device comes back, so the wait after a replug needs a fresh
  // read.
  readBaseline_[name] = ReadProgress(Device(name));
  Note("replug " + name);
  if (!simulator_->Replug(name)) throw StepFailed("the simulator could not plug " + name + " in again");
}

void Journey::ClickTrayIcon() {
  if (!tray_) throw StepFailed("no tray host in this journey");
  Note("click the tray icon");
  if (!tray_->ClickItem("Activate")) throw StepFailed("the tray host has no icon to click");
}

void Journey::RightClickTrayIcon() {
  if (!tray_) throw StepFailed("no tray host in this journey");
  Note("right-click the tray icon");
  if (!tray_->ClickItem("ContextMenu")) throw StepFailed("the tray host has no icon to click");
}

// StartProgram removes the old control map and takes fresh read baselines.
void Journey::StartProgramAgain() {
  if (program_.Running()) throw StepFailed("the program still runs");
  StartProgram();
}

// On failure the evidence is saved first, so the screenshot and logs show the failing state. The
// program is stopped before the simulator, desktop, tray host and bus it uses are removed.
void Journey::TearDown() {
  if (HasFailure()) {
    SaveEvidence("failure");
    std::cout << "Journey notes:\n";
    for (const std::string& note : notes_) std::cout << "  " << note << "\n";
  }
  program_.Stop(std::chrono::seconds(10));
  simulator_.reset();
  desktop_.reset();
  tray_.reset();
  bus_.reset();
}

// Throws instead of returning null, so steps can use the device directly.
devsim::SimulatedDevice& Journey::Device(const std::string& name) {
  devsim::SimulatedDevice* device = simulator_ ? simulator_->Find(name) : nullptr;
  if (!device) throw StepFailed("no simulated device " + name);
  return *device;
}

std::filesystem::path Journey::AppDataFolder() const {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  return std::filesystem::path(config ? config : "") / "Kestrane";
}

std::string Journey::ProgramLog() const { return ReadText(folder_ / "ostrel.log"); }

// Errors go into error and are ignored, so a file that was never written is simply not copied.
// Everything lands as label-file in one folder per test.
void Journey::SaveEvidence(const std::string& label) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "journey";
  std::filesystem::path out = std::filesystem::path(OSTREL_ACCEPTANCE_ARTIFACTS) / name;
  std::error_code error;
  std::filesystem::create_directories(out, error);
  if (desktop_) desktop_->Screen().SavePng(out / (label + "-screen.png"));
  for (const char* file : {"controls.json", "ostrel.log", "openbox.log"})
    std::filesystem::copy_file(folder_ / file, out / (label + "-" + file),
                               std::filesystem::copy_options::overwrite_existing, error);
  std::ofstream(out / (label + "-notes.txt")) << [&] {
    std::string all;
    for (const std::string& note : notes_) all += note + "\n";
    return all;
  }();
  std::cout << "Evidence saved in " << out << "\n";
}

// ---- what the program shows

ShownControls Journey::Shown() {
  // Re-read from disk on every call, so each answer reflects the map as the program last wrote it.
  ShownControls shown;
  shown.Load(folder_ / "controls.json");
  return shown;
}

std::optional<ShownWindow> Journey::MainWindow() {
  ShownControls shown = Shown();
  if (const ShownWindow* main = shown.WindowOfClass("MainWnd")) return *main;
  return std::nullopt;
}

std::optional<ShownControl> Journey::Control(const std::string& selector) {
  ShownControls shown = Shown();
  auto [window, control] = shown.Find(selector);
  if (!control) return std::nullopt;
  return *control;
}

// The first control matching the selector with a non-empty shown rectangle wins, searching windows
// in the map's order; a control that exists but is hidden or clipped away keeps the wait going.
std::pair<ShownWindow, ShownControl> Journey::Locate(const std::string& selector) {
  std::pair<ShownWindow, ShownControl> found;
  bool ok = Eventually([&] {
    ShownControls shown = Shown();
    for (const ShownWindow& window : shown.Windows())
      for (const ShownControl* control : window.Find(selector))
        if (!control->shown.Empty()) {
          found = {window, *control};
          return true;
        }
    return false;
  });
  if (!ok) throw StepFailed("no visible control " + selector);
  return found;
}

ShownControl Journey::WaitForControl(const std::string& selector) { return Locate(selector).second; }

void Journey::WaitForControlGone(const std::string& selector) {
  bool gone = Eventually([&] {
    ShownControls shown = Shown();
    for (const ShownWindow& window : shown.Windows())
      for (const ShownControl* control : window.Find(selector))
        if (!control->shown.Empty()) return false;
    return true;
  });
  if (!gone) throw StepFailed("the control " + selector + " is still shown");
}

// The last text seen goes into the failure message; it stays empty when the control never
// appeared.
void Journey::WaitForText(const std::string& selector, const std::string& text) {
  std::string last;
  bool ok = Eventually([&] {
    std::optional<ShownControl> control = Control(selector);
    if (control) last = control->text;
    return control && control->text == text;
  });
  if (!ok) throw StepFailed(selector + " shows \"" + last + "\", not \"" + text + "\"");
}

// Control rectangles in the map are relative to their window. The window's origin is read fresh
// from the X server each time, so the rectangle is still hit after the window manager moves the
// window.
ScreenRect Journey::ToScreen(const ShownWindow& window, const ScreenRect& rect) {
  int x = 0;
  int y = 0;
  if (!desktop_->Origin(window.native, &x, &y))
    throw StepFailed("the window " + window.className + " is gone");
  return {x + rect.x, y + rect.y, rect.w, rect.h};
}

ScreenRect Journey::OnScreen(const std::string& selector) {
  auto [window, control] = Locate(selector);
  return ToScreen(window, control.shown);
}

Image Journey::Pixels(const std::string& selector) { return desktop_->Grab(OnScreen(selector)); }

Image Journey::Pixels(const ShownWindow& window, const ShownControl& control) {
  return desktop_->Grab(ToScreen(window, control.shown));
}

// ---- what the user does

void Journey::Click(const std::string& selector, int button) { ClickAt(selector, 0.5, 0.5, button); }

// fx and fy are fractions of the rectangle, clamped to its last pixel: for a 100x30 control at
// (200, 50), fx = 1 gives x 299 rather than 300, which is outside it.
void Journey::ClickAt(const std::string& selector, double fx, double fy, int button) {
  ScreenRect r = OnScreen(selector);
  int x = r.x + std::min(r.w - 1, static_cast<int>(r.w * fx));
  int y = r.y + std::min(r.h - 1, static_cast<int>(r.h * fy));
  Note("click " + selector + " at " + std::to_string(x) + "," + std::to_string(y) + " (" + Describe(r) + ")");
  desktop_->Click(x, y, button);
}

void Journey::DoubleClick(const std::string& selector) {
  ScreenRect r = OnScreen(selector);
  Note("double click " + selector);
  desktop_->Click(r.CentreX(), r.CentreY());
  desktop_->Click(r.CentreX(), r.CentreY());
}

void Journey::PickDropDownRow(int row) {
  ScreenRect list;
  // The list counts as open once a ComboWnd window is in the map, the X server knows its origin,
  // and it is viewable.
  const bool open = Eventually([&] {
    ShownControls shown = Shown();
    const ShownWindow* drop = shown.WindowOfClass("ComboWnd");
    int x = 0;
    int y = 0;
    if (!drop || !Screen().Origin(drop->native, &x, &y)) return false;
    list = {x, y, drop->rect.w, drop->rect.h};
    return Screen().WindowState(drop->native).viewable;
  });
  if (!open) throw StepFailed("no drop-down list is open");
  // Rows of 30 pixels at 96 DPI below a one-pixel border.
  std::optional<ShownWindow> main = MainWindow();
  // Row height follows the main window's DPI: at 120 DPI rows are 37 pixels, so row 2 is clicked
  // at list.y + 1 + 74 + 18.
  const int height = 30 * (main ? main->dpi : 96) / 96;
  Note("pick row " + std::to_string(row) + " of the drop-down list (" + Describe(list) + ")");
  desktop_->Click(list.x + list.w / 2, list.y + 1 + row * height + height / 2);
}

void Journey::Hover(const std::string& selector) {
  ScreenRect r = OnScreen(selector);
  Note("hover " + selector + " (" + Describe(r) + ")");
  desktop_->MovePointer(r.CentreX(), r.CentreY());
}

void Journey::MovePointerTo(int screenX, int screenY) {
  Note("pointer to " + std::to_string(screenX) + "," + std::to_string(screenY));
  desktop_->MovePointer(screenX, screenY);
}

void Journey::Wheel(const std::string& selector, int notches) { WheelAt(selector, 0.5, 0.5, notches); }

void Journey::WheelAt(const std::string& selector, double fx, double fy, int notches) {
  ScreenRect r = OnScreen(selector);
  int x = r.x + std::min(r.w - 1, static_cast<int>(r.w * fx));
  int y = r.y + std::min(r.h - 1, static_cast<int>(r.h * fy));
  Note("wheel " + std::to_string(notches) + " over " + selector + " at " + std::to_string(x) + "," +
       std::to_string(y) + " (" + Describe(r) + ")");
  desktop_->Wheel(x, y, notches);
}

// Rolls the wheel over the scroller up to 30 times until the target's shown rectangle equals its
// full rectangle. After each roll it waits up to 1 s (scaled) for the target to move before
// rolling again. Returns whether the target ended up fully shown.
bool Journey::ScrollIntoView(const std::string& scroller, double fx, double fy, const std::string& target,
                             int notch) {
  auto inFull = [&] {
    std::optional<ShownControl> control = Control(target);
    return control && control->shown.h == control->rect.h && control->shown.w == control->rect.w;
  };
  for (int i = 0; i < 30 && !inFull(); ++i) {
    const std::optional<ShownControl> before = Control(target);
    WheelAt(scroller, fx, fy, notch);
    Eventually(
        [&] {
          const std::optional<ShownControl> now = Control(target);
          return now && (!before || now->rect.y != before->rect.y);
        },
        std::chrono::milliseconds(1000));
  }
  return inFull();
}

void Journey::Press(const std::string& keys) {
  Note("press " + keys);
  desktop_->Key(keys);
}

void Journey::Type(const std::string& text) {
  Note("type " + text);
  desktop_->Type(text);
}

// Calls the program's method on the private session bus with two 32-bit integers (signature ii)
// and waits for the reply. Once created, the connection is closed on every path before any failure
// is thrown; the reason given is the D-Bus error message or, without one, the negative return
// code.
void Journey::CompanionCalls(const std::string& method, int first, int second) {
  Note("companion calls " + method + "(" + std::to_string(first) + ", " + std::to_string(second) + ")");
  if (!bus_) throw StepFailed("the journey has no session bus");
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) throw StepFailed("no bus object");
  sd_bus_set_address(bus, bus_->address().c_str());
  sd_bus_set_bus_client(bus, 1);
  int r = sd_bus_start(bus);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  if (r >= 0)
    r = sd_bus_call_method(bus, "org.kestrane.Kestrane", "/org/kestrane/Kestrane", "org.kestrane.Kestrane",
                           method.c_str(), &error, nullptr, "ii", first, second);
  const std::string reason = error.message ? error.message : std::to_string(r);
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(bus);
  if (r < 0) throw StepFailed("the call " + method + " failed: " + reason);
}

}  // namespace ostrel::acceptance
