/*
 * Implements the ostrelctl command. Run sorts the arguments into flags and words, prints help or
 * the version, and dispatches on the first word either to a verb handler or, for a model name, to
 * Device and then to a group handler. Each handler checks its word count, builds a JSON argument
 * array for one method of the running program, and calls it through a ControlClient that Call
 * creates on first use and keeps in the Invocation. Reading verbs print a text table or, with
 * --json, one JSON document. Every path returns one of CtlCommand's exit statuses, and only
 * autostart works without the program.
 */
#include "ctl/CtlCommand.h"

#include <json/json.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>

#include "ctl/ControlClient.h"
#include "platform/os/KnownFolders.h"
#include "shell/AutostartEntry.h"

namespace ostrel {
namespace {

// A first word found here is routed to Device instead of being treated as a verb.
constexpr const char* kModels[] = {"keyboard", "mouse", "mousepad", "headset"};

// `level` is "" for the top help, "MODEL" for any model word, and otherwise a verb or a group
// name.
struct HelpEntry {
  const char* level;
  const char* text;
};

// HelpText searches this table for an exact level. A level with no entry gives empty text, and Run
// relies on that to find how deep a help request reaches.
constexpr HelpEntry kHelp[] = {
    {"",
     "Usage: ostrelctl [--json] VERB ...\n"
     "       ostrelctl MODEL GROUP ...\n"
     "Drives the running Ostrel program: what a verb changes, the window shows,\n"
     "the device gets and the profile keeps.\n"
     "\n"
     "Verbs:\n"
     "  list                      the devices, connected or not\n"
     "  monitor                   prints devices arriving and leaving and profile\n"
     "                            changes as they happen\n"
     "  show | hide | quit        the window\n"
     "  autostart [on|off]        starting with the session (works without Ostrel running)\n"
     "  update check              asks the update service as the settings window does\n"
     "\n"
     "MODEL is keyboard, mouse, mousepad or headset; its groups:\n"
     "  profile                   list, switch, add, copy, rename, delete, import,\n"
     "                            export, reset\n"
     "  dpi                       the mouse's DPI stages\n"
     "  rate                      the polling rate\n"
     "  lighting                  effect, colour, brightness, speed ... per zone\n"
     "  key                       key assignments: list, set, default\n"
     "  macro                     macros: list, import, export, delete, download\n"
     "  shooting                  the mouse's guns: list, import, export, reset, download\n"
     "  sound                     the headset's equaliser, microphone, monitor and voice\n"
     "\n"
     "Options:\n"
     "  --json      reading verbs print one JSON document (monitor: one per event)\n"
     "  --help      help on any level: ostrelctl mouse profile --help\n"
     "  --version   the version\n"
     "\n"
     "Exit status: 0 done, 1 refused (the reason on standard error), 2 wrong usage,\n"
     "3 Ostrel is not running.\n"},
    {"list",
     "Usage: ostrelctl list [--json]\n"
     "Lists every device model: whether it is connected, its firmware, its\n"
     "battery level (read from the device; - when it tells none) and its active\n"
     "profile.\n"},
    {"monitor",
     "Usage: ostrelctl monitor [--json]\n"
     "Prints one line per event until Ostrel ends (or Ctrl+C):\n"
     "  added MODEL | removed MODEL | profile MODEL NAME\n"
     "With --json each event is one JSON object on its own line.\n"},
    {"show", "Usage: ostrelctl show\nShows the window and brings it to the front.\n"},
    {"hide", "Usage: ostrelctl hide\nHides the window; Ostrel goes on running.\n"},
    {"quit", "Usage: ostrelctl quit\nEnds Ostrel, as the tray menu's exit does.\n"},
    {"update",
     "Usage: ostrelctl update check [--json]\n"
     "Asks the update service about the program and the connected devices'\n"
     "firmware, as the settings window does; prints each with its installed\n"
     "version and, when a newer one is offered, that one. Refused when the\n"
     "service cannot be reached.\n"},
    {"autostart",
     "Usage: ostrelctl autostart [on|off]\n"
     "Without an argument prints on or off; on writes the session's autostart\n"
     "entry (Ostrel then starts in the background), off removes it.\n"},
    {"MODEL",
     "Usage: ostrelctl MODEL GROUP ...   (MODEL: keyboard, mouse, mousepad, headset)\n"
     "Groups:\n"
     "  profile    the device's profiles (ostrelctl MODEL profile --help)\n"
     "  dpi        the mouse's DPI stages (ostrelctl mouse dpi --help)\n"
     "  rate       the polling rate (ostrelctl MODEL rate --help)\n"
     "  lighting   the lighting zones (ostrelctl MODEL lighting --help)\n"
     "  key        the key assignments (ostrelctl MODEL key --help)\n"
     "  macro      the macros (ostrelctl MODEL macro --help)\n"
     "  shooting   the mouse's guns (ostrelctl mouse shooting --help)\n"
     "  sound      the headset's sound (ostrelctl headset sound --help)\n"},
    {"dpi",
     "Usage: ostrelctl mouse dpi [--json]              the five stages\n"
     "       ostrelctl mouse dpi set STAGE X [Y]        a stage's DPI (Y follows X unless given)\n"
     "       ostrelctl mouse dpi enable STAGE | disable STAGE\n"
     "STAGE is 1 to 5, as the window lists them; X and Y are DPI in the mouse's\n"
     "steps (the program names the range when a value is outside it).\n"},
    {"rate",
     "Usage: ostrelctl MODEL rate [--json]   the polling rate in Hz\n"
     "       ostrelctl MODEL rate HZ         mouse: 125, 250, 500, 1000, 2000; keyboard: 125, 250, 500, 1000\n"},
    {"lighting",
     "Usage: ostrelctl MODEL lighting [--json]   every zone with the effects it offers\n"
     "       ostrelctl MODEL lighting set [--zone main|logo|strip] [--effect N]\n"
     "             [--colour RRGGBB] [--brightness 0-4] [--speed 0-4]\n"
     "             [--direction left|right] [--multicolour on|off]\n"
     "The zone is main unless given (logo and strip are the keyboard's); only the\n"
     "values given change.\n"},
    {"key",
     "Usage: ostrelctl MODEL key list [--json]          every key with its function\n"
     "       ostrelctl MODEL key functions [--json]     the functions a key can be given\n"
     "       ostrelctl MODEL key set KEY FUNCTION       FUNCTION as the window shows it:\n"
     "                                                  \"Middle button\", \"Ctrl+C\", a macro's name, disabled\n"
     "       ostrelctl MODEL key default KEY            the key's own function back\n"
     "KEY is the key's number from key list or its name there.\n"},
    {"macro",
     "Usage: ostrelctl MODEL macro list [--json]        the macros by number and name\n"
     "       ostrelctl MODEL macro import FILE          a .mac file as a new macro (prints its name)\n"
     "       ostrelctl MODEL macro export NAME FILE     the macro's file, unchanged, to FILE\n"
     "       ostrelctl MODEL macro delete NAME          keys playing it get their own function back\n"
     "       ostrelctl MODEL macro download             the macros to the device\n"
     "MODEL is keyboard or mouse.\n"},
    {"shooting",
     "Usage: ostrelctl mouse shooting list [--json]        the four guns\n"
     "       ostrelctl mouse shooting import GUN FILE      a gun's shooting file over the gun\n"
     "       ostrelctl mouse shooting export GUN FILE      the gun's file, unchanged, to FILE\n"
     "       ostrelctl mouse shooting reset GUN            the gun back to its defaults\n"
     "       ostrelctl mouse shooting download             the four guns to the mouse\n"
     "GUN is 1 to 4 or the gun's name as list gives it.\n"},
    {"sound",
     "Usage: ostrelctl headset sound [--json]                 the sound settings\n"
     "       ostrelctl headset sound set [--eq 1-13] [--custom NAME]\n"
     "             [--mic-mute on|off] [--monitor-mute on|off]\n"
     "             [--mic-volume 0-100] [--monitor-volume 0-100]\n"
     "             [--voice on|off] [--voice-effect 1-4]\n"
     "       ostrelctl headset sound band BAND GAIN           equaliser band 1-10\n"
     "       ostrelctl headset sound custom save [NAME]       the bands as a custom\n"
     "                                                        equaliser (without NAME over the selected one)\n"
     "       ostrelctl headset sound custom delete NAME\n"
     "Only the values given change; --eq 13 is the selected custom equaliser.\n"},
    {"profile",
     "Usage: ostrelctl MODEL profile list [--json]\n"
     "       ostrelctl MODEL profile set NAME        make NAME the active profile\n"
     "       ostrelctl MODEL profile add [NAME]      a new profile, made active\n"
     "       ostrelctl MODEL profile copy            a copy of the active profile\n"
     "       ostrelctl MODEL profile rename OLD NEW\n"
     "       ostrelctl MODEL profile delete NAME\n"
     "       ostrelctl MODEL profile import FILE     a profile from a file\n"
     "       ostrelctl MODEL profile export NAME FILE\n"
     "       ostrelctl MODEL profile reset           the active profile back to its defaults\n"
     "add, copy and import print the new profile's name.\n"},
};

// `words` holds the non-option arguments in order, with words[0] the verb or the model. `client`
// stays null until the first Call or Monitor.
struct Invocation {
  std::vector<std::string> words;
  bool json = false;
  std::ostream& out;
  std::ostream& err;
  std::unique_ptr<ControlClient> client;
};

bool IsModel(const std::string& word) {
  for (const char* model : kModels)
    if (word == model) return true;
  return false;
}

// Prints the problem line followed by the help of `level`, and always returns kUsage. A level with
// no entry adds no help text.
int Usage(Invocation& in, const std::string& level, const std::string& problem) {
  in.err << "ostrelctl: " << problem << "\n" << CtlCommand::HelpText(level);
  return CtlCommand::kUsage;
}

// An empty indentation puts the whole document on one line, which monitor uses for each event.
// emitUTF8 writes non-ASCII text as it is instead of as escapes. The flush makes each document
// reach a pipe at once.
void PrintJson(Invocation& in, const Json::Value& value, bool oneLine = false) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = oneLine ? "" : "  ";
  builder["emitUTF8"] = true;
  in.out << Json::writeString(builder, value) << "\n";
  in.out.flush();
}

// Calls the program; on a refusal or without an instance prints why and
// gives the exit status in `status`.
bool Call(Invocation& in, const std::string& member, const std::string& signature, const Json::Value& arguments,
          Json::Value* result, int* status) {
  // The connection is made on the first call and reused by later calls. A failure to connect maps
  // to kNoInstance with the reason.
  if (!in.client) {
    in.client = std::make_unique<ControlClient>();
    std::string why;
    if (!in.client->Connect(&why)) {
      in.err << "ostrelctl: Ostrel is not running (" << why << ")\n";
      *status = CtlCommand::kNoInstance;
      return false;
    }
  }
  ControlClient::Result answer = in.client->Call(member, signature, arguments);
  switch (answer.status) {
    case ControlClient::Status::kDone:
      // With a null `result`, a successful call's value is dropped.
      if (result) *result = answer.value;
      *status = CtlCommand::kDone;
      return true;
    case ControlClient::Status::kRefused:
      in.err << "ostrelctl: " << answer.message << "\n";
      *status = CtlCommand::kRefused;
      return false;
    case ControlClient::Status::kNoInstance:
      // Breaks out to the shared not-running message below; every path sets `status`.
      break;
  }
  in.err << "ostrelctl: Ostrel is not running\n";
  *status = CtlCommand::kNoInstance;
  return false;
}

// Builds the argument array in the order given, which must match the positions of the bus
// signature.
Json::Value Args(std::initializer_list<Json::Value> items) {
  Json::Value array(Json::arrayValue);
  for (const Json::Value& item : items) array.append(item);
  return array;
}

// A relative path is resolved against this command's working directory before it is sent. If
// resolving fails, the word is sent as given.
std::string Absolute(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

// ---- verbs

int List(Invocation& in) {
  // `list` accepts --json but no further words.
  if (in.words.size() != 1) return Usage(in, "list", "list takes no arguments");
  Json::Value devices;
  int status = 0;
  // An empty signature goes with an empty argument array.
  if (!Call(in, "ListDevices", "", Json::Value(Json::arrayValue), &devices, &status)) return status;
  if (in.json) {
    Json::Value document(Json::objectValue);
    document["devices"] = devices;
    PrintJson(in, document);
    return CtlCommand::kDone;
  }
  // std::left stays set on the stream, so every padded column below is left-aligned.
  in.out << std::left << std::setw(10) << "MODEL" << std::setw(14) << "STATE" << std::setw(10) << "FIRMWARE"
         << std::setw(16) << "BATTERY" << "PROFILE\n";
  for (const Json::Value& d : devices) {
    const bool connected = d["connected"].asBool();
    // "57%", "57% charging", or "-" when the device tells no level.
    const int level = d["battery"].isInt() ? d["battery"].asInt() : -1;
    std::string battery = "-";
    // A device that is not connected shows "-" even if it reports a level. For example, battery 57
    // with charging set gives "57% charging".
    if (connected && level >= 0)
      battery = std::to_string(level) + "%" + (d["charging"].asBool() ? " charging" : "");
    in.out << std::setw(10) << d["model"].asString() << std::setw(14) << (connected ? "connected" : "not connected")
           << std::setw(10) << (connected ? d["firmware"].asString() : "-") << std::setw(16) << battery
           << (connected ? d["profile"].asString() : "-") << "\n";
  }
  return CtlCommand::kDone;
}

int Window(Invocation& in, const char* member) {
  // show, hide and quit print nothing, so --json is a usage error for them. Their exit status is
  // whatever the call gave.
  if (in.json) return Usage(in, in.words[0], "--json is for reading verbs");
  if (in.words.size() != 1) return Usage(in, in.words[0], in.words[0] + " takes no arguments");
  int status = 0;
  Call(in, member, "", Json::Value(Json::arrayValue), nullptr, &status);
  return status;
}

int Autostart(Invocation& in) {
  // Works on the autostart entry directly, without the bus. One word reads the state and two words
  // change it.
  if (in.words.size() > 2) return Usage(in, "autostart", "autostart takes on or off");
  std::string error;
  if (in.words.size() == 1) {
    if (in.json) {
      Json::Value document(Json::objectValue);
      // The JSON form also gives the entry's path.
      document["autostart"] = AutostartEntry::IsEnabled();
      document["path"] = AutostartEntry::Path();
      PrintJson(in, document);
    } else {
      in.out << (AutostartEntry::IsEnabled() ? "on" : "off") << "\n";
    }
    return CtlCommand::kDone;
  }
  // --json is allowed only when reading the state, not with on or off.
  if (in.json) return Usage(in, "autostart", "--json is for reading verbs");
  if (in.words[1] == "on") {
    // The program beside this command, by its real path.
    if (!AutostartEntry::Enable(ProgramFolder() + "ostrel", &error)) {
      in.err << "ostrelctl: " << AutostartEntry::Path() << " could not be written: " << error << "\n";
      // A failure to write the entry is a refusal, reported with the entry's path and the reason.
      return CtlCommand::kRefused;
    }
    return CtlCommand::kDone;
  }
  if (in.words[1] == "off") {
    if (!AutostartEntry::Disable(&error)) {
      in.err << "ostrelctl: " << AutostartEntry::Path() << " could not be removed: " << error << "\n";
      return CtlCommand::kRefused;
    }
    return CtlCommand::kDone;
  }
  return Usage(in, "autostart", "autostart takes on or off, not \"" + in.words[1] + "\"");
}

int Update(Invocation& in) {
  // Only the exact words "update check" are accepted.
  if (in.words.size() != 2 || in.words[1] != "check") return Usage(in, "update", "update takes check");
  Json::Value result;
  int status = 0;
  if (!Call(in, "CheckUpdates", "", Json::Value(Json::arrayValue), &result, &status)) return status;
  if (in.json) {
    Json::Value document(Json::objectValue);
    document["updates"] = result;
    PrintJson(in, document);
    return status;
  }
  for (const Json::Value& u : result) {
    in.out << std::left << std::setw(16) << u["name"].asString() << std::setw(12) << u["installed"].asString();
    const std::string state = u["status"].asString();
    // "offered" prints the offered version and "current" prints up to date. Any other status
    // prints "no answer".
    if (state == "offered") {
      in.out << "update available: " << u["offered"].asString();
    } else if (state == "current") {
      in.out << "up to date";
    } else {
      in.out << "no answer";
    }
    in.out << "\n";
  }
  return status;
}

int Monitor(Invocation& in) {
  if (in.words.size() != 1) return Usage(in, "monitor", "monitor takes no arguments");
  // Monitor makes its own client instead of going through Call, so it can check for the program
  // before entering the loop.
  in.client = std::make_unique<ControlClient>();
  std::string why;
  if (!in.client->Connect(&why)) {
    in.err << "ostrelctl: Ostrel is not running (" << why << ")\n";
    return CtlCommand::kNoInstance;
  }
  // Without this check, ControlClient::Monitor would find no owner and return true, and the
  // command would exit 0 instead of 3.
  if (!in.client->InstanceRunning()) {
    in.err << "ostrelctl: Ostrel is not running\n";
    return CtlCommand::kNoInstance;
  }
  const bool ended = in.client->Monitor([&](const std::string& member, const Json::Value& arguments) {
    // A missing or non-text first argument gives an empty model.
    const std::string model = arguments[0].isString() ? arguments[0].asString() : std::string();
    Json::Value event(Json::objectValue);
    std::string line;
    if (member == "DeviceAdded") {
      event["event"] = "added";
      line = "added " + model;
    } else if (member == "DeviceRemoved") {
      event["event"] = "removed";
      line = "removed " + model;
    } else if (member == "ActiveProfileChanged") {
      const std::string profile = arguments[1].isString() ? arguments[1].asString() : std::string();
      event["event"] = "profile";
      event["profile"] = profile;
      line = "profile " + model + " " + profile;
    } else {
      // Signals other than these three are ignored.
      return;
    }
    event["model"] = model;
    if (in.json) {
      PrintJson(in, event, true);
    } else {
      // std::endl flushes, so each event shows up as soon as it arrives.
      in.out << line << std::endl;
    }
  });
  if (!ended) {
    // The loop ended because the bus failed, not because the program ended, and that counts as a
    // refusal.
    in.err << "ostrelctl: the session bus went away\n";
    return CtlCommand::kRefused;
  }
  return CtlCommand::kDone;
}

int Profile(Invocation& in) {
  const std::string& model = in.words[0];
  // Words are the model, "profile", the operation and then its arguments, so at least three words
  // are needed.
  if (in.words.size() < 3) return Usage(in, "profile", "which profile operation?");
  const std::string& op = in.words[2];
  // The number of words after the operation; "mouse profile rename Old New" gives 2.
  const std::size_t extra = in.words.size() - 3;
  Json::Value result;
  int status = 0;
  const auto needs = [&](std::size_t n) { return extra == n; };
  // Only `list` reads, so --json with any other operation is a usage error, checked before the
  // operation is.
  if (in.json && op != "list") return Usage(in, "profile", "--json is for reading verbs");
  if (op == "list" && needs(0)) {
    if (!Call(in, "ListProfiles", "s", Args({model}), &result, &status)) return status;
    if (in.json) {
      Json::Value document(Json::objectValue);
      document["model"] = model;
      document["profiles"] = result;
      PrintJson(in, document);
    } else {
      // "* " marks the active profile.
      for (const Json::Value& p : result) in.out << (p["active"].asBool() ? "* " : "  ") << p["name"].asString() << "\n";
    }
    return status;
  }
  // add, copy and import answer with the new profile's name, which is printed after a successful
  // call.
  const bool printsName = op == "add" || op == "copy" || op == "import";
  bool called = false;
  if (op == "set" && needs(1)) {
    called = Call(in, "SwitchProfile", "ss", Args({model, in.words[3]}), &result, &status);
  } else if (op == "add" && (needs(0) || needs(1))) {
    // add without a name sends an empty string.
    called = Call(in, "AddProfile", "ss", Args({model, extra ? in.words[3] : std::string()}), &result, &status);
  } else if (op == "copy" && needs(0)) {
    called = Call(in, "CopyProfile", "s", Args({model}), &result, &status);
  } else if (op == "rename" && needs(2)) {
    called = Call(in, "RenameProfile", "sss", Args({model, in.words[3], in.words[4]}), &result, &status);
  } else if (op == "delete" && needs(1)) {
    called = Call(in, "DeleteProfile", "ss", Args({model, in.words[3]}), &result, &status);
  } else if (op == "import" && needs(1)) {
    // The file path is made absolute before it is sent, as is the export path below.
    called = Call(in, "ImportProfile", "ss", Args({model, Absolute(in.words[3])}), &result, &status);
  } else if (op == "export" && needs(2)) {
    called = Call(in, "ExportProfile", "sss", Args({model, in.words[3], Absolute(in.words[4])}), &result, &status);
  } else if (op == "reset" && needs(0)) {
    called = Call(in, "ResetProfile", "s", Args({model}), &result, &status);
  } else {
    // An unknown operation and a known one with the wrong number of words both end here.
    return Usage(in, "profile", "wrong profile operation: " + op);
  }
  // `called` is false after a refusal or without an instance, so nothing is printed then.
  if (called && printsName) in.out << result.asString() << "\n";
  return status;
}

// A whole non-negative decimal number, or -1.
long long Number(const std::string& word) {
  // Only digits, and at most nine of them, so stoll cannot throw and the value fits an int. For
  // example, "0012" gives 12, while "", "-5", "1e3" and "1234567890" all give -1.
  if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoll(word);
}

int Dpi(Invocation& in) {
  const std::string& model = in.words[0];
  Json::Value result;
  int status = 0;
  // Exactly "MODEL dpi" reads the stages.
  if (in.words.size() == 2) {
    if (!Call(in, "GetDpi", "s", Args({model}), &result, &status)) return status;
    if (in.json) {
      Json::Value document(Json::objectValue);
      document["model"] = model;
      document["stages"] = result;
      PrintJson(in, document);
      return status;
    }
    in.out << std::left << std::setw(7) << "STAGE" << std::setw(8) << "X" << std::setw(8) << "Y" << std::setw(9)
           << "ENABLED" << "ACTIVE\n";
    for (const Json::Value& s : result)
      in.out << std::setw(7) << s["stage"].asInt() << std::setw(8) << s["x"].asInt() << std::setw(8)
             << s["y"].asInt() << std::setw(9) << (s["enabled"].asBool() ? "yes" : "no")
             << (s["active"].asBool() ? "*" : "") << "\n";
    return status;
  }
  if (in.json) return Usage(in, "dpi", "--json is for reading verbs");
  const std::string& op = in.words[2];
  // Parsed before the operation is known; it is -1 when the word is absent or not a number.
  const long long stage = in.words.size() > 3 ? Number(in.words[3]) : -1;
  // set takes STAGE X and an optional Y, so five or six words. For example, "mouse dpi set 2 1600"
  // sends stage 2, x 1600, y 0.
  if (op == "set" && (in.words.size() == 5 || in.words.size() == 6)) {
    const long long x = Number(in.words[4]);
    const long long y = in.words.size() == 6 ? Number(in.words[5]) : 0;
    // Only the number format is checked here; ranges are left to the program.
    if (stage < 0 || x < 0 || y < 0) return Usage(in, "dpi", "STAGE, X and Y are whole numbers");
    Call(in, "SetDpiStage", "suuu", Args({model, Json::UInt(stage), Json::UInt(x), Json::UInt(y)}), nullptr,
         &status);
    return status;
  }
  if ((op == "enable" || op == "disable") && in.words.size() == 4) {
    if (stage < 0) return Usage(in, "dpi", "STAGE is a whole number");
    // The bool argument is true for enable and false for disable.
    Call(in, "EnableDpiStage", "sub", Args({model, Json::UInt(stage), op == "enable"}), nullptr, &status);
    return status;
  }
  return Usage(in, "dpi", "wrong dpi operation");
}

int Rate(Invocation& in) {
  const std::string& model = in.words[0];
  Json::Value result;
  int status = 0;
  // Exactly "MODEL rate" reads the rate.
  if (in.words.size() == 2) {
    if (!Call(in, "GetPollingRate", "s", Args({model}), &result, &status)) return status;
    if (in.json) {
      Json::Value document(Json::objectValue);
      document["model"] = model;
      document["rate"] = result;
      PrintJson(in, document);
    } else {
      in.out << result.asUInt() << "\n";
    }
    return status;
  }
  if (in.json) return Usage(in, "rate", "--json is for reading verbs");
  // Setting needs exactly three words; any other count gives -1 and a usage error. The allowed
  // rates are checked by the program.
  const long long hz = in.words.size() == 3 ? Number(in.words[2]) : -1;
  if (hz < 0) return Usage(in, "rate", "the rate is a whole number of Hz");
  Call(in, "SetPollingRate", "su", Args({model, Json::UInt(hz)}), nullptr, &status);
  return status;
}

int Lighting(Invocation& in) {
  const std::string& model = in.words[0];
  Json::Value result;
  int status = 0;
  if (in.words.size() == 2) {
    if (!Call(in, "GetLighting", "s", Args({model}), &result, &status)) return status;
    if (in.json) {
      Json::Value document(Json::objectValue);
      document["model"] = model;
      document["zones"] = result;
      PrintJson(in, document);
      return status;
    }
    for (const Json::Value& z : result) {
      in.out << z["zone"].asString() << ": effect " << z["effect"].asInt() << " (" << z["effect_name"].asString()
             << "), colour " << z["colour"].asString() << ", brightness " << z["brightness"].asInt() << ", speed "
             << z["speed"].asInt() << ", direction " << z["direction"].asString() << ", multicolour "
             << (z["multicolour"].asBool() ? "on" : "off") << "\n  effects:";
      for (const Json::Value& e : z["effects"]) in.out << " " << e["effect"].asInt() << "=" << e["name"].asString();
      in.out << "\n";
    }
    return status;
  }
  if (in.json) return Usage(in, "lighting", "--json is for reading verbs");
  // set is the only changing operation.
  if (in.words[2] != "set") return Usage(in, "lighting", "wrong lighting operation: " + in.words[2]);
  std::string zone = "main";
  Json::Value settings(Json::objectValue);
  // Options come in pairs from word 3 on. For example, "keyboard lighting set --zone logo --speed
  // 3" gives zone "logo" and settings {"speed": 3}.
  for (std::size_t i = 3; i < in.words.size(); i += 2) {
    const std::string& option = in.words[i];
    // A final option with no value after it is a usage error.
    if (i + 1 >= in.words.size()) return Usage(in, "lighting", option + " needs a value");
    const std::string& value = in.words[i + 1];
    if (option == "--zone") {
      // The zone is not checked here; it is sent as its own argument.
      zone = value;
    } else if (option == "--effect" || option == "--brightness" || option == "--speed") {
      const long long n = Number(value);
      if (n < 0) return Usage(in, "lighting", option + " takes a whole number");
      // substr(2) drops the leading dashes, so the key is effect, brightness or speed.
      settings[option.substr(2)] = Json::Int(n);
    } else if (option == "--colour" || option == "--color") {
      settings["colour"] = value;
    } else if (option == "--direction") {
      settings["direction"] = value;
    } else if (option == "--multicolour" || option == "--multicolor") {
      if (value != "on" && value != "off") return Usage(in, "lighting", option + " takes on or off");
      settings["multicolour"] = value == "on";
    } else {
      return Usage(in, "lighting", "unknown option " + option);
    }
  }
  // "set" with no options at all is rejected instead of sending an empty dictionary.
  if (settings.empty()) return Usage(in, "lighting", "nothing to set");
  // The dictionary goes as a{sv}: each given setting with its JSON type as the variant.
  Call(in, "SetLighting", "ssa{sv}", Args({model, zone, settings}), nullptr, &status);
  return status;
}

int Key(Invocation& in) {
  const std::string& model = in.words[0];
  if (in.words.size() < 3) return Usage(in, "key", "which key operation?");
  const std::string& op = in.words[2];
  Json::Value result;
  int status = 0;
  // list and functions are the reading operations; each takes no further words.
  if ((op == "list" || op == "functions") && in.words.size() == 3) {
    if (!Call(in, op == "list" ? "ListKeys" : "ListKeyFunctions", "s", Args({model}), &result, &status))
      return status;
    if (in.json) {
      Json::Value document(Json::objectValue);
      document["model"] = model;
      document[op == "list" ? "keys" : "functions"] = result;
      PrintJson(in, document);
    } else if (op == "list") {
      for (const Json::Value& k : result)
        in.out << std::left << std::setw(5) << k["key"].asInt() << std::setw(20) << k["name"].asString()
               << k["function"].asString() << (k["default"].asBool() ? "" : "  (changed)") << "\n";
    } else {
      for (const Json::Value& f : result) in.out << f.asString() << "\n";
    }
    return status;
  }
  // Every operation past this point changes something, so --json is rejected.
  if (in.json) return Usage(in, "key", "--json is for reading verbs");
  if (op == "set" && in.words.size() == 5) {
    Call(in, "SetKey", "sss", Args({model, in.words[3], in.words[4]}), nullptr, &status);
    return status;
  }
  if (op == "default" && in.words.size() == 4) {
    Call(in, "DefaultKey", "ss", Args({model, in.words[3]}), nullptr, &status);
    return status;
  }
  return Usage(in, "key", "wrong key operation: " + op);
}

int Macro(Invocation& in) {
  const std::string& model = in.words[0];
  if (in.words.size() < 3) return Usage(in, "macro", "which macro operation?");
  const std::string& op = in.words[2];
  const std::size_t extra = in.words.size() - 3;
  Json::Value result;
  int status = 0;
  if (op == "list" && extra == 0) {
    if (!Call(in, "ListMacros", "s", Args({model}), &result, &status)) return status;
    if (in.json) {
      Json::Value document(Json::objectValue);
      document["model"] = model;
      document["macros"] = result;
      PrintJson(in, document);
    } else {
      for (const Json::Value& m : result)
        in.out << std::left << std::setw(5) << m["number"].asInt() << m["name"].asString() << "\n";
    }
    return status;
  }
  if (in.json) return Usage(in, "macro", "--json is for reading verbs");
  if (op == "import" && extra == 1) {
    // A successful import prints the new macro's name.
    if (Call(in, "ImportMacro", "ss", Args({model, Absolute(in.words[3])}), &result, &status))
      in.out << result.asString() << "\n";
  } else if (op == "export" && extra == 2) {
    Call(in, "ExportMacro", "sss", Args({model, in.words[3], Absolute(in.words[4])}), nullptr, &status);
  } else if (op == "delete" && extra == 1) {
    Call(in, "DeleteMacro", "ss", Args({model, in.words[3]}), nullptr, &status);
  } else if (op == "download" && extra == 0) {
    Call(in, "DownloadMacros", "s", Args({model}), nullptr, &status);
  } else {
    return Usage(in, "macro", "wrong macro operation: " + op);
  }
  return status;
}

int Shooting(Invocation& in) {
  const std::string& model = in.words[0];
  if (in.words.size() < 3) return Usage(in, "shooting", "which shooting operation?");
  const std::string& op = in.words[2];
  const std::size_t extra = in.words.size() - 3;
  Json::Value result;
  int status = 0;
  // list is the only operation that reads.
  if (op == "list" && extra == 0) {
    if (!Call(in, "ListGuns", "s", Args({model}), &result, &status)) return status;
    if (in.json) {
      Json::Value document(Json::objectValue);
      document["model"] = model;
      document["guns"] = result;
      PrintJson(in, document);
    } else {
      for (const Json::Value& g : result)
        in.out << (g["shown"].asBool() ? "* " : "  ") << g["gun"].asInt() << " " << g["name"].asString() << "\n";
    }
    return status;
  }
  if (in.json) return Usage(in, "shooting", "--json is for reading verbs");
  if (op == "import" && extra == 2) {
    // GUN is sent as the word given, a number or a name; the program resolves it.
    Call(in, "ImportShootData", "sss", Args({model, in.words[3], Absolute(in.words[4])}), nullptr, &status);
  } else if (op == "export" && extra == 2) {
    Call(in, "ExportShootData", "sss", Args({model, in.words[3], Absolute(in.words[4])}), nullptr, &status);
  } else if (op == "reset" && extra == 1) {
    Call(in, "ResetShootData", "ss", Args({model, in.words[3]}), nullptr, &status);
  } else if (op == "download" && extra == 0) {
    Call(in, "DownloadShootData", "s", Args({model}), nullptr, &status);
  } else {
    return Usage(in, "shooting", "wrong shooting operation: " + op);
  }
  return status;
}

// A whole number, negative ones too; false when the word is none.
bool SignedNumber(const std::string& word, int* value) {
  // "-12" becomes Number("12"), which gives -12. "-" and "--3" both fail. On failure `value` is
  // left untouched.
  const bool negative = !word.empty() && word[0] == '-';
  const long long n = Number(negative ? word.substr(1) : word);
  if (n < 0) return false;
  *value = static_cast<int>(negative ? -n : n);
  return true;
}

int Sound(Invocation& in) {
  const std::string& model = in.words[0];
  Json::Value result;
  int status = 0;
  if (in.words.size() == 2) {
    if (!Call(in, "GetSound", "s", Args({model}), &result, &status)) return status;
    if (in.json) {
      Json::Value document(Json::objectValue);
      document["model"] = model;
      document["sound"] = result;
      PrintJson(in, document);
      return status;
    }
    in.out << "equaliser " << result["eq"].asInt();
    // The custom curve's name is printed only when it is not empty.
    if (!result["custom_eq"].asString().empty()) in.out << " (" << result["custom_eq"].asString() << ")";
    in.out << ", bands";
    for (const Json::Value& b : result["bands"]) in.out << " " << b.asInt();
    in.out << "\nmicrophone " << (result["mic_muted"].asBool() ? "muted" : "on") << ", level "
           << result["mic_volume"].asInt() << "\nmonitor " << (result["monitor_muted"].asBool() ? "muted" : "on")
           << ", level " << result["monitor_volume"].asInt() << "\nvoice effect "
           << (result["voice"].asBool() ? "on" : "off") << ", " << result["voice_effect"].asInt() << "\ncustom:";
    for (const Json::Value& c : result["custom_eqs"]) in.out << " \"" << c.asString() << "\"";
    in.out << "\n";
    return status;
  }
  if (in.json) return Usage(in, "sound", "--json is for reading verbs");
  const std::string& op = in.words[2];
  // For example, "headset sound band 3 -4" sends band 3 and gain -4. A single-dash word such as
  // "-4" is kept as a word by Run.
  if (op == "band" && in.words.size() == 5) {
    const long long band = Number(in.words[3]);
    int gain = 0;
    if (band < 0 || !SignedNumber(in.words[4], &gain)) return Usage(in, "sound", "BAND and GAIN are whole numbers");
    Call(in, "SetEqBand", "sui", Args({model, Json::UInt(band), Json::Int(gain)}), nullptr, &status);
    return status;
  }
  if (op == "custom" && in.words.size() >= 4) {
    const std::string& what = in.words[3];
    // save takes an optional name, so four or five words; without one, an empty string is sent.
    if (what == "save" && in.words.size() <= 5) {
      Call(in, "SaveCustomEq", "ss", Args({model, in.words.size() == 5 ? in.words[4] : std::string()}), nullptr,
           &status);
      return status;
    }
    if (what == "delete" && in.words.size() == 5) {
      Call(in, "DeleteCustomEq", "ss", Args({model, in.words[4]}), nullptr, &status);
      return status;
    }
    // Any other word after custom, or a wrong word count, is a usage error.
    return Usage(in, "sound", "custom takes save [NAME] or delete NAME");
  }
  // After band and custom, set is the only operation left.
  if (op != "set") return Usage(in, "sound", "wrong sound operation: " + op);
  // Maps each command-line option to its key in the settings dictionary and to how its value is
  // parsed.
  struct Option {
    const char* option;
    const char* key;
    enum { kNumber, kSwitch, kText } kind;
  };
  static constexpr Option kOptions[] = {
      {"--eq", "eq", Option::kNumber},
      {"--custom", "custom_eq", Option::kText},
      {"--mic-mute", "mic_muted", Option::kSwitch},
      {"--monitor-mute", "monitor_muted", Option::kSwitch},
      {"--mic-volume", "mic_volume", Option::kNumber},
      {"--monitor-volume", "monitor_volume", Option::kNumber},
      {"--voice", "voice", Option::kSwitch},
      {"--voice-effect", "voice_effect", Option::kNumber},
  };
  Json::Value settings(Json::objectValue);
  for (std::size_t i = 3; i < in.words.size(); i += 2) {
    const std::string& given = in.words[i];
    const Option* option = nullptr;
    for (const Option& o : kOptions)
      if (given == o.option) option = &o;
    // An unknown option is reported before a missing value is.
    if (!option) return Usage(in, "sound", "unknown option " + given);
    if (i + 1 >= in.words.size()) return Usage(in, "sound", given + " needs a value");
    const std::string& value = in.words[i + 1];
    if (option->kind == Option::kNumber) {
      const long long n = Number(value);
      if (n < 0) return Usage(in, "sound", given + " takes a whole number");
      // Number options accept only non-negative whole numbers; their ranges are left to the
      // program. For example, "--eq 13 --custom Bass" gives {"eq": 13, "custom_eq": "Bass"}.
      settings[option->key] = Json::Int(n);
    } else if (option->kind == Option::kSwitch) {
      if (value != "on" && value != "off") return Usage(in, "sound", given + " takes on or off");
      settings[option->key] = value == "on";
    } else {
      settings[option->key] = value;
    }
  }
  // set with no options is rejected.
  if (settings.empty()) return Usage(in, "sound", "nothing to set");
  Call(in, "SetSound", "sa{sv}", Args({model, settings}), nullptr, &status);
  return status;
}

int Device(Invocation& in) {
  // A model word alone prints the MODEL help with the problem.
  if (in.words.size() < 2) return Usage(in, "MODEL", "what should the " + in.words[0] + " do?");
  const std::string& group = in.words[1];
  // The group is not checked against the model here; for example, "keyboard dpi" still reaches
  // Dpi.
  if (group == "profile") return Profile(in);
  if (group == "dpi") return Dpi(in);
  if (group == "rate") return Rate(in);
  if (group == "lighting") return Lighting(in);
  if (group == "key") return Key(in);
  if (group == "macro") return Macro(in);
  if (group == "shooting") return Shooting(in);
  if (group == "sound") return Sound(in);
  // An unknown group gets the MODEL help.
  return Usage(in, "MODEL", "unknown group: " + group);
}

}  // namespace

std::string CtlCommand::HelpText(const std::string& level) {
  // Exact match only; an unknown level gives an empty string.
  for (const HelpEntry& entry : kHelp)
    if (level == entry.level) return entry.text;
  return {};
}

int CtlCommand::Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  // The client is null until a handler first needs the program.
  Invocation in{{}, false, out, err, nullptr};
  bool help = false;
  // Flags may stand anywhere among the words, so "--json mouse dpi" and "mouse dpi --json" are the
  // same.
  for (const std::string& a : arguments) {
    if (a == "--json") {
      in.json = true;
    } else if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--version") {
      // The version is printed as soon as --version is reached; an unknown option earlier in the
      // list has already returned a usage error.
      out << "ostrelctl " << OSTREL_VERSION << "\n";
      return kDone;
    } else if (a.rfind("--", 0) == 0 && a.size() > 2) {
      // Options of their own follow "MODEL lighting set".
      if (in.words.size() >= 3 && (in.words[1] == "lighting" || in.words[1] == "sound") && in.words[2] == "set") {
        in.words.push_back(a);
        continue;
      }
      return Usage(in, "", "unknown option " + a);
    } else {
      in.words.push_back(a);
    }
  }
  if (help) {
    // The deepest level the words reach.
    std::string level;
    if (!in.words.empty()) {
      if (IsModel(in.words[0])) {
        level = "MODEL";
        if (in.words.size() > 1 && !HelpText(in.words[1]).empty()) level = in.words[1];
      } else if (!HelpText(in.words[0]).empty()) {
        level = in.words[0];
      }
    }
    out << HelpText(level);
    return kDone;
  }
  // With no words at all, the top help is printed along with the problem.
  if (in.words.empty()) return Usage(in, "", "no verb given");
  const std::string& verb = in.words[0];
  if (verb == "list") return List(in);
  if (verb == "monitor") return Monitor(in);
  if (verb == "show") return Window(in, "Show");
  if (verb == "hide") return Window(in, "Hide");
  if (verb == "quit") return Window(in, "Quit");
  if (verb == "autostart") return Autostart(in);
  if (verb == "update") return Update(in);
  // A model word hands the rest of the command line to Device.
  if (IsModel(verb)) return Device(in);
  return Usage(in, "", "unknown verb: " + verb);
}

}  // namespace ostrel
