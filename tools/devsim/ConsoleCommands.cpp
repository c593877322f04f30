/*
 * Turns console lines into actions on a Simulator and its devices and writes the outcome as text.
 * Run splits a line into words and handles quit, help, list and plug itself; any other known
 * command first picks a device with TakeDevice and then changes its firmware state, its fault
 * settings or its sending of key and notification events, or reads its memory areas back. Numeric
 * arguments pass through Number or HexByte, which return nothing on unreadable text or a value
 * over a limit. Execute buffers a command's output and writes it under outputMutex_, the mutex
 * trace listeners also take from device threads, so the two never mix within a line.
 */
#include "devsim/ConsoleCommands.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "devsim/MacroArea.h"

namespace ostrel::devsim {
namespace {

// One row of the help text: the usage goes in a padded left column and the text follows it.
struct HelpLine {
  std::string_view usage;
  std::string_view text;
};

// Rows print in this order; adding a row does not make Run accept a command, which also needs the
// known list and a branch in Run.
constexpr HelpLine kHelp[] = {
    {"help", "this text"},
    {"list", "the devices with their ids, connections and state"},
    {"plug MODEL [NAME]", "plug in a new device (keyboard, mouse, receiver, mousepad, headset)"},
    {"unplug DEVICE", "unplug a device (it keeps its memory)"},
    {"replug DEVICE", "plug it in again under the same name"},
    {"press DEVICE SLOT", "key SLOT goes down and up (usages 0x0500+SLOT, 0x0600+SLOT)"},
    {"down DEVICE SLOT | up DEVICE SLOT", "only one half of a key press"},
    {"profile DEVICE N", "switch the onboard profile on the device (usage 0x0401)"},
    {"notify DEVICE USAGE", "send any notification usage, e.g. 0x0402"},
    {"battery DEVICE PERCENT [STATE]", "power status; STATE 0 on battery, 1 charging, 2 cable"},
    {"phone DEVICE N", "mouse pad: phone on the charger, 1 iPhone, 2 Samsung, 3 other, 0 none"},
    {"link DEVICE up|down", "receiver: the mouse comes into or goes out of reach"},
    {"fault DEVICE silent|otherid|clear", "stop answering, answer another command first, behave again"},
    {"fault DEVICE otheraddr|twice", "answer another address of the command first, answer twice"},
    {"fault DEVICE delay MS", "answer MS milliseconds late"},
    {"fault DEVICE status ff|fe [CMD [N]]", "error status (only command CMD, only its N-th frame)"},
    {"fault DEVICE drop N", "lose every N-th reply"},
    {"fault DEVICE unplug N", "vanish when the N-th frame arrives"},
    {"interval DEVICE MS", "the simulated USB interval (default 1)"},
    {"macros DEVICE", "what the device holds in its macro area"},
    {"trace DEVICE on|off", "print every report the device receives (<) and sends (>)"},
    {"guns DEVICE", "mouse: the shooting image it holds, gun by gun (events, aim after the gun)"},
    {"quit", "unplug everything and leave"},
};

// Parses with base 0, so "12", "0xC" and "014" (octal) all give 12. Trailing text such as "12ms",
// empty text, a leading '-' (which strtoul would wrap to a huge value) and anything above
// `highest` give nothing. Example: Number("0x1F4", 600000) gives 500.
std::optional<unsigned long> Number(const std::string& text, unsigned long highest) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  if (end == nullptr || *end != '\0' || text[0] == '-' || value > highest) return std::nullopt;
  return value;
}

// Always base 16, so "ff" and "0xff" both give 255, while "100" gives 256 and is refused.
std::optional<unsigned long> HexByte(const std::string& text) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 16);
  if (text.empty() || *end != '\0' || value > 0xFF) return std::nullopt;
  return value;
}

// Keeps the low 16 bits and pads to four digits, so 0x12 prints as "0012".
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
  return text;
}

// Indexed by PowerStatus::supply; PrintList prints any other value as "state N".
constexpr std::string_view kSupplyNames[] = {"on battery", "charging", "cable"};

// The report in hex, trailing zeros after the frame header left out.
std::string TraceLine(const std::string& name, const LoggedReport& report) {
  // "<" marks a report from the host, ">" one the device sent.
  std::string line = name + (report.direction == LoggedReport::Direction::kFromHost ? " < " : " > ");
  std::size_t shown = report.bytes.size();
  while (shown > 8 && report.bytes[shown - 1] == 0) --shown;
  // Room for two hex digits and the terminator.
  char digits[4];
  for (std::size_t i = 0; i < shown; ++i) {
    std::snprintf(digits, sizeof digits, "%02x", report.bytes[i]);
    line += (i ? " " : "") + std::string(digits);
  }
  if (shown < report.bytes.size()) line += " ...";
  return line;
}

}  // namespace

// Trace listeners capture this and lock outputMutex_, so each is removed before the object goes; a
// device thread calling one afterwards would use a destroyed mutex.
ConsoleCommands::~ConsoleCommands() {
  for (SimulatedDevice* device : simulator_.Devices()) device->Log().SetListener({});
}

void ConsoleCommands::Trace(SimulatedDevice& device, const Args& args, std::ostream& out,
                            std::ostream& traceOut) {
  // A missing or other word leaves the listener as it was.
  if (args.empty() || (args[0] != "on" && args[0] != "off")) {
    out << "trace: on or off\n";
    return;
  }
  if (args[0] == "off") {
    device.Log().SetListener({});
  } else {
    // Replaces any earlier listener. The name is copied into the lambda, while traceOut is held by
    // reference and must outlive the trace. The lock is the one Execute takes, so a report line
    // never lands inside a command's output.
    device.Log().SetListener([this, name = device.Name(), &traceOut](const LoggedReport& report) {
      std::lock_guard lock(outputMutex_);
      traceOut << TraceLine(name, report) << std::endl;
    });
  }
  out << device.Name() << ": trace " << args[0] << "\n";
}

// Usages shorter than 38 characters are padded to that column; longer ones get no gap.
void ConsoleCommands::PrintHelp(std::ostream& out) {
  out << "Commands (DEVICE may be left out while only one device is plugged):\n";
  for (const HelpLine& line : kHelp) {
    out << "  " << line.usage;
    for (std::size_t pad = line.usage.size(); pad < 38; ++pad) out << ' ';
    out << line.text << "\n";
  }
}

void ConsoleCommands::PrintList(std::ostream& out) {
  // Taken once; each device then gets exactly one line.
  const auto devices = simulator_.Devices();
  if (devices.empty()) {
    out << "no devices\n";
    return;
  }
  for (SimulatedDevice* device : devices) {
    const auto& d = device->Description();
    const PowerStatus power = device->State().Power();
    out << device->Name() << ": " << device->Model().name << " " << Hex4(d.vendorId) << ":"
        << Hex4(d.productId) << " interface " << int(d.interfaceNumber) << ", "
        << (device->IsPlugged() ? "plugged in" : "unplugged") << ", " << device->ConnectionCount()
        << " connection(s), profile " << int(device->State().CurrentProfile()) << ", battery "
        << int(power.battery) << "% "
        << (power.supply < std::size(kSupplyNames) ? kSupplyNames[power.supply]
                                                   : "state " + std::to_string(power.supply));
    // Only wireless models show a link state.
    if (device->Model().wireless) out << ", link " << (device->State().LinkUp() ? "up" : "down");
    out << "\n";
  }
}

// The front word is consumed only when it names a device; otherwise args stay whole, so with one
// device "press 5" reads 5 as the slot. A matching name wins even when only one device exists.
// With no match and zero or several devices, it prints why and returns nullptr.
SimulatedDevice* ConsoleCommands::TakeDevice(Args& args, std::ostream& out) {
  if (!args.empty()) {
    if (SimulatedDevice* device = simulator_.Find(args.front())) {
      args.erase(args.begin());
      return device;
    }
  }
  const auto devices = simulator_.Devices();
  if (devices.size() == 1) return devices.front();
  out << (devices.empty() ? "no devices\n" : "name the device (see \"list\")\n");
  return nullptr;
}

// The current settings are read, changed and written back, so kinds add up: "fault silent" then
// "fault delay 50" keeps both. Only "clear" resets everything.
void ConsoleCommands::Fault(SimulatedDevice& device, const Args& args, std::ostream& out) {
  if (args.empty()) {
    out << "fault: say which (silent, delay, otherid, otheraddr, twice, status, drop, unplug, clear)\n";
    return;
  }
  FaultSettings faults = device.Faults();
  const std::string& kind = args[0];
  // Gives nothing for a missing or unreadable argument, so "delay" without MS falls through to the
  // error branch instead of setting anything.
  const auto argument = [&](std::size_t i, unsigned long highest) -> std::optional<unsigned long> {
    return i < args.size() ? Number(args[i], highest) : std::nullopt;
  };
  if (kind == "clear") {
    faults = {};
  } else if (kind == "silent") {
    faults.silent = true;
  } else if (kind == "otherid") {
    faults.otherIdFirst = true;
  } else if (kind == "otheraddr") {
    faults.otherAddressFirst = true;
  } else if (kind == "twice") {
    faults.duplicateReplies = true;
  } else if (kind == "delay" && argument(1, 600000)) {
    faults.replyDelay = std::chrono::milliseconds(*argument(1, 600000));
  } else if (kind == "drop" && argument(1, 1000000)) {
    faults.dropEvery = static_cast<unsigned>(*argument(1, 1000000));
  } else if (kind == "unplug" && argument(1, 1000000)) {
    faults.unplugAfterFrames = static_cast<unsigned>(*argument(1, 1000000));
  } else if (kind == "status" && args.size() >= 2 && HexByte(args[1])) {
    faults.statusError = static_cast<std::uint8_t>(*HexByte(args[1]));
    faults.statusErrorCommand = 0;
    faults.statusErrorFrame = 0;
    if (args.size() >= 3) {
      const auto command = Number(args[2], 0xFF);
      // Returning here skips SetFaults, so the device keeps its earlier settings, including its
      // earlier status byte.
      if (!command) {
        out << "fault status: CMD is a command id such as 6 or 0xAA\n";
        return;
      }
      faults.statusErrorCommand = static_cast<std::uint8_t>(*command);
    }
    if (args.size() >= 4) {
      const auto frame = Number(args[3], 1000000);
      if (!frame) {
        out << "fault status: N is a frame count\n";
        return;
      }
      faults.statusErrorFrame = static_cast<unsigned>(*frame);
    }
  } else {
    // Echoes the arguments as typed, kind included.
    out << "fault: cannot read \"";
    for (std::size_t i = 0; i < args.size(); ++i) out << (i ? " " : "") << args[i];
    out << "\" (see \"help\")\n";
    return;
  }
  device.SetFaults(faults);
  out << device.Name() << ": faults set\n";
}

// Reads the image that writes of kWriteShootData leave in MemoryArea::kShoot.
void ConsoleCommands::PrintGuns(SimulatedDevice& device, std::ostream& out) {
  if (device.Model().shootAreaSize == 0) {
    out << device.Name() << ": this model keeps no shooting data\n";
    return;
  }
  const Firmware& state = device.State();
  const std::size_t area = device.Model().shootAreaSize;
  // Little-endian 16-bit read; any read that would pass the area's end gives 0, so a cut-off image
  // prints as zeros instead of reading beyond the area.
  const auto u16 = [&](std::size_t at) -> unsigned {
    if (at + 2 > area) return 0;
    const auto b = state.Read(MemoryArea::kShoot, at, 2);
    return b[0] | (b[1] << 8);
  };
  // The image must start with the marker 0x55AA in bytes 0-1; without it nothing more is read.
  if (u16(0) != 0x55AA) {
    out << device.Name() << ": no shooting image\n";
    return;
  }
  // Bytes 2-3 hold the image size and bytes 4-5 the gun count.
  const unsigned count = u16(4);
  out << device.Name() << ": shooting image of " << u16(2) << " bytes, " << count << " guns\n";
  // The gun table starts at byte 16, two bytes per gun, each holding the offset of that gun's
  // record; gun 2's entry is bytes 20-21. The loop also ends where the table would run past the
  // area.
  for (unsigned gun = 0; gun < count && 16 + 2 * gun + 2 <= area; ++gun) {
    const unsigned at = u16(16 + 2 * gun);
    // A gun record starts with its event count; the events follow from offset at+4, four bytes
    // each.
    const unsigned events = u16(at);
    // The aim after the gun: movements of type 4 (across) and 5 (down),
    // bit 7 of the type for left or up.
    long x = 0, y = 0;
    // Ends at the area's end even when the count promises more events.
    for (unsigned e = 0; e < events && at + 4 + 4 * e + 4 <= area; ++e) {
      const auto event = state.Read(MemoryArea::kShoot, at + 4 + 4 * e, 4);
      const int type = event[2] & 0x7F;
      // Example: byte 2 = 0x84 and byte 3 = 10 gives type 4, so x goes down by 10; 0x05 with 3
      // adds 3 to y.
      const long distance = (event[2] & 0x80) ? -long{event[3]} : long{event[3]};
      if (type == 4) x += distance;
      if (type == 5) y += distance;
    }
    out << "  gun " << gun << ": " << events << " events at " << at << ", aim " << x << " across, " << y
        << " down\n";
  }
}

bool ConsoleCommands::Execute(std::string_view line, std::ostream& out) {
  // Written out whole at the end: a trace may print meanwhile, and the lock
  // must not be held while a device is unplugged (its thread may be tracing).
  std::ostringstream text;
  // The buffer is Run's output while the caller's stream is its trace stream, so trace lines go
  // straight out under the mutex while the command's own text waits.
  const bool keepRunning = Run(line, text, out);
  std::lock_guard lock(outputMutex_);
  out << text.str() << std::flush;
  return keepRunning;
}

bool ConsoleCommands::Run(std::string_view line, std::ostream& out, std::ostream& traceOut) {
  // Splits on whitespace only, so a device name cannot contain a space.
  std::istringstream words{std::string(line)};
  Args args;
  for (std::string word; words >> word;) args.push_back(word);
  // '#' counts only as the first character of the first word; later on a line it is an ordinary
  // word.
  if (args.empty() || args[0][0] == '#') return true;
  const std::string command = args[0];
  args.erase(args.begin());

  // The only path that returns false.
  if (command == "quit" || command == "exit") {
    simulator_.UnplugAll();
    out << "unplugged everything\n";
    return false;
  }
  if (command == "help" || command == "?") {
    PrintHelp(out);
    return true;
  }
  if (command == "list") {
    PrintList(out);
    return true;
  }
  // Handled before TakeDevice because it makes the device. The options are copied from defaults_,
  // so NAME applies to this device alone; a failure prints the simulator's message.
  if (command == "plug") {
    if (args.empty() || args.size() > 2) {
      out << "plug: MODEL [NAME]\n";
      return true;
    }
    DeviceOptions options = defaults_;
    if (args.size() == 2) options.name = args[1];
    SimResult result;
    if (SimulatedDevice* device = simulator_.Plug(args[0], options, &result)) {
      out << device->Name() << ": plugged in at " << device->SocketPath() << "\n";
    } else {
      out << "plug: " << result.message << "\n";
    }
    return true;
  }

  // Every command here needs a device. A name listed here without a branch below would pick a
  // device and then do nothing.
  const bool known = command == "unplug" || command == "replug" || command == "press" || command == "down" ||
                     command == "up" || command == "profile" || command == "notify" || command == "battery" ||
                     command == "phone" || command == "link" || command == "fault" || command == "interval" ||
                     command == "trace" || command == "macros" || command == "guns";
  if (!known) {
    out << "unknown command \"" << command << "\" (see \"help\")\n";
    return true;
  }
  SimulatedDevice* device = TakeDevice(args, out);
  if (device == nullptr) return true;
  const std::string& name = device->Name();
  // Parses the first argument left after TakeDevice removed any device name.
  const auto first = [&](unsigned long highest) -> std::optional<unsigned long> {
    return args.empty() ? std::nullopt : Number(args[0], highest);
  };

  if (command == "unplug") {
    device->Unplug();
    out << name << ": unplugged\n";
  } else if (command == "replug") {
    // Goes through the simulator by name, which reports why a replug failed.
    const SimResult result = simulator_.Replug(name);
    out << name << (result ? ": plugged in again\n" : ": " + result.message + "\n");
  } else if (command == "press" || command == "down" || command == "up") {
    const auto slot = first(0xFF);
    if (!slot) {
      out << command << ": SLOT is a key slot number 0-255\n";
    } else if (!device->HasNotifications()) {
      out << name << ": this model sends no key events\n";
    } else {
      const auto s = static_cast<std::uint8_t>(*slot);
      // "press" sends both halves; "down" and "up" send one each.
      const bool sent = command == "press"  ? device->PressKey(s)
                        : command == "down" ? device->SendKeyDown(s)
                                            : device->SendKeyUp(s);
      out << name << (sent ? ": key event sent\n" : ": not plugged in\n");
    }
  } else if (command == "profile") {
    const auto profile = first(0xFF);
    // The number must be below the model's profile count. The profile is reported even when the
    // host could not be told.
    if (!profile || *profile >= device->Model().profileCount) {
      out << "profile: N is 0-" << device->Model().profileCount - 1 << "\n";
    } else {
      const bool sent = device->SwitchProfile(static_cast<std::uint8_t>(*profile));
      out << name << ": profile " << *profile << (sent ? "\n" : " (the host was not told: not plugged in)\n");
    }
  } else if (command == "notify") {
    const auto usage = first(0xFFFF);
    if (!usage) {
      out << "notify: USAGE is a number such as 0x0401\n";
    } else {
      out << name
          << (device->SendNotification(static_cast<std::uint16_t>(*usage)) ? ": sent\n" : ": not sent\n");
    }
  } else if (command == "battery") {
    const auto percent = first(100);
    // STATE defaults to 0 (on battery) when left out and accepts up to 255, though only 0-2 have
    // names; PrintList shows the rest as "state N".
    const auto state = args.size() >= 2 ? Number(args[1], 0xFF) : std::optional<unsigned long>(0);
    if (!percent || !state) {
      out << "battery: PERCENT 0-100 [STATE 0-2]\n";
    } else {
      // Read, change, write back keeps the phone field; SetPower also rewrites the power record
      // bytes the host reads.
      PowerStatus power = device->State().Power();
      power.battery = static_cast<std::uint8_t>(*percent);
      power.supply = static_cast<std::uint8_t>(*state);
      device->State().SetPower(power);
      out << name << ": battery " << *percent << "%\n";
    }
  } else if (command == "phone") {
    // Accepts any byte, not only the 0-3 the message names.
    const auto phone = first(0xFF);
    if (!phone) {
      out << "phone: N is 0-3\n";
    } else {
      PowerStatus power = device->State().Power();
      power.phone = static_cast<std::uint8_t>(*phone);
      device->State().SetPower(power);
      out << name << ": phone type " << *phone << "\n";
    }
  } else if (command == "link") {
    // Tested first, so a wired device gets this answer whatever its arguments.
    if (!device->Model().wireless) {
      out << name << ": a wired device has no link to lose\n";
    } else if (args.empty() || (args[0] != "up" && args[0] != "down")) {
      out << "link: up or down\n";
    } else {
      // While the link is down the firmware refuses every command except QueryLink.
      device->State().SetLinkUp(args[0] == "up");
      out << name << ": link " << args[0] << "\n";
    }
  } else if (command == "interval") {
    // 0 ms is accepted.
    const auto ms = first(10000);
    if (!ms) {
      out << "interval: MS 0-10000\n";
    } else {
      device->SetUsbInterval(std::chrono::milliseconds(*ms));
      out << name << ": USB interval " << *ms << " ms\n";
    }
  } else if (command == "fault") {
    Fault(*device, args, out);
  } else if (command == "macros") {
    out << name << ": ";
    // Contents copies the whole macro area under the firmware's lock; decoding and printing work
    // on that copy.
    MacroArea::Print(MacroArea::Decode(device->State().Contents(MemoryArea::kMacro)), out);
  } else if (command == "trace") {
    Trace(*device, args, out, traceOut);
  } else if (command == "guns") {
    PrintGuns(*device, out);
  }
  // Every handled command keeps the console running, even after bad arguments.
  return true;
}

}  // namespace ostrel::devsim
