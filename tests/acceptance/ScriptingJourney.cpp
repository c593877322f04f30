// A user scripts the running program: `ostrelctl` and `busctl` against the
// real program on its session bus, the simulator as the hardware. Every
// change is checked where it lands: what the page shows, what the mouse
// holds and what the profile files say; refusals change none of them.

#include <fcntl.h>
#include <json/json.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "devsim/MacroArea.h"
#include "harness/Journey.h"
#include "support/LocalUpdateService.h"
#include "support/TestEnvironment.h"

// The process's own environment, handed unchanged to every command RunCommand spawns, so
// ostrelctl, busctl and gdbus run with the same variables as the test itself.
extern char** environ;

namespace ostrel::acceptance {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The result of one command run; status stays -1 when the pipes cannot be made or the spawn fails,
// so callers can tell "never ran" apart from any real exit code.
struct CommandRun {
  // The exit code for a normal exit, or 128 plus the signal number for a signalled child; a child
  // killed with SIGKILL (9) reads as 137.
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a command to its end with its standard output and error apart.
CommandRun RunCommand(const std::vector<std::string>& argv) {
  // Returned as it stands on any setup failure, which leaves status at -1 and both texts empty.
  CommandRun run;
  int outPipe[2], errPipe[2];
  // Both pipes are close-on-exec so the child keeps only the two ends duplicated onto its
  // descriptors 1 and 2, because dup2 clears that flag on the new descriptor.
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  // Standard input comes from /dev/null, so a command that waits for input sees end of file at
  // once rather than blocking until the deadline.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  // posix_spawnp takes a non-const argument array but does not write to it; the strings stay owned
  // by argv, which outlives the spawn.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // The argument list must end with a null pointer, as exec-family calls require.
  args.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawnp searches PATH for args[0], which lets busctl and gdbus be named bare while
  // ostrelctl is passed as a full path.
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write ends are closed, otherwise read would never return 0 and the loop would run
  // to its 60-second deadline even after the child exits.
  close(outPipe[1]);
  close(errPipe[1]);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  // Counts the pipes not yet at end of file; a failed spawn starts it at 0, so the read loop is
  // skipped entirely.
  int open = spawned == 0 ? 2 : 0;
  // One deadline for the whole run: a command that hangs past 60 seconds is killed below rather
  // than stalling the test for ever.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    // A timeout or an interrupted poll just goes round again to recheck the deadline.
    if (poll(fds, 2, 1000) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP is read as well, because a pipe whose writer has gone may report only the hang-up,
      // and the read that follows returns 0 and closes it.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      // Output is appended in chunks of up to 4096 bytes, so stdout and stderr each keep their own
      // order even though they are drained in turns.
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        // A read of 0 (end of file) or an error retires this pipe: setting the descriptor to -1
        // makes poll skip it from then on.
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // Only pipes still open after the deadline are closed here; those at end of file were closed in
  // the loop.
  for (pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  // With no child there is nothing to wait for, so status stays -1.
  if (spawned != 0) return run;
  int raw = 0;
  // Pipes still open mean the deadline passed: the child is killed first so waitpid cannot block
  // on a command that never ends.
  if (open > 0) kill(pid, SIGKILL);
  waitpid(pid, &raw, 0);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return run;
}

// Parses text as JSON; on failure it adds a non-fatal test failure quoting the parser's errors and
// the text, and still returns the value so the test keeps running and reports later mismatches.
Json::Value ParseJson(const std::string& text) {
  Json::Value value;
  std::istringstream in(text);
  std::string errors;
  if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors))
    ADD_FAILURE() << "not JSON (" << errors << "): " << text;
  return value;
}

// Reads a whole file and parses it through ParseJson, so an unreadable or empty file shows up as a
// "not JSON" failure.
Json::Value ReadJsonFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return ParseJson(text.str());
}

// The file's raw text, used for byte-for-byte before-and-after comparisons where parsing is not
// wanted, such as proving a refusal left a file untouched.
std::string FileText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs ostrelctl against the program that Journey starts and reads the results back from the page,
// the simulated device and the profile files in the app-data folder.
class Scripting : public Journey {
 protected:
  // ostrelctl is expected next to the program's executable, whose path is OSTREL_APP_EXE.
  static std::string CtlPath() { return (fs::path(OSTREL_APP_EXE).parent_path() / "ostrelctl").string(); }

  // Takes the arguments by value because it inserts the executable path at the front; the note
  // logs the short "ostrelctl ..." form, and any stderr is logged too so a failure's reason
  // appears in the run's notes.
  CommandRun Ctl(std::vector<std::string> arguments) {
    std::string line = "ostrelctl";
    for (const std::string& a : arguments) line += " " + a;
    Note(line);
    arguments.insert(arguments.begin(), CtlPath());
    const CommandRun run = RunCommand(arguments);
    if (!run.err.empty()) Note("  stderr: " + run.err);
    return run;
  }
  // Calls that must be refused: each ends with its exit status, says why on
  // standard error and prints nothing.
  struct Refusal {
    // The arguments after ostrelctl, without the executable.
    std::vector<std::string> arguments;
    // 1 for a request the program refuses, 2 for a usage error, in all the tables below.
    int status;
    // A substring that must appear in standard error, not the whole message.
    std::string reason;
  };
  // Each case runs under a trace of its own command line, so a failure names the call; all three
  // checks are non-fatal, so every case in the table runs.
  void ExpectRefused(std::span<const Refusal> cases) {
    for (const Refusal& c : cases) {
      std::string line = "ostrelctl";
      for (const std::string& a : c.arguments) line += " " + a;
      SCOPED_TRACE(line);
      const CommandRun run = Ctl(c.arguments);
      EXPECT_EQ(run.status, c.status);
      EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
      EXPECT_TRUE(run.out.empty()) << run.out;
    }
  }
  // A verb that must work; its standard output.
  std::string CtlOk(const std::vector<std::string>& arguments) {
    // A non-zero status is a non-fatal failure; stdout is returned either way.
    const CommandRun run = Ctl(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  }
  Json::Value CtlJson(std::vector<std::string> arguments) {
    // --json goes before the model and verb, as the first argument.
    arguments.insert(arguments.begin(), "--json");
    return ParseJson(CtlOk(arguments));
  }

  fs::path MouseFolder() { return AppDataFolder() / "mouse"; }
  // The names in the mouse's profile list file, and the one it selects.
  std::vector<std::string> StoredNames() {
    std::vector<std::string> names;
    // ProfileList.ini holds JSON despite its extension; names come back in the file's order, which
    // the tests compare with whole vectors.
    const Json::Value list = ReadJsonFile(MouseFolder() / "ProfileList.ini");
    for (const Json::Value& p : list["profilelist"])
      names.push_back(p["profilename"].asString());
    return names;
  }
  std::string StoredSelection() {
    const Json::Value list = ReadJsonFile(MouseFolder() / "ProfileList.ini");
    // profileselect is an index into profilelist; the name at that index is the selection the file
    // keeps.
    return list["profilelist"][list["profileselect"].asUInt()]["profilename"].asString();
  }
  // The polling index the named profile's file keeps.
  int StoredPolling(const std::string& name) {
    // Finds the profile by name, then reads its own file, named after profileUUID with ".Json";
    // ReportStages.StageActive holds the polling index the tests compare with MousePolling.
    const Json::Value list = ReadJsonFile(MouseFolder() / "ProfileList.ini");
    for (const Json::Value& p : list["profilelist"])
      if (p["profilename"].asString() == name)
        return ReadJsonFile(MouseFolder() / (p["profileUUID"].asString() + ".Json"))["Device"][0]["ReportStages"]
            ["StageActive"]
                .asInt();
    // -1 when no profile has the name, which no polling index equals.
    return -1;
  }
  // Byte 11 of the simulator's onboard record, the polling index (0 to 4).
  int MousePolling() { return Device("mouse").State().Read(devsim::MemoryArea::kMemory, 11, 1).at(0); }
  // The profile ostrelctl reports as active, and the names it lists.
  std::string ActiveProfile() {
    // Asks the program over ostrelctl, so this reflects the running program rather than the files.
    const Json::Value list = CtlJson({"mouse", "profile", "list"});
    for (const Json::Value& p : list["profiles"])
      if (p["active"].asBool()) return p["name"].asString();
    // Empty when no listed profile is marked active.
    return {};
  }
  // What the page's profile panel shows.
  bool PanelShows(const std::string& name) {
    // Waits, because the panel updates after the command returns; an absent edit counts as not yet
    // shown.
    return Eventually([&] {
      auto edit = Control("device_profile_name_edit");
      return edit && edit->text == name;
    });
  }
  bool PageShowsPolling(int index) {
    return Eventually([&] {
      // All five options must agree at once: the wanted one selected and the other four not; a
      // missing option fails this round and Eventually retries.
      for (int i = 0; i < 5; ++i) {
        auto option = Control("polling_rate_option_" + std::to_string(i));
        if (!option || option->selected != (i == index)) return false;
      }
      return true;
    });
  }
};

TEST_F(Scripting, ProfilesOfTheMouseFromTheCommandLine) {
  // A private session bus, so ostrelctl, busctl and gdbus reach only this program.
  Start({.devices = {"mouse"}, .bus = SessionBus::Private});
  Click("system_Op_tab");
  WaitForControl("polling_rate_option_0");

  // The device list: the mouse as the simulator made it, the keyboard absent.
  const Json::Value devices = CtlJson({"list"})["devices"];
  // The list is an array with one entry per known model, connected or not.
  ASSERT_TRUE(devices.isArray());
  bool sawMouse = false, sawKeyboard = false;
  for (const Json::Value& d : devices) {
    if (d["model"] == "mouse") {
      sawMouse = true;
      EXPECT_TRUE(d["connected"].asBool());
      EXPECT_EQ(d["type"].asInt(), 2);
      EXPECT_EQ(d["firmware"].asString(), "1.05");
      EXPECT_EQ(d["profile"].asString(), "profile1");
    }
    // The keyboard is listed though only the mouse is simulated, and must say it is not connected.
    if (d["model"] == "keyboard") {
      sawKeyboard = true;
      EXPECT_FALSE(d["connected"].asBool());
    }
  }
  EXPECT_TRUE(sawMouse && sawKeyboard) << devices.toStyledString();
  const std::string table = CtlOk({"list"});
  EXPECT_NE(table.find("mouse"), std::string::npos) << table;

  // The battery is read from the device each time: a level and whether it
  // charges, as the mouse reports them now; a level above 100 is full.
  const auto mouseEntry = [&] {
    // Lists anew on each call, so each reading follows the SetPower just before it; a missing
    // mouse gives a null value whose fields read as 0 and false.
    const Json::Value list = CtlJson({"list"});
    for (const Json::Value& d : list["devices"])
      if (d["model"] == "mouse") return d;
    return Json::Value();
  };
  // level and supply go into the simulator; battery and charging are what the JSON must say; shown
  // is the text the plain table must hold.
  struct PowerCase {
    std::uint8_t level, supply;
    int battery;
    bool charging;
    const char* shown;
  };
  // 57 on supply 1 reads as 57% charging; 12 on supply 0 as 12% with a space after it, not
  // "charging"; 250 on supply 2 is capped to 100 and not charging.
  for (const PowerCase& c : {PowerCase{57, 1, 57, true, "57% charging"}, PowerCase{12, 0, 12, false, "12% "},
                             PowerCase{250, 2, 100, false, "100% "}}) {
    SCOPED_TRACE(c.shown);
    Device("mouse").State().SetPower({c.level, c.supply, 0});
    const Json::Value entry = mouseEntry();
    EXPECT_EQ(entry["battery"].asInt(), c.battery);
    EXPECT_EQ(entry["charging"].asBool(), c.charging);
    const std::string shown = CtlOk({"list"});
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
  }

  // profile1 polls at 250 Hz, set in the window.
  Click("polling_rate_option_1");
  // profile1 must hold index 1 on the mouse before a profile is added, so the new profile's
  // default index 3 is a visible change.
  ASSERT_TRUE(Eventually([&] { return MousePolling() == 1; }));

  // A new profile by name: active, shown, stored, and the mouse polls as it says.
  EXPECT_EQ(CtlOk({"mouse", "profile", "add", "Aim"}), "Aim\n");
  // ostrelctl prints the new name and a newline; the window follows to the new, active profile.
  EXPECT_TRUE(PanelShows("Aim"));
  // A new profile starts at the defaults, polling index 3.
  EXPECT_TRUE(PageShowsPolling(3));
  EXPECT_TRUE(Eventually([&] { return MousePolling() == 3; }));
  // New profiles are appended after the existing ones in the list file.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"profile1", "Aim"}));
  EXPECT_EQ(StoredSelection(), "Aim");
  EXPECT_EQ(ActiveProfile(), "Aim");

  // Switching back and forth: the page and the mouse follow.
  CtlOk({"mouse", "profile", "set", "profile1"});
  EXPECT_TRUE(PanelShows("profile1"));
  // profile1 brings its index 1 back to the page and the mouse.
  EXPECT_TRUE(PageShowsPolling(1));
  EXPECT_TRUE(Eventually([&] { return MousePolling() == 1; }));
  EXPECT_EQ(StoredSelection(), "profile1");

  // Renaming a profile that is not active leaves the active one as it is.
  CtlOk({"mouse", "profile", "rename", "Aim", "Aim Fast"});
  // The rename keeps the profile's place in the list.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"profile1", "Aim Fast"}));
  EXPECT_EQ(StoredSelection(), "profile1");
  EXPECT_TRUE(PanelShows("profile1"));

  // Export and import: the file is the profile's, the import a new profile
  // named after the file, the active one untouched.
  const fs::path exported = AppDataFolder().parent_path() / "aim-export.json";
  // The file named after the mouse folder's parent, outside the folder the program keeps its
  // profiles in.
  CtlOk({"mouse", "profile", "export", "profile1", exported.string()});
  const Json::Value file = ReadJsonFile(exported);
  EXPECT_EQ(file["profilename"].asString(), "profile1");
  EXPECT_EQ(file["Device"][0]["ReportStages"]["StageActive"].asInt(), 1);
  // The import is named after the file's stem, "aim-export", and prints that name.
  EXPECT_EQ(CtlOk({"mouse", "profile", "import", exported.string()}), "aim-export\n");
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"profile1", "Aim Fast", "aim-export"}));
  // The imported copy keeps profile1's index 1.
  EXPECT_EQ(StoredPolling("aim-export"), 1);
  EXPECT_EQ(ActiveProfile(), "profile1");

  // A copy of the active profile.
  EXPECT_EQ(CtlOk({"mouse", "profile", "copy"}), "profile1 copy\n");
  // A copy is named after the active profile with " copy" appended and keeps its polling.
  EXPECT_EQ(StoredPolling("profile1 copy"), 1);

  // Reset: the active profile back to the defaults, on the page, the mouse, the file.
  CtlOk({"mouse", "profile", "reset"});
  // Reset puts the active profile back to index 3 on the page, the mouse and in its file.
  EXPECT_TRUE(PageShowsPolling(3));
  EXPECT_TRUE(Eventually([&] { return MousePolling() == 3; }));
  EXPECT_TRUE(Eventually([&] { return StoredPolling("profile1") == 3; }));

  // Deleting the active profile makes the one before it active.
  CtlOk({"mouse", "profile", "set", "aim-export"});
  // Waits until aim-export's index 1 reaches the mouse, so the change to 3 after the delete is
  // observable.
  EXPECT_TRUE(Eventually([&] { return MousePolling() == 1; }));
  CtlOk({"mouse", "profile", "delete", "aim-export"});
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"profile1", "Aim Fast", "profile1 copy"}));
  // Deleting aim-export (third in the list) makes "Aim Fast" (second) active; it kept the defaults
  // since it was added as "Aim", so the mouse goes back to 3.
  EXPECT_TRUE(PanelShows("Aim Fast"));
  EXPECT_TRUE(Eventually([&] { return MousePolling() == 3; }));
  EXPECT_EQ(ActiveProfile(), "Aim Fast");
  // Deleting another one keeps the active one.
  CtlOk({"mouse", "profile", "delete", "profile1 copy"});
  // The copy was not active, so the active profile stays "Aim Fast".
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"profile1", "Aim Fast"}));
  EXPECT_EQ(ActiveProfile(), "Aim Fast");

  // The same interface from another client: busctl.
  const CommandRun call = RunCommand({"busctl", "--user", "call", "org.kestrane.Kestrane", "/org/kestrane/Kestrane",
                               "org.kestrane.Kestrane.Control1", "SwitchProfile", "ss", "mouse", "profile1"});
  // busctl calls SwitchProfile with signature "ss" (model, profile) on the user bus; the panel
  // following shows the call went through the same path as ostrelctl.
  EXPECT_EQ(call.status, 0) << call.err;
  EXPECT_TRUE(PanelShows("profile1"));
  const CommandRun introspect =
      RunCommand({"busctl", "--user", "introspect", "org.kestrane.Kestrane", "/org/kestrane/Kestrane",
                  "org.kestrane.Kestrane.Control1"});
  EXPECT_EQ(introspect.status, 0) << introspect.err;
  // busctl's introspect prints member names with a leading dot, so ".ListDevices" matches that
  // column; the last two are signals.
  for (const char* member : {".ListDevices", ".SwitchProfile", ".DeviceAdded", ".ActiveProfileChanged"})
    EXPECT_NE(introspect.out.find(member), std::string::npos) << member;
}

TEST_F(Scripting, RefusedCallsSayWhyAndChangeNothing) {
  Start({.devices = {"mouse"}, .bus = SessionBus::Private});
  // Two profiles with profile1 active, so rename and delete cases have a real second profile to
  // act on.
  CtlOk({"mouse", "profile", "add", "Second"});
  CtlOk({"mouse", "profile", "set", "profile1"});
  ASSERT_TRUE(PanelShows("profile1"));
  // The list file's exact text before any refusal; it is compared at the end and again after the
  // unplug.
  const std::string listBefore = FileText(MouseFolder() / "ProfileList.ini");
  fs::create_directories(AppDataFolder().parent_path());
  const fs::path notAProfile = AppDataFolder().parent_path() / "notes.json";
  // Valid JSON that is not a profile, so the import is refused for its content rather than a parse
  // error.
  std::ofstream(notAProfile) << R"({"shopping": ["milk"]})";
  // The switch's writes have reached the mouse once its configurations stop.
  unsigned endConfigs = 0;
  // Each round reads the configuration count and requires it unchanged for Scaled(1000ms); a
  // change fails Throughout and Eventually tries again with the new count, so endConfigs ends as
  // the settled count.
  ASSERT_TRUE(Eventually([&] {
    endConfigs = Device("mouse").State().CommandCount(2);
    return Throughout([&] { return Device("mouse").State().CommandCount(2) == endConfigs; }, Scaled(1000ms));
  }));

  // "PROFILE1" is refused with the stored spelling, so names clash regardless of case; a blank
  // name, unknown names, a non-profile file and an absent file are each refused with status 1, a
  // missing argument or unknown model with status 2.
  const Refusal cases[] = {
      {{"mouse", "profile", "set", "nope"}, 1, "no profile \"nope\""},
      {{"mouse", "profile", "rename", "Second", "PROFILE1"}, 1, "already named \"profile1\""},
      {{"mouse", "profile", "rename", "Second", "  "}, 1, "cannot be blank"},
      {{"mouse", "profile", "add", "profile1"}, 1, "already named"},
      {{"mouse", "profile", "delete", "ghost"}, 1, "no profile \"ghost\""},
      {{"mouse", "profile", "import", notAProfile.string()}, 1, "is not a profile"},
      {{"mouse", "profile", "import", "/nonexistent/p.json"}, 1, "No profile file"},
      {{"mouse", "profile", "export", "ghost", "/tmp/x.json"}, 1, "no profile \"ghost\""},
      {{"keyboard", "profile", "list"}, 1, "keyboard is not connected"},
      {{"keyboard", "profile", "add"}, 1, "keyboard is not connected"},
      {{"mouse", "profile", "set"}, 2, "Usage: ostrelctl MODEL profile"},
      {{"toaster", "profile", "list"}, 2, "unknown verb"},
  };
  ExpectRefused(cases);
  // Unknown models and values reach the program from other clients too.
  const CommandRun gdbus = RunCommand({"gdbus", "call", "--session", "--dest", "org.kestrane.Kestrane", "--object-path",
                                "/org/kestrane/Kestrane", "--method",
                                "org.kestrane.Kestrane.Control1.SwitchProfile", "toaster", "profile1"});
  // gdbus sends the two strings as they are; the program answers an unknown model with a D-Bus
  // error whose name ends in Control1.Error.UnknownDevice.
  EXPECT_NE(gdbus.status, 0);
  EXPECT_NE(gdbus.err.find("Control1.Error.UnknownDevice"), std::string::npos) << gdbus.err;

  EXPECT_EQ(FileText(MouseFolder() / "ProfileList.ini"), listBefore);
  EXPECT_TRUE(PanelShows("profile1"));
  // The settled count from before must be unchanged: none of the refused calls sent a
  // configuration to the mouse.
  EXPECT_EQ(Device("mouse").State().CommandCount(2), endConfigs) << "a refused call wrote to the mouse";

  // The mouse leaves: its verbs are refused until it is back.
  Unplug("mouse");
  // False while the mouse still shows as connected, or if it is missing from the list entirely.
  EXPECT_TRUE(Eventually([&] {
    const Json::Value list = CtlJson({"list"});
    for (const Json::Value& d : list["devices"])
      if (d["model"] == "mouse") return !d["connected"].asBool();
    return false;
  }));
  // The verbs of an unplugged model fail with status 1 and change nothing on disk.
  const CommandRun gone = Ctl({"mouse", "profile", "set", "Second"});
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.err.find("mouse is not connected"), std::string::npos) << gone.err;
  EXPECT_EQ(FileText(MouseFolder() / "ProfileList.ini"), listBefore);
}

TEST_F(Scripting, MonitorSeesDevicesAndProfilesAndTheWindowObeys) {
  Start({.devices = {"mouse"}, .bus = SessionBus::Private});
  const fs::path events = AppDataFolder().parent_path() / "monitor.jsonl";
  fs::create_directories(events.parent_path());
  // Runs "ostrelctl monitor --json" in the background with its output written to the events file.
  ChildProcess monitor;
  ASSERT_TRUE(monitor.Start({CtlPath(), "monitor", "--json"}, {}, events));
  // The monitor is listening once it sees what it is there to see.
  const auto read = [&] {
    // Rereads the whole file on each call; only lines starting with "{" are parsed, so any other
    // output is skipped.
    std::vector<Json::Value> lines;
    std::istringstream in(FileText(events));
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] == '{') lines.push_back(ParseJson(line));
    return lines;
  };
  // An empty profile matches an event of any profile.
  const auto saw = [&](const std::string& event, const std::string& model, const std::string& profile = "") {
    for (const Json::Value& e : read())
      if (e["event"] == event && e["model"] == model && (profile.empty() || e["profile"] == profile)) return true;
    return false;
  };
  // The monitor may not be subscribed yet when it starts, so a profile is added on each round
  // until one is seen; this can add more than one profile.
  ASSERT_TRUE(Eventually([&] {
    CtlOk({"mouse", "profile", "add"});
    return saw("profile", "mouse");
  }));
  CtlOk({"mouse", "profile", "set", "profile1"});
  EXPECT_TRUE(Eventually([&] { return saw("profile", "mouse", "profile1"); }));

  Unplug("mouse");
  EXPECT_TRUE(Eventually([&] { return saw("removed", "mouse"); }));
  Plug("mouse");
  // Plugging back in is reported as an "added" event.
  EXPECT_TRUE(Eventually([&] { return saw("added", "mouse"); }));
  // A switch made in the window is told too.
  WaitForDeviceRead("mouse");
  // A wheel notch of -1 over the profile combo moves to the row below, from profile1 to profile2.
  Wheel("device_profile_combo", -1);
  EXPECT_TRUE(Eventually([&] { return saw("profile", "mouse", "profile2"); })) << FileText(events);

  // Hide, show and quit.
  CtlOk({"hide"});
  // An unmapped window or none at all both count as hidden.
  EXPECT_TRUE(Eventually([&] {
    auto window = MainWindow();
    return !window || !Screen().WindowState(window->native).viewable;
  }));
  CtlOk({"show"});
  EXPECT_TRUE(Eventually([&] {
    auto window = MainWindow();
    return window && Screen().WindowState(window->native).viewable;
  }));
  CtlOk({"quit"});
  // The quit verb ends the program with exit code 0.
  EXPECT_EQ(Program().WaitForExit(Scaled(20s)), 0);
  // The monitor ends with the program; then nobody answers.
  EXPECT_EQ(monitor.WaitForExit(Scaled(10s)), 0);
  // With no program on the bus, ostrelctl exits with status 3 and says so.
  const CommandRun after = Ctl({"list"});
  EXPECT_EQ(after.status, 3);
  EXPECT_NE(after.err.find("not running"), std::string::npos) << after.err;
}

// DPI stages, polling rate and lighting from the command line: the System
// tab's controls, the mouse's onboard record (profile 0 at address 0) and
// the profile file follow; values the mouse does not take are refused.
TEST_F(Scripting, TheMousesDpiRateAndLightingFromTheCommandLine) {
  Start({.devices = {"mouse"}, .bus = SessionBus::Private});
  devsim::SimulatedDevice& mouse = Device("mouse");
  // n bytes of the simulator's onboard record from offset at.
  const auto record = [&](std::size_t at, std::size_t n) {
    return mouse.State().Read(devsim::MemoryArea::kMemory, at, n);
  };
  // Stage s (0-based) at 14 + 9 s: enabled, linked, X and Y in 50-DPI steps.
  const auto stageBytes = [&](int s) { return record(14 + 9 * static_cast<std::size_t>(s), 6); };
  // The active profile's file: the selection index picks a profileUUID, whose "<uuid>.Json" holds
  // the device settings under Device[0].
  const auto activeProfileFile = [&] {
    const Json::Value list = ReadJsonFile(MouseFolder() / "ProfileList.ini");
    const std::string id = list["profilelist"][list["profileselect"].asUInt()]["profileUUID"].asString();
    return ReadJsonFile(MouseFolder() / (id + ".Json"))["Device"][0];
  };
  Click("system_Op_tab");
  WaitForControl("DPI_edit_1");

  // Stage numbers on the command line start at 1 and the controls and record at 0: stage 2 is
  // DPI_edit_1 and stageBytes(1).
  CtlOk({"mouse", "dpi", "set", "2", "1200"});
  EXPECT_TRUE(Eventually([&] { return Control("DPI_edit_1")->text == "1200"; }));
  // 1200 / 50 = 24 steps, little-endian, for X and Y alike, and the stage is marked linked since
  // both are equal.
  EXPECT_TRUE(Eventually([&] { return stageBytes(1) == std::vector<std::uint8_t>{1, 1, 24, 0, 24, 0}; }));
  CtlOk({"mouse", "dpi", "set", "3", "1600", "3200"});
  // 1600 / 50 = 32 and 3200 / 50 = 64; X and Y differ, so the linked byte is 0.
  EXPECT_TRUE(Eventually([&] { return stageBytes(2) == std::vector<std::uint8_t>{1, 0, 32, 0, 64, 0}; }));
  // Stage 5 is index 4: its enable check and its first byte both turn off.
  CtlOk({"mouse", "dpi", "disable", "5"});
  EXPECT_TRUE(Eventually([&] { return Control("DPI_enable_check_4")->selected == false; }));
  EXPECT_TRUE(Eventually([&] { return stageBytes(4).at(0) == 0; }));
  const Json::Value stages = CtlJson({"mouse", "dpi"})["stages"];
  // The JSON lists all five stages, 0-based, disabled ones included.
  ASSERT_EQ(stages.size(), 5u);
  EXPECT_EQ(stages[2]["x"].asInt(), 1600);
  EXPECT_EQ(stages[2]["y"].asInt(), 3200);
  EXPECT_FALSE(stages[4]["enabled"].asBool());
  EXPECT_TRUE(stages[1]["active"].asBool());
  const Json::Value storedStages = activeProfileFile()["DPIStages"]["StageDPIs"];
  // The profile file stores 50-DPI steps, not DPI: 24 for 1200, 64 for 3200.
  EXPECT_EQ(storedStages[1]["StageDPIX"].asInt(), 24);
  EXPECT_EQ(storedStages[2]["StageDPIY"].asInt(), 64);
  // Inside a stage entry StageActive is the enable flag, unlike ReportStages.StageActive, which
  // holds the polling index.
  EXPECT_EQ(storedStages[4]["StageActive"].asInt(), 0);

  // The allowed rates 125, 250, 500, 1000 and 2000 are indices 0 to 4, so 500 is index 2.
  CtlOk({"mouse", "rate", "500"});
  EXPECT_TRUE(PageShowsPolling(2));
  EXPECT_TRUE(Eventually([&] { return MousePolling() == 2; }));
  EXPECT_EQ(activeProfileFile()["ReportStages"]["StageActive"].asInt(), 2);
  EXPECT_EQ(CtlJson({"mouse", "rate"})["rate"].asInt(), 500);

  // The lighting tab is opened so its colour edits can be checked.
  Click("deng_Op_tab");
  CtlOk({"mouse", "lighting", "set", "--effect", "3", "--colour", "0080FF", "--brightness", "2"});
  // Record: byte 1 the effect, 2 the brightness, 6-8 the colour.
  EXPECT_TRUE(Eventually([&] {
    // 0080FF splits into bytes 6, 7 and 8 as 0x00, 0x80, 0xFF.
    const auto r = record(0, 9);
    return r[1] == 3 && r[2] == 2 && r[6] == 0x00 && r[7] == 0x80 && r[8] == 0xFF;
  }));
  const Json::Value light = activeProfileFile()["LightInfo"];
  EXPECT_EQ(light["SelectItem"].asInt(), 3);
  EXPECT_EQ(light["Light"].asInt(), 2);
  EXPECT_EQ(light["Blue"].asInt(), 255);
  // The green edit shows the byte 0x80 in decimal, 128.
  EXPECT_TRUE(Eventually([&] { return Control("deng_edit_G")->text == "128"; }));
  const Json::Value zones = CtlJson({"mouse", "lighting"})["zones"];
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_EQ(zones[0]["zone"].asString(), "main");
  EXPECT_EQ(zones[0]["colour"].asString(), "0080FF");
  // For this mouse effect 3 is reported as "Static".
  EXPECT_EQ(zones[0]["effect_name"].asString(), "Static");

  // Refusals change nothing on the mouse.
  const auto before = record(0, 71);
  // Each value is refused for its own reason: 1210 is not a multiple of 50, 50 and 99999 are out
  // of range, stage 6 does not exist, and a non-numeric stage is a usage error with status 2.
  const Refusal cases[] = {
      {{"mouse", "dpi", "set", "2", "1210"}, 1, "in steps of 50"},
      {{"mouse", "dpi", "set", "2", "50"}, 1, "100 to 16000"},
      {{"mouse", "dpi", "set", "2", "99999"}, 1, "100 to 16000"},
      {{"mouse", "dpi", "set", "6", "800"}, 1, "stages 1 to 5"},
      {{"mouse", "dpi", "set", "two", "800"}, 2, "Usage: ostrelctl mouse dpi"},
      {{"mouse", "rate", "333"}, 1, "125, 250, 500, 1000, 2000"},
      {{"mouse", "lighting", "set", "--effect", "42"}, 1, "no effect 42"},
      {{"mouse", "lighting", "set", "--speed", "5"}, 1, "0 to 4"},
      {{"mouse", "lighting", "set", "--colour", "12345G"}, 1, "RRGGBB"},
      {{"mouse", "lighting", "set", "--zone", "logo", "--effect", "1"}, 1, "No lighting zone \"logo\""},
      {{"mouse", "lighting", "set", "--direction", "up"}, 1, "left or right"},
      {{"mouse", "lighting", "set"}, 2, "nothing to set"},
      {{"keyboard", "rate", "1000"}, 1, "keyboard is not connected"},
  };
  ExpectRefused(cases);
  // SetLighting with signature "ssa{sv}": model, zone, then a one-entry dictionary giving speed as
  // the string "fast", which is refused with the same range message as ostrelctl.
  const CommandRun busctl =
      RunCommand({"busctl", "--user", "call", "org.kestrane.Kestrane", "/org/kestrane/Kestrane",
                  "org.kestrane.Kestrane.Control1", "SetLighting", "ssa{sv}", "mouse", "main", "1", "speed", "s", "fast"});
  EXPECT_NE(busctl.status, 0);
  EXPECT_NE(busctl.err.find("0 to 4"), std::string::npos) << busctl.err;
  // The first 71 bytes of the record, taken before the refusals, must be unchanged after them.
  EXPECT_EQ(record(0, 71), before);
}

TEST_F(Scripting, TheMousesKeysFromTheCommandLine) {
  Start({.devices = {"mouse"}, .bus = SessionBus::Private});
  devsim::SimulatedDevice& mouse = Device("mouse");
  // Whether some slot of the mouse's key table holds the function.
  const auto mouseHolds = [&](std::uint8_t type, std::uint8_t p1, std::uint8_t p2) {
    // The key table is read as 3-byte slots (type, two parameters); the bound stops before any
    // trailing partial slot.
    const std::vector<std::uint8_t> table = mouse.State().Contents(devsim::MemoryArea::kKeyMap);
    for (std::size_t slot = 0; slot + 2 < table.size(); slot += 3)
      if (table[slot] == type && table[slot + 1] == p1 && table[slot + 2] == p2) return true;
    return false;
  };
  const auto storedAssignment = [&](int key) {
    const Json::Value list = ReadJsonFile(MouseFolder() / "ProfileList.ini");
    const std::string id = list["profilelist"][list["profileselect"].asUInt()]["profileUUID"].asString();
    // KeyList is 0-based, so key n is at n - 1; Assignment packs the slot's three bytes high to
    // low, so 0x30CD00 is type 0x30 with 0xCD and 0x00.
    return ReadJsonFile(MouseFolder() / (id + ".Json"))["Device"][0]["KeyList"][key - 1]["Assignment"].asInt();
  };
  const auto listed = [&](int key) {
    // The entry for key number key, or a null value if none is listed.
    const Json::Value list = CtlJson({"mouse", "key", "list"});
    for (const Json::Value& k : list["keys"])
      if (k["key"].asInt() == key) return k;
    return Json::Value();
  };
  Click("key_Op_tab");

  // The list names the keys and their functions as the window does.
  const Json::Value keys = CtlJson({"mouse", "key", "list"})["keys"];
  // The mouse has ten keys, and key 1 starts at its default.
  ASSERT_EQ(keys.size(), 10u) << keys.toStyledString();
  EXPECT_EQ(keys[0]["name"].asString(), "Left Button");
  EXPECT_EQ(keys[0]["function"].asString(), "Left Button");
  EXPECT_TRUE(keys[0]["default"].asBool());
  const std::string table = CtlOk({"mouse", "key", "list"});
  EXPECT_NE(table.find("Middle Button"), std::string::npos) << table;
  const Json::Value functions = CtlJson({"mouse", "key", "functions"})["functions"];
  bool offersPlay = false;
  // True once any offered function is exactly "Play/Pause".
  for (const Json::Value& f : functions) offersPlay = offersPlay || f.asString() == "Play/Pause";
  EXPECT_TRUE(offersPlay) << functions.toStyledString();

  // Key 3 (by number) plays media, key "Back" (by name) types Ctrl+C: the
  // panel shows the key, the mouse and the profile file hold the functions.
  CtlOk({"mouse", "key", "set", "3", "play/pause"});
  // The key panel shows the media function: item 1 of the media combo.
  EXPECT_TRUE(Eventually([&] {
    auto combo = Control("keyset_media_combo");
    return combo && combo->selection == 1;
  }));
  EXPECT_TRUE(Eventually([&] { return mouseHolds(0x30, 0xCD, 0x00); }));
  EXPECT_EQ(storedAssignment(3), 0x30CD00);
  // The lowercase name given on the command line is listed in its own spelling.
  EXPECT_EQ(listed(3)["function"].asString(), "Play/Pause");
  EXPECT_FALSE(listed(3)["default"].asBool());
  CtlOk({"mouse", "key", "set", "Back", "Left Ctrl+C"});
  // "Back" is found by name and turns out to be key 5; Left Ctrl+C lands as bytes 0x20, 0x01,
  // 0x06, stored as 0x200106.
  EXPECT_TRUE(Eventually([&] { return mouseHolds(0x20, 0x01, 0x06); }));
  EXPECT_EQ(storedAssignment(5), 0x200106);
  EXPECT_EQ(listed(5)["function"].asString(), "Left Ctrl+C");
  CtlOk({"mouse", "key", "set", "4", "disabled"});
  EXPECT_EQ(listed(4)["function"].asString(), "Disabled");
  // A disabled key is stored as type 0x20 with both parameters 0.
  EXPECT_EQ(storedAssignment(4), 0x200000);

  // Back to its default: the media function leaves the mouse.
  CtlOk({"mouse", "key", "default", "3"});
  EXPECT_TRUE(Eventually([&] { return !mouseHolds(0x30, 0xCD, 0x00); }));
  EXPECT_TRUE(listed(3)["default"].asBool());
  EXPECT_EQ(listed(3)["function"].asString(), "Middle Button");
  // Key 3's default, the middle button, is stored as 0x100400.
  EXPECT_EQ(storedAssignment(3), 0x100400);

  // Refusals change nothing.
  const std::vector<std::uint8_t> before = mouse.State().Contents(devsim::MemoryArea::kKeyMap);
  const std::string fileBefore = FileText(MouseFolder() / "ProfileList.ini");
  // Keys 0 and 11 lie outside 1 to 10; "Right Ctrl+C" is not an offered function though "Left
  // Ctrl+C" is; key 1 cannot lose the left button.
  const Refusal cases[] = {
      {{"mouse", "key", "set", "11", "Back"}, 1, "no key \"11\""},
      {{"mouse", "key", "set", "Thumb", "Back"}, 1, "no key \"Thumb\""},
      {{"mouse", "key", "set", "2", "Teleport"}, 1, "No function \"Teleport\""},
      {{"mouse", "key", "set", "2", "Right Ctrl+C"}, 1, "No function"},
      {{"mouse", "key", "set", "1", "disabled"}, 1, "must keep the left button"},
      {{"mouse", "key", "default", "0"}, 1, "no key \"0\""},
      {{"mouse", "key", "set", "2"}, 2, "Usage: ostrelctl MODEL key"},
      {{"keyboard", "key", "list"}, 1, "keyboard is not connected"},
  };
  ExpectRefused(cases);
  // SetKey with an empty function name is refused the same way as an unknown function.
  const CommandRun busctl = RunCommand({"busctl", "--user", "call", "org.kestrane.Kestrane", "/org/kestrane/Kestrane",
                                        "org.kestrane.Kestrane.Control1", "SetKey", "sss", "mouse", "2", ""});
  EXPECT_NE(busctl.status, 0);
  EXPECT_NE(busctl.err.find("No function"), std::string::npos) << busctl.err;
  EXPECT_EQ(mouse.State().Contents(devsim::MemoryArea::kKeyMap), before);
  EXPECT_EQ(FileText(MouseFolder() / "ProfileList.ini"), fileBefore);
  EXPECT_EQ(listed(1)["function"].asString(), "Left Button");
  // No refusal may pop up a message box in the window.
  EXPECT_EQ(Shown().WindowOfClass("MsgWnd"), nullptr) << "a message box came up";
}

TEST_F(Scripting, TheKeyboardsKeysFromTheCommandLine) {
  Start({.devices = {"keyboard"}, .bus = SessionBus::Private});
  devsim::SimulatedDevice& keyboard = Device("keyboard");
  // Slots of the keyboard's key table holding the function.
  const auto slotsWith = [&](std::uint8_t type, std::uint8_t p1, std::uint8_t p2) {
    // Counts rather than finds, because the keyboard's own F5 key may already hold F5; the checks
    // below compare with the count taken first.
    const std::vector<std::uint8_t> table = keyboard.State().Contents(devsim::MemoryArea::kKeyMap);
    int count = 0;
    for (std::size_t slot = 0; slot + 2 < table.size(); slot += 3)
      count += table[slot] == type && table[slot + 1] == p1 && table[slot + 2] == p2;
    return count;
  };
  const auto keyNamed = [&](const std::string& name) {
    const Json::Value list = CtlJson({"keyboard", "key", "list"});
    for (const Json::Value& k : list["keys"])
      if (k["name"].asString() == name) return k;
    return Json::Value();
  };
  ASSERT_EQ(keyNamed("Esc")["function"].asString(), "Esc");
  const int f5Before = slotsWith(0x20, 0, 0x3E);

  // Esc types F5; the keyboard's key table and the list say so.
  CtlOk({"keyboard", "key", "set", "Esc", "F5"});
  // Esc now holds F5 too, so exactly one more slot carries type 0x20 with 0 and 0x3E.
  EXPECT_TRUE(Eventually([&] { return slotsWith(0x20, 0, 0x3E) == f5Before + 1; }));
  EXPECT_EQ(keyNamed("Esc")["function"].asString(), "F5");
  EXPECT_FALSE(keyNamed("Esc")["default"].asBool());
  // Back to Esc.
  CtlOk({"keyboard", "key", "default", "Esc"});
  EXPECT_TRUE(Eventually([&] { return slotsWith(0x20, 0, 0x3E) == f5Before; }));
  EXPECT_TRUE(keyNamed("Esc")["default"].asBool());

  // The keyboard has no gun presets and no DPI keys.
  for (const char* function : {"M416", "DPI Up"}) {
    // M416 and DPI Up are refused for the keyboard as unknown functions.
    const CommandRun run = Ctl({"keyboard", "key", "set", "Esc", function});
    EXPECT_EQ(run.status, 1) << function;
    EXPECT_NE(run.err.find("No function"), std::string::npos) << run.err;
  }
  EXPECT_EQ(Shown().WindowOfClass("MsgWnd"), nullptr) << "a message box came up";
}

TEST_F(Scripting, TheMousesMacrosFromTheCommandLine) {
  Start({.devices = {"mouse"}, .bus = SessionBus::Private});
  devsim::SimulatedDevice& mouse = Device("mouse");
  const fs::path outside = AppDataFolder().parent_path();
  fs::create_directories(outside);
  // A macro file as the editor writes one: A pressed and released.
  const fs::path typeA = outside / "type-a.mac";
  // Each event carries Type, Button, Action and a Delay string; the expected onboard events below
  // line up with these as delay, type, press and button.
  std::ofstream(typeA) << R"({"MacroName": "x", "Guid": "x", "Version": 64, "Events": [)"
                       << R"({"Type": 10, "Button": 4, "Action": "down", "Delay": "30"},)"
                       << R"({"Type": 10, "Button": 4, "Action": "up", "Delay": "40"}]})";
  const fs::path notAMacro = outside / "notes.mac";
  // Valid JSON with a .mac extension but not a macro.
  std::ofstream(notAMacro) << R"({"shopping": ["milk"]})";
  const auto macroList = [&] {
    const Json::Value list = CtlJson({"mouse", "macro", "list"});
    std::vector<std::string> names;
    for (const Json::Value& m : list["macros"]) names.push_back(m["name"].asString());
    return names;
  };
  const auto storedNames = [&] {
    std::vector<std::string> names;
    const Json::Value list = ReadJsonFile(MouseFolder() / "macro.config");
    for (const Json::Value& m : list["MacroInfo"])
      names.push_back(m["MacroName"].asString());
    return names;
  };
  Click("macro_Op_tab");
  WaitForControl("macro_btn_name_add");

  // Imported twice: named after the file, then numbered; the editor lists
  // both, the list file keeps both.
  EXPECT_EQ(CtlOk({"mouse", "macro", "import", typeA.string()}), "type-a\n");
  // Importing the same file again does not reuse its name; the copy is named "2".
  EXPECT_EQ(CtlOk({"mouse", "macro", "import", typeA.string()}), "2\n");
  EXPECT_EQ(macroList(), (std::vector<std::string>{"type-a", "2"}));
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"type-a", "2"}));
  EXPECT_NE(CtlOk({"mouse", "macro", "list"}).find("type-a"), std::string::npos);

  // Key 3 plays the second macro; download puts both into the mouse.
  CtlOk({"mouse", "key", "set", "3", "2"});
  CtlOk({"mouse", "macro", "download"});
  ASSERT_TRUE(Eventually(
      [&] {
        const auto area = devsim::MacroArea::Decode(mouse.State().Contents(devsim::MemoryArea::kMacro));
        // Up to 10 seconds for the download; Decode yields nothing while the area does not hold a
        // readable macro list.
        return area && area->macros.size() == 2;
      },
      10s));
  const auto area = devsim::MacroArea::Decode(mouse.State().Contents(devsim::MemoryArea::kMacro));
  const std::vector<devsim::StoredMacroEvent> expected = {{30, 10, true, 4}, {40, 10, false, 4}};
  // The second macro matches the file: 30 ms before A down and 40 ms before A up.
  EXPECT_EQ(area->macros[1], expected);

  // Exported unchanged.
  const fs::path exported = outside / "out.mac";
  CtlOk({"mouse", "macro", "export", "type-a", exported.string()});
  // The export is the very text that was imported.
  EXPECT_EQ(FileText(exported), FileText(typeA));

  // Deleting the second: key 3 gets its own function back, the list and the
  // file lose it.
  CtlOk({"mouse", "macro", "delete", "2"});
  // Deleting a macro also frees the key that played it.
  EXPECT_EQ(macroList(), (std::vector<std::string>{"type-a"}));
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"type-a"}));
  const Json::Value keys = CtlJson({"mouse", "key", "list"})["keys"];
  // keys is 0-based, so keys[2] is key 3, back at its default.
  EXPECT_TRUE(keys[2]["default"].asBool()) << keys.toStyledString();
  EXPECT_EQ(Shown().WindowOfClass("MsgWnd"), nullptr) << "a message box came up";

  // Refusals change nothing.
  const std::string listBefore = FileText(MouseFolder() / "macro.config");
  const Refusal cases[] = {
      {{"mouse", "macro", "import", notAMacro.string()}, 1, "is not a macro file"},
      {{"mouse", "macro", "import", (outside / "none.mac").string()}, 1, "No macro file"},
      {{"mouse", "macro", "export", "ghost", exported.string()}, 1, "no macro \"ghost\""},
      {{"mouse", "macro", "export", "type-a", "/nonexistent/dir/x.mac"}, 1, "could not be written"},
      {{"mouse", "macro", "delete", "ghost"}, 1, "no macro \"ghost\""},
      {{"mouse", "macro", "delete"}, 2, "Usage: ostrelctl MODEL macro"},
      {{"keyboard", "macro", "list"}, 1, "keyboard is not connected"},
  };
  ExpectRefused(cases);
  // DeleteMacro over D-Bus answers an unknown macro with an InvalidArgument error.
  const CommandRun gdbus =
      RunCommand({"gdbus", "call", "--session", "--dest", "org.kestrane.Kestrane", "--object-path",
                  "/org/kestrane/Kestrane", "--method", "org.kestrane.Kestrane.Control1.DeleteMacro", "mouse", "ghost"});
  EXPECT_NE(gdbus.status, 0);
  EXPECT_NE(gdbus.err.find("Control1.Error.InvalidArgument"), std::string::npos) << gdbus.err;
  EXPECT_EQ(FileText(MouseFolder() / "macro.config"), listBefore);
  EXPECT_EQ(macroList(), (std::vector<std::string>{"type-a"}));
}

TEST_F(Scripting, TheMousesGunsFromTheCommandLine) {
  Start({.devices = {"mouse"}, .bus = SessionBus::Private});
  devsim::SimulatedDevice& mouse = Device("mouse");
  const fs::path outside = AppDataFolder().parent_path();
  fs::create_directories(outside);
  // Gun 2 on the command line is kept in ShootData_1: the exported file equals this one.
  const fs::path gunFile = MouseFolder() / "ShootData_1.Shoot";
  Click("shoot_Op_tab");
  WaitForControl("bullet_op_0");

  const Json::Value guns = CtlJson({"mouse", "shooting", "list"})["guns"];
  // Four guns, the first named M416 and shown in the panel.
  ASSERT_EQ(guns.size(), 4u);
  EXPECT_EQ(guns[0]["name"].asString(), "M416");
  EXPECT_TRUE(guns[0]["shown"].asBool());

  // Gun 2 out, changed (bullet 5 moves 40 to the right), and back in: the
  // panel shows gun 2, its file is the one imported.
  const fs::path original = outside / "gun2.Shoot";
  CtlOk({"mouse", "shooting", "export", "2", original.string()});
  EXPECT_EQ(FileText(original), FileText(gunFile));
  Json::Value changed = ReadJsonFile(original);
  // Event 26 is the one bullet 5's sideways movement comes from; Button becomes 40 and Action
  // "up".
  changed["Events"][26]["Button"] = 40;
  changed["Events"][26]["Action"] = "up";
  const fs::path edited = outside / "gun2-right.Shoot";
  // toStyledString reformats the JSON, so the edited file's text differs from the exported one's.
  std::ofstream(edited) << changed.toStyledString();
  CtlOk({"mouse", "shooting", "import", "2", edited.string()});
  // The import copies the file verbatim into the gun's own file.
  EXPECT_EQ(FileText(gunFile), FileText(edited));
  EXPECT_TRUE(Eventually([&] {
    // shoot_gun_op_1 is gun 2 in the 0-based controls.
    auto option = Control("shoot_gun_op_1");
    return option && option->selected == true;
  }));
  // bullet_op_4 is bullet 5, whose X edit must show the 40 set above.
  Click("bullet_op_4");
  WaitForText("bullet_x_eidt", "40");

  // Download: gun 2's record (at 0x2EC) holds the bullet's movement.
  CtlOk({"mouse", "shooting", "download"});
  EXPECT_TRUE(Eventually([&] {
    // Gun 2's record starts at 0x2EC; event 26 is the 4-byte entry at 4 + 26 × 4 = 108 past that
    // start, and its last byte carries the 40.
    return mouse.State().Read(devsim::MemoryArea::kShoot, 0x2EC + 4 + 26 * 4, 4) ==
           std::vector<std::uint8_t>{5, 0, 0x04, 40};
  }));

  // Reset brings the defaults back.
  CtlOk({"mouse", "shooting", "reset", "2"});
  // Compared as parsed JSON, so a reset file in another layout still matches the exported default.
  EXPECT_EQ(ReadJsonFile(gunFile), ReadJsonFile(original));
  WaitForText("bullet_x_eidt", "0");

  // Refusals change nothing.
  const std::string before = FileText(gunFile);
  const fs::path notAGun = outside / "notes.json";
  std::ofstream(notAGun) << R"({"shopping": ["milk"]})";
  // "m416" in lower case is found but refused because the path cannot be written; gun 5 and an
  // unknown name are refused as no gun; a missing file argument is a usage error.
  const Refusal cases[] = {
      {{"mouse", "shooting", "import", "2", notAGun.string()}, 1, "is not a gun's shooting file"},
      {{"mouse", "shooting", "import", "2", (outside / "none").string()}, 1, "No shooting file"},
      {{"mouse", "shooting", "reset", "5"}, 1, "No gun \"5\""},
      {{"mouse", "shooting", "export", "Bazooka", (outside / "b").string()}, 1, "No gun \"Bazooka\""},
      {{"mouse", "shooting", "export", "m416", "/nonexistent/dir/x"}, 1, "could not be written"},
      {{"mouse", "shooting", "import", "2"}, 2, "Usage: ostrelctl mouse shooting"},
      {{"keyboard", "shooting", "download"}, 1, "keyboard is not connected"},
  };
  ExpectRefused(cases);
  // Guns are numbered from 1, so gun "0" is refused as no gun.
  const CommandRun busctl = RunCommand({"busctl", "--user", "call", "org.kestrane.Kestrane", "/org/kestrane/Kestrane",
                                        "org.kestrane.Kestrane.Control1", "ResetShootData", "ss", "mouse", "0"});
  EXPECT_NE(busctl.status, 0);
  EXPECT_NE(busctl.err.find("No gun"), std::string::npos) << busctl.err;
  EXPECT_EQ(FileText(gunFile), before);
}

TEST_F(Scripting, AnUpdateCheckFromTheCommandLine) {
  test::TempDir dir;
  // A local HTTP service whose table starts empty, so the first check finds nothing newer.
  test::LocalUpdateService service(dir.path() / "service", test::LocalUpdateService::Scheme::Http);
  service.SetTable(Json::Value(Json::objectValue));
  ASSERT_TRUE(service.Start());
  fs::create_directories(AppDataFolder());
  // Rewrites main.ini whole, pointing the update check at url.
  const auto configure = [&](const std::string& url) {
    std::ofstream(AppDataFolder() / "main.ini") << "[Update]\nServiceUrl=" << url << "\n";
  };
  // Written before Start, so the program has the service's address from the start.
  configure(service.BaseUrl());
  Start({.bus = SessionBus::Private});
  // The update entry named "AP", or a null value if no such entry is listed.
  const auto program = [&](const Json::Value& updates) {
    for (const Json::Value& u : updates)
      if (u["name"] == "AP") return u;
    return Json::Value();
  };

  // Nothing newer: the program is current.
  const Json::Value current = CtlJson({"update", "check"})["updates"];
  EXPECT_EQ(program(current)["status"].asString(), "current") << current.toStyledString();
  EXPECT_FALSE(program(current)["installed"].asString().empty());
  // The request count so far, to show that the next check asks the service again.
  const std::size_t asked = service.Requests().size();

  // A newer version: offered with its version, and the settings button is
  // marked as after the check at start.
  Json::Value table;
  table["Tavix_0_app_linux_1"]["name"] = "AP";
  table["Tavix_0_app_linux_1"]["version"] = "999";
  table["Tavix_0_app_linux_1"]["version_name"] = "9.9.9";
  table["Tavix_0_app_linux_1"]["device_id"] = 1;
  table["Tavix_0_app_linux_1"]["file"] = "ostrel-9.9.9.txt";
  service.SetTable(table);
  const Json::Value offered = CtlJson({"update", "check"})["updates"];
  EXPECT_EQ(program(offered)["status"].asString(), "offered") << offered.toStyledString();
  // The offered version is the table's version_name, not its version field.
  EXPECT_EQ(program(offered)["offered"].asString(), "9.9.9");
  EXPECT_GT(service.Requests().size(), asked) << "the service was not asked";
  // The settings button shows at least a few pixels near 0xE5484D once an update is on offer.
  EXPECT_TRUE(Eventually([&] { return Pixels("setbtn").Count(0xE5484D, 40) > 3; })) << "the settings button is marked";
  const std::string shown = CtlOk({"update", "check"});
  EXPECT_NE(shown.find("update available: 9.9.9"), std::string::npos) << shown;

  // A service that cannot be reached is a refusal.
  configure("http://localhost:" + std::to_string(test::LocalUpdateService::ClosedPort()) + "/api/");
  // main.ini now names a closed port; the next check uses that address and exits with status 1.
  const CommandRun unreachable = Ctl({"update", "check"});
  EXPECT_EQ(unreachable.status, 1);
  EXPECT_NE(unreachable.err.find("could not be reached"), std::string::npos) << unreachable.err;
  const CommandRun usage = Ctl({"update", "now"});
  // Any update verb other than check is a usage error, status 2.
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("Usage: ostrelctl update check"), std::string::npos) << usage.err;
}

TEST_F(Scripting, TheHeadsetsSoundFromTheCommandLine) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const fs::path chipState = fs::path(runtime ? runtime : "/nonexistent") / "ostrel" / "audiochip.txt";
  // The chip was left with its monitor on.
  fs::create_directories(chipState.parent_path());
  // Tab-separated endpoint, property, channel and value; written before Start, so the headset
  // starts with the monitor unmuted.
  std::ofstream(chipState) << "33\tAAMuteControl\t0\t0\n";
  Start({.devices = {"headset"}, .bus = SessionBus::Private});
  // The program reads the chip's state: monitor_muted is false.
  EXPECT_FALSE(CtlJson({"headset", "sound"})["sound"]["monitor_muted"].asBool());
  // The value the stand-in chip keeps for a microphone property (channel 0).
  const auto chipValue = [&](const std::string& property) -> std::optional<std::string> {
    std::ifstream in(chipState);
    std::string line;
    // The prefix "33<TAB>property<TAB>0<TAB>"; rfind at position 0 tests that the line starts with
    // it.
    const std::string key = "33\t" + property + "\t0\t";  // the microphone endpoint, 0x21
    // The rest of the first matching line is the value; nullopt when no line matches.
    while (std::getline(in, line))
      if (line.rfind(key, 0) == 0) return line.substr(key.size());
    return std::nullopt;
  };
  const auto profiles = [&] {
    std::string all;
    // The error_code overload does not throw, so a missing HD folder yields empty text.
    std::error_code error;
    // Every .Json file under HD, concatenated, so a search finds a value in whichever profile
    // holds it.
    for (const auto& entry : fs::recursive_directory_iterator(AppDataFolder() / "HD", error))
      if (entry.path().extension() == ".Json") all += FileText(entry.path());
    return all;
  };
  const auto sound = [&] { return CtlJson({"headset", "sound"})["sound"]; };

  // The microphone's level and the monitor's mute: the chip holds them, the
  // profile keeps them, the page shows them.
  CtlOk({"headset", "sound", "set", "--mic-volume", "40", "--monitor-mute", "on"});
  // Volume 40 reaches the chip as the scalar 0.40, checked within 0.001 after stod.
  EXPECT_TRUE(Eventually([&] {
    const std::optional<std::string> level = chipValue("VolumeScalarControl");
    return level && std::abs(std::stod(*level) - 0.40) < 0.001;
  })) << "the chip's microphone level is " << chipValue("VolumeScalarControl").value_or("missing");
  EXPECT_TRUE(Eventually([&] { return chipValue("AAMuteControl") == "1"; }));
  // The search depends on the file's "key" : value spacing.
  EXPECT_TRUE(Eventually([&] { return profiles().find("\"MicInValue\" : 40") != std::string::npos; }));
  Json::Value now = sound();
  EXPECT_EQ(now["mic_volume"].asInt(), 40);
  EXPECT_TRUE(now["monitor_muted"].asBool());
  Click("hs6533_page/6533_voice_Op_tab");
  WaitForControl("hs6533_voice_scroll");
  // Scrolls with the wheel at 6% across the scroll area until the monitor slider is in view; the
  // microphone slider is then checked.
  ASSERT_TRUE(ScrollIntoView("hs6533_voice_scroll", 0.06, 0.5, "6533_MicMoniter_slider", -1));
  EXPECT_TRUE(Eventually([&] { return Control("6533_MicIn_slider")->value == 40; }));

  // An equaliser curve and one band; the bands saved as a custom curve, and deleted.
  CtlOk({"headset", "sound", "set", "--eq", "5"});
  EXPECT_EQ(sound()["eq"].asInt(), 5);
  EXPECT_TRUE(Eventually([&] { return profiles().find("\"EqType\" : 5") != std::string::npos; }));
  // Band numbers start at 1 on the command line, so band 3 is bands[2].
  CtlOk({"headset", "sound", "band", "3", "-4"});
  EXPECT_EQ(sound()["bands"][2].asInt(), -4);
  CtlOk({"headset", "sound", "custom", "save", "Night"});
  now = sound();
  ASSERT_EQ(now["custom_eqs"].size(), 1u) << now.toStyledString();
  EXPECT_EQ(now["custom_eqs"][0].asString(), "Night");
  // A saved custom curve shows up by name in a profile file.
  EXPECT_TRUE(Eventually([&] { return profiles().find("Night") != std::string::npos; }));
  CtlOk({"headset", "sound", "custom", "delete", "Night"});
  EXPECT_EQ(sound()["custom_eqs"].size(), 0u);

  // Refusals change nothing.
  const std::string before = profiles();
  // eq 14, voice effect 9 and band 11 are out of range; a valid mic volume next to an invalid
  // value does not save the call; unknown custom curves are refused; "maybe" for an on/off option
  // is a usage error.
  const Refusal cases[] = {
      {{"headset", "sound", "set", "--eq", "14"}, 1, "eq is 1 to 13"},
      {{"headset", "sound", "set", "--mic-volume", "40", "--voice-effect", "9"}, 1, "voice_effect is 1 to 4"},
      {{"headset", "sound", "set", "--custom", "Ghost"}, 1, "no custom equaliser \"Ghost\""},
      {{"headset", "sound", "band", "11", "0"}, 1, "bands 1 to 10"},
      {{"headset", "sound", "custom", "delete", "Ghost"}, 1, "no custom equaliser \"Ghost\""},
      {{"headset", "sound", "set", "--mic-mute", "maybe"}, 2, "Usage: ostrelctl headset sound"},
      {{"mouse", "sound"}, 1, "mouse is not connected"},
  };
  ExpectRefused(cases);
  // SetSound with signature "sa{sv}": model, then a one-entry dictionary giving mic_volume as the
  // int 101, one past the allowed 0 to 100.
  const CommandRun busctl = RunCommand({"busctl", "--user", "call", "org.kestrane.Kestrane", "/org/kestrane/Kestrane",
                                        "org.kestrane.Kestrane.Control1", "SetSound", "sa{sv}", "headset", "1",
                                        "mic_volume", "i", "101"});
  EXPECT_NE(busctl.status, 0);
  EXPECT_NE(busctl.err.find("mic_volume is 0 to 100"), std::string::npos) << busctl.err;
  EXPECT_EQ(profiles(), before);
  // The refused calls left the volume at the 40 set earlier.
  EXPECT_EQ(sound()["mic_volume"].asInt(), 40);
}

// Started with the session where no tray host shows icons: nothing is
// visible, the devices are read and can be scripted, and the window comes
// when asked for.
TEST_F(Scripting, ABackgroundStartWithoutATrayShowsNothingUntilAsked) {
  // waitForWindow is off because a background start shows no window; Start returns without one.
  Start({.devices = {"mouse"}, .bus = SessionBus::Private, .arguments = {"--background"}, .waitForWindow = false});
  // No main window appears at any point in this stretch, while the program keeps running.
  EXPECT_TRUE(Throughout([&] { return !MainWindow().has_value(); }, Scaled(2000ms)));
  EXPECT_TRUE(Program().Running());
  // The bus works without a window: the added profile is made and stored.
  EXPECT_EQ(CtlOk({"mouse", "profile", "add", "Quiet"}), "Quiet\n");
  EXPECT_TRUE(Eventually([&] { return StoredSelection() == "Quiet"; }));
  // Adding a profile does not bring the window up.
  EXPECT_FALSE(MainWindow().has_value());

  CtlOk({"show"});
  EXPECT_TRUE(Eventually([&] {
    std::optional<ShownWindow> main = MainWindow();
    return main && Screen().WindowState(main->native).viewable;
  }));
  // The window that appears on request shows the profile added while it was hidden.
  EXPECT_TRUE(PanelShows("Quiet"));
}

}  // namespace
}  // namespace ostrel::acceptance
