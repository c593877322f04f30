/*
 * Serves the scripting interface's methods by driving the same window pages, panels and controls
 * that a user's clicks drive. Execute finds the handler by its member name in Methods() and runs
 * it. A Refusal thrown by Refuse becomes an error reply, and a handler's return value becomes a
 * normal reply. A handler that can only answer later takes the answer callback with Defer, which
 * leaves Execute nothing to send. Page resolves a model name to the connected device page, and the
 * profile, DPI, lighting, key, macro, shooting and sound helpers all build on it. NoteChanges
 * compares each model's connection and active profile with what it last reported, and emits
 * signals for the differences.
 */
#include "shell/ControlService.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

#include "controls/CDeviceOptionUI.h"
#include "controls/CMpDevicePowerUI.h"
#include "devices/CZantroveKeyboardDevice.h"
#include "devices/CZantroveMouseDevice.h"
#include "devices/CKeySetControlUI.h"
#include "devices/CZantroveHS6533Device.h"
#include "devices/CZantroveUSBDevice.h"
#include "devices/KeyFunctionNames.h"
#include "devices/KeyList.h"
#include "devices/MacroDownload.h"
#include "devices/MacroEditorBinding.h"
#include "devices/KeyTables.h"
#include "macros/CMacroControlUI.h"
#include "macros/CShootControlUI.h"
#include "macros/ShootDataFile.h"
#include "audio/CVoice6533ControlUI.h"
#include "online/UpdateInfo.h"
#include "profiles/JsonFileUtil.h"
#include "lighting/CLightControlUI.h"
#include "lighting/LightNameList.h"
#include "lighting/LightZone.h"
#include "profiles/DataFolders.h"
#include "platform/ui/CComboUI.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/CSliderUI.h"
#include "devices/DevicePageHost.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CPaintManagerUI.h"
#include "profiles/CDeviceProfileUI.h"
#include "profiles/DeviceProfileList.h"
#include "shell/CMainWnd.h"
#include "shell/ControlInterface.h"
#include "shell/NotifyRoute.h"

namespace ostrel {
namespace {

// These are the model names scripts use, paired with the device type of their pages. Models,
// ModelName, Page, ListDevices and NoteChanges all walk this table. NoteChanges reads kModels[m]
// for each index of told_, so told_ must never have more entries than this table has.
constexpr ControlService::Model kModels[] = {
    {"keyboard", 1},
    {"mouse", 2},
    {"mousepad", 3},
    {"headset", 7},
};

// Throwing stops a handler at its first failed check, and Execute turns the Refusal into the error
// reply. Because the function never returns, handlers that end with it need no return value after
// it.
[[noreturn]] void Refuse(const char* errorName, std::string message) {
  throw ControlService::Refusal{errorName, std::move(message)};
}

// A number argument (any D-Bus integer type), or -1.
long long NumberArgument(const Json::Value& arguments, Json::ArrayIndex index) {
  // A missing or non-integral argument gives -1, and so does an unsigned value beyond the int64
  // range. Every caller's range check refuses -1.
  const Json::Value& value = arguments[index];
  if (value.isIntegral() && value.isInt64()) return value.asInt64();
  return -1;
}

// The polling options' rates: the mouse's five, the keyboard's four.
constexpr int kMouseRates[] = {125, 250, 500, 1000, 2000};
// The order follows the page's options: index i is the option named "polling_rate_option_i". For
// the keyboard, 500 Hz is therefore index 1.
constexpr int kKeyboardRates[] = {1000, 500, 250, 125};

// Where each zone keeps its values in the 31-byte record.
struct ZoneFields {
  const char* name;
  LightZone zone;
  std::uint8_t LightSetting::*effect;
  std::uint8_t LightSetting::*brightness;
  std::uint8_t LightSetting::*speed;
  std::uint8_t LightSetting::*direction;
  std::uint8_t LightSetting::*multiColour;
  std::uint8_t LightSetting::*red;
  std::uint8_t LightSetting::*green;
  std::uint8_t LightSetting::*blue;
};
// GetLighting reads zone z of the page through kZones[z], so the entries must stay in the page's
// zone order. A device with fewer zones than this table only ever sees the first entries.
constexpr ZoneFields kZones[] = {
    {"main", LightZone::kMain, &LightSetting::selectItem, &LightSetting::light, &LightSetting::speed,
     &LightSetting::fx, &LightSetting::multiColor, &LightSetting::red, &LightSetting::green, &LightSetting::blue},
    {"logo", LightZone::kLogo, &LightSetting::logoSelectItem, &LightSetting::logoLight, &LightSetting::logoSpeed,
     &LightSetting::logoFx, &LightSetting::logoMultiColor, &LightSetting::logoRed, &LightSetting::logoGreen,
     &LightSetting::logoBlue},
    {"strip", LightZone::kSt, &LightSetting::stSelectItem, &LightSetting::stLight, &LightSetting::stSpeed,
     &LightSetting::stFx, &LightSetting::stMultiColor, &LightSetting::stRed, &LightSetting::stGreen,
     &LightSetting::stBlue},
};

// Gives upper-case hexadecimal RRGGBB; for example, 255, 128, 0 gives "FF8000". Eight bytes hold
// the six digits and the terminator. SetLighting reads the same form back.
std::string ColourText(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", r, g, b);
  return text;
}

// Anything that is not a string, including a missing argument, gives empty text. Callers treat
// empty text as a missing name or path.
std::string TextArgument(const Json::Value& arguments, Json::ArrayIndex index) {
  const Json::Value& value = arguments[index];
  return value.isString() ? value.asString() : std::string();
}

// "1.05" for version 0x0105, as the device reports it.
std::string FirmwareText(unsigned version) {
  char text[16];
  // The high byte is printed in decimal and the low byte as two hexadecimal digits. So 0x0105
  // gives "1.05" and 0x010A gives "1.0A".
  std::snprintf(text, sizeof text, "%u.%02X", (version >> 8) & 0xFF, version & 0xFF);
  return text;
}

}  // namespace

std::span<const ControlService::Model> ControlService::Models() { return kModels; }

// Returns empty text for a device type that no script model stands for.
std::string ControlService::ModelName(int deviceType) {
  for (const Model& model : kModels)
    if (model.deviceType == deviceType) return model.name;
  return {};
}

// Execute matches the call's member against these names exactly, case included. A new method also
// needs an entry in the bus's method table.
std::span<const ControlService::Method> ControlService::Methods() {
  static constexpr Method kMethods[] = {
      {"ListDevices", &ControlService::ListDevices},
      {"ListProfiles", &ControlService::ListProfiles},
      {"SwitchProfile", &ControlService::SwitchProfile},
      {"AddProfile", &ControlService::AddProfile},
      {"CopyProfile", &ControlService::CopyProfile},
      {"RenameProfile", &ControlService::RenameProfile},
      {"DeleteProfile", &ControlService::DeleteProfile},
      {"ImportProfile", &ControlService::ImportProfile},
      {"ExportProfile", &ControlService::ExportProfile},
      {"ResetProfile", &ControlService::ResetProfile},
      {"GetDpi", &ControlService::GetDpi},
      {"SetDpiStage", &ControlService::SetDpiStage},
      {"EnableDpiStage", &ControlService::EnableDpiStage},
      {"GetPollingRate", &ControlService::GetPollingRate},
      {"SetPollingRate", &ControlService::SetPollingRate},
      {"GetLighting", &ControlService::GetLighting},
      {"SetLighting", &ControlService::SetLighting},
      {"ListKeys", &ControlService::ListKeys},
      {"ListKeyFunctions", &ControlService::ListKeyFunctions},
      {"SetKey", &ControlService::SetKey},
      {"DefaultKey", &ControlService::DefaultKey},
      {"ListMacros", &ControlService::ListMacros},
      {"ImportMacro", &ControlService::ImportMacro},
      {"ExportMacro", &ControlService::ExportMacro},
      {"DeleteMacro", &ControlService::DeleteMacro},
      {"DownloadMacros", &ControlService::DownloadMacros},
      {"ListGuns", &ControlService::ListGuns},
      {"ImportShootData", &ControlService::ImportShootData},
      {"ExportShootData", &ControlService::ExportShootData},
      {"ResetShootData", &ControlService::ResetShootData},
      {"DownloadShootData", &ControlService::DownloadShootData},
      {"CheckUpdates", &ControlService::CheckUpdates},
      {"GetSound", &ControlService::GetSound},
      {"SetSound", &ControlService::SetSound},
      {"SetEqBand", &ControlService::SetEqBand},
      {"SaveCustomEq", &ControlService::SaveCustomEq},
      {"DeleteCustomEq", &ControlService::DeleteCustomEq},
      {"Show", &ControlService::Show},
      {"Hide", &ControlService::Hide},
      {"Quit", &ControlService::Quit},
  };
  return kMethods;
}

// answer_ points at this call's answer only while the handler runs, so Defer can take it. It is
// cleared afterwards, so a Defer outside a call finds nothing. A member not in the table gets a
// NotSupported error.
void ControlService::Execute(const ShellBus::ControlCall& call, Answer answer) {
  for (const Method& method : Methods()) {
    if (call.member != method.member) continue;
    ShellBus::ControlReply reply;
    answer_ = &answer;
    try {
      reply.value = (this->*method.handler)(call.arguments);
    } catch (const Refusal& refusal) {
      reply.errorName = refusal.errorName;
      reply.errorMessage = refusal.message;
      DebugPrintf("scripting: %s refused: %s", call.member.c_str(), refusal.message.c_str());
    }
    answer_ = nullptr;
    // A deferred call has given its answer away.
    if (answer) answer(reply);
    return;
  }
  if (answer) answer(ErrorReply(ControlInterface::kErrorNotSupported, "Unknown method " + call.member + "."));
}

// Takes the pending answer and leaves an empty one behind, so Execute sends nothing; the caller
// must then call the answer it took exactly once. A Refuse thrown after Defer reaches no one,
// which is why handlers make every check before deferring. Outside a call, Defer returns an empty
// Answer.
ControlService::Answer ControlService::Defer() {
  Answer taken;
  if (answer_) taken = std::exchange(*answer_, Answer());
  return taken;
}

ShellBus::ControlReply ControlService::Reply(Json::Value value) {
  ShellBus::ControlReply reply;
  reply.value = std::move(value);
  return reply;
}

ShellBus::ControlReply ControlService::ErrorReply(const char* errorName, std::string message) {
  ShellBus::ControlReply reply;
  reply.errorName = errorName;
  reply.errorMessage = std::move(message);
  return reply;
}

// ---- helpers

bool ControlService::IsConnected(const CZantroveUSBDevice& page) const {
  // A device is connected while its entry in the device list is shown.
  const DevicePageHost::DeviceEntry* entry = window_.Devices().EntryOf(&page);
  // A page with no list entry, or whose entry is hidden, counts as disconnected.
  return entry && entry->entry && entry->entry->IsVisible();
}

// Model names match exactly, case included. When several pages share the type, the first one in
// Pages() order is used, and only that one is checked for a connection. mayBeDisconnected skips
// that check, but a type with no page at all is still refused.
CZantroveUSBDevice& ControlService::Page(const Json::Value& model, bool mayBeDisconnected) {
  const std::string name = model.isString() ? model.asString() : std::string();
  int type = 0;
  for (const Model& m : kModels)
    if (name == m.name) type = m.deviceType;
  if (type == 0)
    Refuse(ControlInterface::kErrorUnknownDevice,
           "Unknown device \"" + name + "\": keyboard, mouse, mousepad or headset.");
  for (CZantroveUSBDevice* page : window_.Devices().Pages()) {
    if (!page || page->GetDeviceType() != type) continue;
    if (!mayBeDisconnected && !IsConnected(*page))
      Refuse(ControlInterface::kErrorNotConnected, "The " + name + " is not connected.");
    return *page;
  }
  Refuse(ControlInterface::kErrorNotConnected, "The " + name + " is not connected.");
}

// The panel is looked up by class among the page's sub-controls. A page without one is refused
// with NotSupported.
CDeviceProfileUI& ControlService::ProfilePanel(CZantroveUSBDevice& page) {
  CControlUI* found = window_.GetPaintManager()->FindSubControlByClass(&page, CDeviceProfileUI::kElementName);
  auto* panel =
      found ? static_cast<CDeviceProfileUI*>(found->GetInterface(CDeviceProfileUI::kElementName)) : nullptr;
  if (!panel) Refuse(ControlInterface::kErrorNotSupported, "This device keeps no profiles.");
  // A switch the user started in the window (its timer still running)
  // happens first, as before a click on one of the profile buttons.
  panel->SwitchToComboSelection();
  return *panel;
}

// Names match exactly, case included, and with duplicate names the first one wins. CheckNewName,
// by contrast, compares names without regard to case.
int ControlService::ProfileIndex(CDeviceProfileUI& panel, const std::string& name, const std::string& model) {
  const auto& entries = panel.List().Entries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].name == name) return static_cast<int>(i);
  Refuse(ControlInterface::kErrorUnknownProfile, "The " + model + " has no profile \"" + name + "\".");
}

// A name made only of whitespace is refused. A name equal, ignoring case, to any profile other
// than the one at except is refused too. Passing the profile's own index lets a rename change only
// its case; -1 checks against every profile.
void ControlService::CheckNewName(CDeviceProfileUI& panel, const std::string& name, int except) {
  if (name.find_first_not_of(" \t\r\n") == std::string::npos)
    Refuse(ControlInterface::kErrorInvalidArgument, "A profile name cannot be blank.");
  const auto& entries = panel.List().Entries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (static_cast<int>(i) != except && NotifyRoute<int>::EqualNoCase(entries[i].name, name))
      Refuse(ControlInterface::kErrorInvalidArgument, "Another profile is already named \"" + entries[i].name + "\".");
}

// The window writes the profile to the device and returns a negative count when the macros fail.
// By then the profile is already selected, which is why the message says it is active.
void ControlService::Activate(CZantroveUSBDevice& page, CDeviceProfileUI& panel) {
  const int macros = window_.ActivateProfileOn(page, panel.CurrentUuid());
  if (macros < 0)
    Refuse(ControlInterface::kErrorFailed,
           "The profile \"" + panel.List().CurrentName() + "\" is active, but its macros could not be written to the device.");
}

// Panel operations act on the current profile, so the target is made current for the operation.
// Afterwards the one that was active is found again by uuid, because the operation may shift
// indices. Example: with profile 2 active, deleting profile 0 selects 0, deletes it, then
// reselects the old active profile, now at index 1. When the target is already current, nothing is
// restored.
template <typename F>
void ControlService::WithProfileCurrent(CDeviceProfileUI& panel, int index, F&& operation) {
  const std::string active = panel.CurrentUuid();
  const bool other = index != panel.List().CurrentIndex();
  if (other) panel.SelectProfile(index, false);
  operation();
  if (!other) return;
  const auto& entries = panel.List().Entries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].uuid == active) panel.SelectProfile(static_cast<int>(i), false);
}

// ---- devices

Json::Value ControlService::ListDevices(const Json::Value&) {
  // What the window knows now; the battery comes from each connected device,
  // read as the power indicator reads it, and the answer goes once every
  // read is back.
  struct Listing {
    Json::Value devices{Json::arrayValue};
    // waiting starts at 1, a hold released by the final Done. This keeps the answer back while
    // reads are still being started, even if one completes at once. Example: two connected devices
    // raise it to 3, and the third Done sends the answer.
    int waiting = 1;
    Answer answer;
    void Done() {
      if (--waiting == 0 && answer) answer(Reply(devices));
    }
  };
  auto listing = std::make_shared<Listing>();
  std::vector<CZantroveUSBDevice*> toRead;
  // For each model, only the first page of its type is listed (the break below). The answer is
  // therefore in kModels order with at most one entry per model. toRead shares each entry's index,
  // with nullptr marking a disconnected device.
  for (const Model& model : kModels) {
    for (CZantroveUSBDevice* page : window_.Devices().Pages()) {
      if (!page || page->GetDeviceType() != model.deviceType) continue;
      Json::Value device(Json::objectValue);
      const bool connected = IsConnected(*page);
      device["model"] = model.name;
      device["type"] = model.deviceType;
      device["name"] = page->GetModelName().str();
      device["connected"] = connected;
      // These defaults are what a disconnected device, or a failed battery read, reports.
      device["firmware"] = "";
      device["profile"] = "";
      device["battery"] = -1;
      device["charging"] = false;
      if (connected) {
        device["firmware"] = FirmwareText(page->CommandChannel().Link().Attributes().VersionNumber);
        CControlUI* found =
            window_.GetPaintManager()->FindSubControlByClass(page, CDeviceProfileUI::kElementName);
        if (auto* panel = found ? static_cast<CDeviceProfileUI*>(found->GetInterface(CDeviceProfileUI::kElementName))
                                : nullptr)
          device["profile"] = panel->List().CurrentName();
        toRead.push_back(page);
      } else {
        toRead.push_back(nullptr);
      }
      listing->devices.append(device);
      break;
    }
  }
  // The answer is taken before any read starts, so a read that completes at once already finds it
  // in place.
  listing->answer = Defer();
  for (std::size_t i = 0; i < toRead.size(); ++i) {
    if (!toRead[i]) continue;
    ++listing->waiting;
    const auto index = static_cast<Json::ArrayIndex>(i);
    // The callback holds the listing by shared_ptr so the listing outlives this call, and index
    // points at the device's own entry. A record that is too short keeps the defaults but still
    // counts as done.
    toRead[i]->ReadPowerState([listing, index](std::span<const std::uint8_t> record) {
      if (record.size() >= CMpDevicePowerUI::kRecordSize) {
        Json::Value& device = listing->devices[index];
        // A level above 100 is a device fault, shown as full as the indicator does.
        device["battery"] = std::min<int>(record[CMpDevicePowerUI::kLevelByte], 100);
        device["charging"] = record[CMpDevicePowerUI::kSupplyByte] == CMpDevicePowerUI::kSupplyCharging;
      }
      listing->Done();
    });
  }
  listing->Done();
  // This return value is unused, because the answer was deferred.
  return {};
}

// ---- profiles

Json::Value ControlService::ListProfiles(const Json::Value& arguments) {
  CZantroveUSBDevice& page = Page(arguments[0]);
  CDeviceProfileUI& panel = ProfilePanel(page);
  Json::Value profiles(Json::arrayValue);
  const auto& entries = panel.List().Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Json::Value profile(Json::objectValue);
    profile["name"] = entries[i].name;
    profile["id"] = entries[i].uuid;
    // Only the current entry is marked active; "id" carries the profile's uuid.
    profile["active"] = static_cast<int>(i) == panel.List().CurrentIndex();
    profiles.append(profile);
  }
  return profiles;
}

Json::Value ControlService::SwitchProfile(const Json::Value& arguments) {
  // The model is read as text separately, for the error messages, because Page takes the raw Json
  // value.
  const std::string model = TextArgument(arguments, 0);
  CZantroveUSBDevice& page = Page(arguments[0]);
  CDeviceProfileUI& panel = ProfilePanel(page);
  const int index = ProfileIndex(panel, TextArgument(arguments, 1), model);
  // Switching to the profile that is already current does nothing, and nothing is written to the
  // device again.
  if (index == panel.List().CurrentIndex()) return {};
  if (!panel.SelectProfile(index, false))
    Refuse(ControlInterface::kErrorFailed, "The profile list could not be written.");
  Activate(page, panel);
  return {};
}

Json::Value ControlService::AddProfile(const Json::Value& arguments) {
  CZantroveUSBDevice& page = Page(arguments[0]);
  CDeviceProfileUI& panel = ProfilePanel(page);
  const std::string name = TextArgument(arguments, 1);
  // The name is optional. It is checked before the add, so a clash leaves no new profile behind.
  if (!name.empty()) CheckNewName(panel, name, -1);
  const ProfileOpResult result = panel.AddProfile();
  if (result.status == ProfileOpResult::Status::kRefused)
    Refuse(ControlInterface::kErrorFailed,
           "No more profiles can be added (at most " + std::to_string(DeviceProfileList::kMaxAddedProfiles) + ").");
  if (!result.done()) Refuse(ControlInterface::kErrorFailed, "The new profile could not be written.");
  // As in the window: the new profile is the one the user goes on with.
  panel.SelectProfile(result.index, false);
  // A failed rename after the add is only logged. The call still succeeds and returns the name the
  // new profile actually has.
  if (!name.empty() && panel.RenameProfile(name) != DeviceProfileList::kRenameDone)
    DebugPrintf("scripting: the new profile %s could not be renamed to %s", result.name.c_str(), name.c_str());
  Activate(page, panel);
  return panel.List().CurrentName();
}

Json::Value ControlService::CopyProfile(const Json::Value& arguments) {
  CZantroveUSBDevice& page = Page(arguments[0]);
  CDeviceProfileUI& panel = ProfilePanel(page);
  // Copies the current profile and returns the copy's name. The copy is not selected and is not
  // written to the device.
  const ProfileOpResult result = panel.CopyProfile();
  if (!result.done()) Refuse(ControlInterface::kErrorFailed, "The copy could not be written.");
  return result.name;
}

Json::Value ControlService::RenameProfile(const Json::Value& arguments) {
  const std::string model = TextArgument(arguments, 0);
  CZantroveUSBDevice& page = Page(arguments[0]);
  CDeviceProfileUI& panel = ProfilePanel(page);
  const int index = ProfileIndex(panel, TextArgument(arguments, 1), model);
  const std::string name = TextArgument(arguments, 2);
  // Passing index as the exception lets the profile keep its own name with different case.
  CheckNewName(panel, name, index);
  int result = DeviceProfileList::kRenameFailed;
  WithProfileCurrent(panel, index, [&] { result = panel.RenameProfile(name); });
  if (result != DeviceProfileList::kRenameDone)
    Refuse(ControlInterface::kErrorFailed, "The profile list could not be written.");
  return {};
}

Json::Value ControlService::DeleteProfile(const Json::Value& arguments) {
  const std::string model = TextArgument(arguments, 0);
  CZantroveUSBDevice& page = Page(arguments[0]);
  CDeviceProfileUI& panel = ProfilePanel(page);
  const int index = ProfileIndex(panel, TextArgument(arguments, 1), model);
  // At least two profiles must exist, so the device is never left without one.
  if (panel.List().Entries().size() < 2)
    Refuse(ControlInterface::kErrorInvalidArgument, "The last profile cannot be deleted.");
  // This is read before the delete, because the indices shift afterwards.
  const bool active = index == panel.List().CurrentIndex();
  ProfileOpResult result;
  WithProfileCurrent(panel, index, [&] { result = panel.DeleteProfile(); });
  if (!result.done()) Refuse(ControlInterface::kErrorFailed, "The profile could not be deleted.");
  // The active profile went: the one before it is active now.
  if (active) Activate(page, panel);
  return {};
}

Json::Value ControlService::ImportProfile(const Json::Value& arguments) {
  CZantroveUSBDevice& page = Page(arguments[0]);
  CDeviceProfileUI& panel = ProfilePanel(page);
  const std::string path = TextArgument(arguments, 1);
  std::error_code error;
  // The file must exist as a regular file before the panel reads it. kIgnored means the file was
  // read but holds no profile. The imported profile does not become active.
  if (path.empty() || !std::filesystem::is_regular_file(path, error))
    Refuse(ControlInterface::kErrorInvalidArgument, "No profile file \"" + path + "\".");
  const ProfileOpResult result = panel.ImportProfile(path);
  if (result.status == ProfileOpResult::Status::kIgnored)
    Refuse(ControlInterface::kErrorInvalidArgument, "\"" + path + "\" is not a profile.");
  if (!result.done()) Refuse(ControlInterface::kErrorFailed, "\"" + path + "\" could not be imported.");
  return result.name;
}

Json::Value ControlService::ExportProfile(const Json::Value& arguments) {
  const std::string model = TextArgument(arguments, 0);
  CZantroveUSBDevice& page = Page(arguments[0]);
  CDeviceProfileUI& panel = ProfilePanel(page);
  const int index = ProfileIndex(panel, TextArgument(arguments, 1), model);
  const std::string path = TextArgument(arguments, 2);
  if (path.empty()) Refuse(ControlInterface::kErrorInvalidArgument, "No file to export to.");
  ProfileOpResult result;
  // The export runs on the named profile through WithProfileCurrent, so the active profile is the
  // same afterwards. The path is checked only for being non-empty.
  WithProfileCurrent(panel, index, [&] { result = panel.ExportProfile(path); });
  if (!result.done()) Refuse(ControlInterface::kErrorFailed, "\"" + path + "\" could not be written.");
  return {};
}

Json::Value ControlService::ResetProfile(const Json::Value& arguments) {
  CZantroveUSBDevice& page = Page(arguments[0]);
  CDeviceProfileUI& panel = ProfilePanel(page);
  // Resets the current profile, then sends it to the device again.
  const ProfileOpResult result = panel.ResetProfile();
  if (!result.done()) Refuse(ControlInterface::kErrorFailed, "The profile could not be reset.");
  Activate(page, panel);
  return {};
}

// ---- DPI stages and polling rate

CZantroveMouseDevice& ControlService::MousePage(const Json::Value& model, const char* function) {
  CZantroveUSBDevice& page = Page(model);
  // A page that is not a mouse is refused with the feature named in the message, for example "The
  // keyboard has no DPI stages."
  auto* mouse = static_cast<CZantroveMouseDevice*>(page.GetInterface(CZantroveMouseDevice::kElementName));
  if (!mouse)
    Refuse(ControlInterface::kErrorNotSupported,
           "The " + (model.isString() ? model.asString() : std::string()) + " has no " + function + ".");
  return *mouse;
}

Json::Value ControlService::GetDpi(const Json::Value& arguments) {
  CZantroveMouseDevice& mouse = MousePage(arguments[0], "DPI stages");
  const DpiLimits& limits = mouse.Limits();
  const auto& stages = mouse.getStages();
  Json::Value list(Json::arrayValue);
  // All kStageCount stages are reported even when fewer are stored; a missing stage shows as a
  // default DpiStage. Stored values are in units of limits.step, so 16 with a step of 50 reports
  // 800 DPI.
  for (int s = 0; s < CZantroveMouseDevice::kStageCount; ++s) {
    const DpiStage stage = s < static_cast<int>(stages.size()) ? stages[static_cast<std::size_t>(s)] : DpiStage{};
    Json::Value entry(Json::objectValue);
    entry["stage"] = s + 1;
    entry["x"] = stage.stageDpiX * limits.step;
    entry["y"] = stage.stageDpiY * limits.step;
    entry["enabled"] = mouse.isStageChecked(s);
    entry["active"] = s == mouse.ActiveStage();
    list.append(entry);
  }
  return list;
}

Json::Value ControlService::SetDpiStage(const Json::Value& arguments) {
  CZantroveMouseDevice& mouse = MousePage(arguments[0], "DPI stages");
  const long long stage = NumberArgument(arguments, 1);
  if (stage < 1 || stage > CZantroveMouseDevice::kStageCount)
    Refuse(ControlInterface::kErrorInvalidArgument,
           "There are stages 1 to " + std::to_string(CZantroveMouseDevice::kStageCount) + ".");
  // A step of 0 or less is refused first, so the modulus and the division below never divide by
  // zero.
  const DpiLimits& limits = mouse.Limits();
  if (limits.step <= 0) Refuse(ControlInterface::kErrorFailed, "The mouse has not told its DPI range yet.");
  // The lowest value is at least one step, so no stage can be set to 0. When the highest is
  // unknown (0), the 16-bit limit of the stored units stands in for it. Example: with a step of
  // 50, 1650 is stored as 33, while 1625 is refused as not a multiple of 50.
  const int lowest = std::max(limits.lowestDpi, limits.step);
  const int highest = limits.HighestDpi() > 0 ? limits.HighestDpi() : 0xFFFF * limits.step;
  long long x = NumberArgument(arguments, 2);
  long long y = NumberArgument(arguments, 3);
  if (y == 0) y = x;  // Y follows X unless it is given
  for (long long dpi : {x, y})
    if (dpi < lowest || dpi > highest || dpi % limits.step != 0)
      Refuse(ControlInterface::kErrorInvalidArgument,
             std::to_string(dpi) + " DPI is not one the mouse takes: " + std::to_string(lowest) + " to " +
                 std::to_string(highest) + " in steps of " + std::to_string(limits.step) + ".");
  mouse.SetStageResolution(static_cast<int>(stage - 1), static_cast<int>(x / limits.step),
                           static_cast<int>(y / limits.step));
  return {};
}

Json::Value ControlService::EnableDpiStage(const Json::Value& arguments) {
  CZantroveMouseDevice& mouse = MousePage(arguments[0], "DPI stages");
  const long long stage = NumberArgument(arguments, 1);
  if (stage < 1 || stage > CZantroveMouseDevice::kStageCount)
    Refuse(ControlInterface::kErrorInvalidArgument,
           "There are stages 1 to " + std::to_string(CZantroveMouseDevice::kStageCount) + ".");
  const int s = static_cast<int>(stage - 1);
  // A missing or non-boolean third argument means off.
  const bool on = arguments[2].isBool() && arguments[2].asBool();
  if (!on) {
    bool another = false;
    for (int other = 0; other < CZantroveMouseDevice::kStageCount; ++other)
      if (other != s && mouse.isStageChecked(other)) another = true;
    // Turning off the only enabled stage is refused, so at least one stage always stays on.
    if (!another) Refuse(ControlInterface::kErrorInvalidArgument, "The last enabled stage stays on.");
  }
  // A stage already in the asked state is left alone and gets no click.
  if (mouse.isStageChecked(s) == on) return {};
  // What a click on the stage's check does.
  mouse.OnStageCheckChanged(s, on);
  return {};
}

// Device types 2 and 1 are the mouse and the keyboard in kModels; every other type has no rates
// and is refused by the callers.
std::span<const int> ControlService::PollingRates(int deviceType) {
  if (deviceType == 2) return kMouseRates;
  if (deviceType == 1) return kKeyboardRates;
  return {};
}

Json::Value ControlService::GetPollingRate(const Json::Value& arguments) {
  CZantroveUSBDevice& page = Page(arguments[0]);
  const std::span<const int> rates = PollingRates(page.GetDeviceType());
  if (rates.empty()) Refuse(ControlInterface::kErrorNotSupported, "This device has no polling rate.");
  // The chosen option of the page is what the device was given.
  for (std::size_t i = 0; i < rates.size(); ++i) {
    CControlUI* found =
        window_.GetPaintManager()->FindSubControlByName(&page, ("polling_rate_option_" + std::to_string(i)).c_str());
    auto* option = found ? static_cast<COptionUI*>(found->GetInterface("Option")) : nullptr;
    // The first selected option wins. When none is selected, the call is refused with Failed.
    if (option && option->IsSelected()) return static_cast<Json::UInt>(rates[i]);
  }
  Refuse(ControlInterface::kErrorFailed, "The page shows no polling rate.");
}

Json::Value ControlService::SetPollingRate(const Json::Value& arguments) {
  CZantroveUSBDevice& page = Page(arguments[0]);
  const std::span<const int> rates = PollingRates(page.GetDeviceType());
  if (rates.empty()) Refuse(ControlInterface::kErrorNotSupported, "This device has no polling rate.");
  const long long hz = NumberArgument(arguments, 1);
  int index = -1;
  std::string offered;
  for (std::size_t i = 0; i < rates.size(); ++i) {
    if (rates[i] == hz) index = static_cast<int>(i);
    // The list of offered rates goes into the refusal text, for example "1000, 500, 250, 125" for
    // a keyboard.
    offered += (offered.empty() ? "" : ", ") + std::to_string(rates[i]);
  }
  if (index < 0)
    Refuse(ControlInterface::kErrorInvalidArgument,
           std::to_string(hz) + " Hz is not a rate of this device: " + offered + ".");
  // A mouse page takes the rate index directly through its own handler.
  if (auto* mouse = static_cast<CZantroveMouseDevice*>(page.GetInterface(CZantroveMouseDevice::kElementName))) {
    mouse->OnPollingRateSelected(index);
    return {};
  }
  // The keyboard's option, chosen as a click chooses it.
  CControlUI* found =
      window_.GetPaintManager()->FindSubControlByName(&page, ("polling_rate_option_" + std::to_string(index)).c_str());
  auto* option = found ? static_cast<COptionUI*>(found->GetInterface("Option")) : nullptr;
  if (!option) Refuse(ControlInterface::kErrorNotSupported, "This device's page has no polling rate options.");
  // The option is selected and then a SELECTCHANGED notification is sent to the page by hand, so
  // the page reacts as it does to a click.
  option->Selected(true, false);
  TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_SELECTCHANGED;
  msg.pSender = option;
  page.OnPageNotify(msg);
  return {};
}

// ---- lighting

std::vector<LightName> ControlService::EffectNames(const CZantroveUSBDevice& page, LightZone zone) {
  // The lists the lighting panel is filled from; the index is the effect code.
  LightNameList lists;
  // The lists are loaded again on every call for the page's model number; nothing is cached.
  lists.LoadDefaults(DataFolders::DefaultDataFolder(), page.GetModelNumber());
  return lists.Effects(zone);
}

Json::Value ControlService::GetLighting(const Json::Value& arguments) {
  CZantroveUSBDevice& page = Page(arguments[0]);
  CLightControlUI* panel = page.LightPanel();
  if (!panel) Refuse(ControlInterface::kErrorNotSupported, "This device has no lighting.");
  Json::Value zones(Json::arrayValue);
  const int count = page.LightingZoneCount();
  // Zones stop at whichever is smaller: the device's zone count or the size of kZones.
  for (int z = 0; z < count && z < static_cast<int>(std::size(kZones)); ++z) {
    const ZoneFields& f = kZones[z];
    const LightSetting& record = page.LightSettingOfZone(z);
    Json::Value zone(Json::objectValue);
    zone["zone"] = f.name;
    zone["effect"] = record.*f.effect;
    zone["brightness"] = record.*f.brightness;
    zone["speed"] = record.*f.speed;
    // Any non-zero direction byte reads as "left".
    zone["direction"] = record.*f.direction ? "left" : "right";
    zone["multicolour"] = record.*f.multiColour != 0;
    zone["colour"] = ColourText(record.*f.red, record.*f.green, record.*f.blue);
    // The effects the zone's list offers, with the names the window shows.
    Json::Value effects(Json::arrayValue);
    const std::vector<LightName> names = EffectNames(page, f.zone);
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Only visible effects are listed, but each keeps its index in the full list as its code, so
      // the codes can have gaps.
      if (!names[i].visible) continue;
      Json::Value effect(Json::objectValue);
      effect["effect"] = static_cast<int>(i);
      const CDuiString text = CResourceManager::GetInstance()->GetText(names[i].name.c_str());
      // A name with no translation in the resources is shown as its raw key.
      effect["name"] = text.IsEmpty() ? names[i].name : text.str();
      if (static_cast<int>(i) == record.*f.effect) zone["effect_name"] = effect["name"];
      effects.append(effect);
    }
    // effect_name stays empty when the current code is not a visible entry.
    if (!zone.isMember("effect_name")) zone["effect_name"] = "";
    zone["effects"] = effects;
    zones.append(zone);
  }
  return zones;
}

Json::Value ControlService::SetLighting(const Json::Value& arguments) {
  CZantroveUSBDevice& page = Page(arguments[0]);
  CLightControlUI* panel = page.LightPanel();
  if (!panel) Refuse(ControlInterface::kErrorNotSupported, "This device has no lighting.");
  // A missing zone means "main". Only zones the device has can match, and only those are listed in
  // the refusal.
  const std::string zoneName = TextArgument(arguments, 1).empty() ? "main" : TextArgument(arguments, 1);
  const ZoneFields* f = nullptr;
  const int count = page.LightingZoneCount();
  std::string offered;
  for (int z = 0; z < count && z < static_cast<int>(std::size(kZones)); ++z) {
    if (zoneName == kZones[z].name) f = &kZones[z];
    offered += (offered.empty() ? "" : ", ") + std::string(kZones[z].name);
  }
  if (!f) Refuse(ControlInterface::kErrorInvalidArgument, "No lighting zone \"" + zoneName + "\": " + offered + ".");
  const Json::Value& settings = arguments[2];
  if (!settings.isObject() || settings.empty())
    Refuse(ControlInterface::kErrorInvalidArgument, "Nothing to set.");

  // The changes go into a copy of the zone's record. A refusal part-way through the settings
  // leaves the page untouched, because nothing is committed until every key has passed.
  LightSetting record = page.LightSettingOfZone(static_cast<int>(f->zone));
  const std::string prefix = LightZonePrefix(f->zone);
  // The range comes from the panel's own slider (the zone prefix plus the slider name), so scripts
  // get the same limits as the window. kDefaultMaximum is used when that slider is missing.
  const auto sliderMaximum = [&](const char* name) {
    CControlUI* found = window_.GetPaintManager()->FindSubControlByName(panel, (prefix + name).c_str());
    auto* slider = found ? static_cast<CSliderUI*>(found->GetInterface("Slider")) : nullptr;
    return slider ? slider->GetMaxValue() : CLightControlUI::kDefaultMaximum;
  };
  for (const std::string& key : settings.getMemberNames()) {
    const Json::Value& value = settings[key];
    const auto level = [&](const char* what, int maximum) {
      if (!value.isIntegral() || !value.isInt() || value.asInt() < 0 || value.asInt() > maximum)
        Refuse(ControlInterface::kErrorInvalidArgument,
               std::string("The ") + what + " is 0 to " + std::to_string(maximum) + ".");
      return static_cast<std::uint8_t>(value.asInt());
    };
    if (key == "effect") {
      // Only an effect the zone's list offers.
      const std::vector<LightName> names = EffectNames(page, f->zone);
      // A non-integral value becomes -1, which is reported as "of that kind".
      const int code = value.isIntegral() && value.isInt() ? value.asInt() : -1;
      if (code < 0 || code >= static_cast<int>(names.size()) || !names[static_cast<std::size_t>(code)].visible)
        Refuse(ControlInterface::kErrorInvalidArgument,
               "The " + zoneName + " zone has no effect " + (code >= 0 ? std::to_string(code) : std::string("of that kind")) +
                   " (ostrelctl MODEL lighting lists them).");
      record.*f->effect = static_cast<std::uint8_t>(code);
    } else if (key == "brightness") {
      record.*f->brightness = level("brightness", sliderMaximum(CLightControlUI::kBrightnessSlider));
    } else if (key == "speed") {
      record.*f->speed = level("speed", sliderMaximum(CLightControlUI::kSpeedSlider));
    } else if (key == "direction") {
      const std::string d = value.isString() ? value.asString() : std::string();
      if (d != "left" && d != "right")
        Refuse(ControlInterface::kErrorInvalidArgument, "The direction is left or right.");
      record.*f->direction = d == "left" ? 1 : 0;
    } else if (key == "multicolour") {
      if (!value.isBool()) Refuse(ControlInterface::kErrorInvalidArgument, "multicolour is true or false.");
      record.*f->multiColour = value.asBool() ? 1 : 0;
    } else if (key == "colour") {
      const std::string text = value.isString() ? value.asString() : std::string();
      char* end = nullptr;
      // strtoul alone would also accept a sign, leading spaces or extra text. The length check,
      // the end check and the character check refuse those. Example: "FF8000" gives 0xFF8000, so
      // red 255, green 128 and blue 0. Lower-case digits work too.
      const unsigned long rgb = std::strtoul(text.c_str(), &end, 16);
      if (text.size() != 6 || !end || *end || text.find_first_of("+- ") != std::string::npos)
        Refuse(ControlInterface::kErrorInvalidArgument, "A colour is six hexadecimal digits, RRGGBB.");
      record.*f->red = static_cast<std::uint8_t>(rgb >> 16);
      record.*f->green = static_cast<std::uint8_t>(rgb >> 8);
      record.*f->blue = static_cast<std::uint8_t>(rgb);
    } else {
      Refuse(ControlInterface::kErrorInvalidArgument,
             "Unknown lighting setting \"" + key + "\": effect, colour, brightness, speed, direction, multicolour.");
    }
  }
  // The way every change of the lighting panel goes: record, profile, file,
  // preview and panel, device.
  if (!page.CommitLightSetting(f->zone, record))
    Refuse(ControlInterface::kErrorFailed, "The lighting is kept in the profile, but the device did not take it.");
  return {};
}

// ---- key assignments

namespace {

// Looks up a resource key's text in the current interface language. Key, function and gun names
// that scripts see and match therefore follow the window's language.
std::string Translated(std::string_view key) {
  return CResourceManager::GetInstance()->GetText(std::string(key).c_str()).str();
}

ostrel::KeyPage KeyPageOf(const CZantroveUSBDevice& page) {
  // Device type 1 uses the keyboard's key layout; every other type uses the mouse's.
  return page.GetDeviceType() == 1 ? ostrel::KeyPage::kKeyboard : ostrel::KeyPage::kMouse;
}

}  // namespace

CZantroveUSBDevice& ControlService::KeyPage(const Json::Value& model) {
  CZantroveUSBDevice& page = Page(model);
  // Both the assignment panel and the key list must exist before any key handler runs.
  if (!page.KeyAssignmentPanel() || !page.KeyAssignments())
    Refuse(ControlInterface::kErrorNotSupported,
           "The " + (model.isString() ? model.asString() : std::string()) + " has no key assignments.");
  return page;
}

int ControlService::KeyIndex(CZantroveUSBDevice& page, const std::string& key, const std::string& model) {
  const std::vector<KeyButtonText> texts = page.KeyAssignmentTexts();
  const std::size_t count = page.KeyAssignments()->Size();
  // One to four digits count as a 1-based key number, so "3" is index 2; the length limit keeps
  // stoul from going out of range. A number outside 1 to count is refused without trying the
  // names. Any other text is matched with SameText against the titles of the keys that are shown.
  if (!key.empty() && key.size() < 5 && key.find_first_not_of("0123456789") == std::string::npos) {
    const std::size_t number = std::stoul(key);
    if (number >= 1 && number <= count) return static_cast<int>(number - 1);
  } else {
    for (std::size_t i = 0; i < texts.size() && i < count; ++i)
      if (!texts[i].toolTitle.empty() && KeyTextRefresh::SameText(key, texts[i].toolTitle)) return static_cast<int>(i);
  }
  Refuse(ControlInterface::kErrorUnknownKey, "The " + model + " has no key \"" + key + "\" (ostrelctl " + model +
                                                 " key list names them, 1 to " + std::to_string(count) + ").");
}

void ControlService::AssignKey(CZantroveUSBDevice& page, int index, const KeyAction& action) {
  const KeyList& keys = *page.KeyAssignments();
  const auto at = static_cast<std::size_t>(index);
  const KeyEntry wanted{action, keys.Entries()[at].defaultAction};
  // On a mouse, the change is checked against the whole list first, so that some key still does
  // the left button.
  if (keys.Page() == ostrel::KeyPage::kMouse && !keys.KeepsLeftButton(at, wanted))
    Refuse(ControlInterface::kErrorInvalidArgument, "One key must keep the left button.");
  // A click on the key button, then the function into the panel and a
  // click on its store button, then on "save to device".
  page.showKey(index);
  const KeyPanelStoreOutcome outcome = page.KeyAssignmentPanel()->AssignAction(action);
  // A panel that stores nothing counts as a success only when the key already holds the wanted
  // action. After that, the list is saved to the device.
  if (!outcome.stored && keys.Entries()[at] != wanted)
    Refuse(ControlInterface::kErrorInvalidArgument, "The key panel does not take that function for this key.");
  page.SaveKeyAssignments();
}

Json::Value ControlService::ListKeys(const Json::Value& arguments) {
  CZantroveUSBDevice& page = KeyPage(arguments[0]);
  const std::vector<KeyEntry>& entries = page.KeyAssignments()->Entries();
  const std::vector<std::string> macros = page.KeyMacroNames();
  const std::vector<KeyButtonText> texts = page.KeyAssignmentTexts();
  Json::Value keys(Json::arrayValue);
  for (std::size_t i = 0; i < entries.size() && i < texts.size(); ++i) {
    // Keys without a name have no button on the page.
    if (texts[i].toolTitle.empty()) continue;
    Json::Value key(Json::objectValue);
    // Numbers are 1-based positions in the full list, and nameless keys are skipped, so the
    // numbers can have gaps. These are the numbers KeyIndex accepts.
    key["key"] = static_cast<int>(i + 1);
    key["name"] = texts[i].toolTitle;
    key["function"] = KeyFunctionText::Text(entries[i].current, KeyPageOf(page), macros, &Translated);
    key["default"] = entries[i].current == entries[i].defaultAction;
    keys.append(key);
  }
  return keys;
}

Json::Value ControlService::ListKeyFunctions(const Json::Value& arguments) {
  CZantroveUSBDevice& page = KeyPage(arguments[0]);
  Json::Value functions(Json::arrayValue);
  // These are the same names, macros and translation that SetKey's lookup matches against.
  for (const KeyFunctionNames::Named& named :
       KeyFunctionNames::Offered(page.GetDeviceType(), KeyPageOf(page), page.KeyMacroNames(), &Translated))
    functions.append(named.text);
  return functions;
}

Json::Value ControlService::SetKey(const Json::Value& arguments) {
  const std::string model = TextArgument(arguments, 0);
  CZantroveUSBDevice& page = KeyPage(arguments[0]);
  const int index = KeyIndex(page, TextArgument(arguments, 1), model);
  const std::string text = TextArgument(arguments, 2);
  const std::optional<KeyAction> action =
      KeyFunctionNames::Find(text, page.GetDeviceType(), KeyPageOf(page), page.KeyMacroNames(), &Translated);
  if (!action)
    Refuse(ControlInterface::kErrorInvalidArgument,
           "No function \"" + text + "\" (ostrelctl " + model + " key functions lists them).");
  AssignKey(page, index, *action);
  return {};
}

Json::Value ControlService::DefaultKey(const Json::Value& arguments) {
  const std::string model = TextArgument(arguments, 0);
  CZantroveUSBDevice& page = KeyPage(arguments[0]);
  const int index = KeyIndex(page, TextArgument(arguments, 1), model);
  // Goes the same way as SetKey, but with the key's stored default action.
  AssignKey(page, index, page.KeyAssignments()->Entries()[static_cast<std::size_t>(index)].defaultAction);
  return {};
}

// ---- macros

MacroEditorBinding& ControlService::Macros(CZantroveUSBDevice& page, const std::string& model) {
  MacroEditorBinding* macros = page.MacroEditor();
  // Both the binding and its editor must exist.
  if (!macros || !macros->Editor()) Refuse(ControlInterface::kErrorNotSupported, "The " + model + " has no macros.");
  return *macros;
}

// Names match exactly, and the index is 0-based; ListMacros shows numbers starting at 1.
int ControlService::MacroNumber(MacroEditorBinding& macros, const std::string& name, const std::string& model) {
  const std::vector<std::string> names = macros.Editor()->MacroNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  Refuse(ControlInterface::kErrorInvalidArgument, "The " + model + " has no macro \"" + name + "\".");
}

Json::Value ControlService::ListMacros(const Json::Value& arguments) {
  const std::string model = TextArgument(arguments, 0);
  MacroEditorBinding& macros = Macros(Page(arguments[0]), model);
  Json::Value list(Json::arrayValue);
  const std::vector<std::string> names = macros.Editor()->MacroNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    Json::Value macro(Json::objectValue);
    macro["number"] = static_cast<int>(i + 1);
    macro["name"] = names[i];
    list.append(macro);
  }
  return list;
}

Json::Value ControlService::ImportMacro(const Json::Value& arguments) {
  const std::string model = TextArgument(arguments, 0);
  MacroEditorBinding& macros = Macros(Page(arguments[0]), model);
  const std::string path = TextArgument(arguments, 1);
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error))
    Refuse(ControlInterface::kErrorInvalidArgument, "No macro file \"" + path + "\".");
  // A macro file is a JSON object with its "Events" list.
  const Json::Value document = JsonFileUtil::ReadJson(path);
  // The file's form and the macro limit are both checked before the import, so a refused call adds
  // nothing. An empty name back from the import means it failed.
  if (!document.isObject() || !document["Events"].isArray())
    Refuse(ControlInterface::kErrorInvalidArgument, "\"" + path + "\" is not a macro file.");
  if (static_cast<int>(macros.Editor()->MacroNames().size()) >= CMacroControlUI::kMaxMacros)
    Refuse(ControlInterface::kErrorInvalidArgument,
           "The " + model + " has " + std::to_string(CMacroControlUI::kMaxMacros) + " macros, no more can be added.");
  const std::string name = macros.ImportMacroFrom(path);
  if (name.empty()) Refuse(ControlInterface::kErrorFailed, "\"" + path + "\" could not be imported.");
  return name;
}

Json::Value ControlService::ExportMacro(const Json::Value& arguments) {
  const std::string model = TextArgument(arguments, 0);
  MacroEditorBinding& macros = Macros(Page(arguments[0]), model);
  const int number = MacroNumber(macros, TextArgument(arguments, 1), model);
  const std::string path = TextArgument(arguments, 2);
  if (path.empty()) Refuse(ControlInterface::kErrorInvalidArgument, "No file to export to.");
  if (!macros.ExportMacroTo(number, path))
    Refuse(ControlInterface::kErrorFailed,
           "\"" + path + "\" could not be written (a macro that was never saved has nothing to export).");
  return {};
}

Json::Value ControlService::DeleteMacro(const Json::Value& arguments) {
  const std::string model = TextArgument(arguments, 0);
  MacroEditorBinding& macros = Macros(Page(arguments[0]), model);
  const int number = MacroNumber(macros, TextArgument(arguments, 1), model);
  if (!macros.DeleteMacroAt(number)) Refuse(ControlInterface::kErrorFailed, "The macro could not be deleted.");
  return {};
}

Json::Value ControlService::DownloadMacros(const Json::Value& arguments) {
  const std::string model = TextArgument(arguments, 0);
  CZantroveUSBDevice& page = Page(arguments[0]);
  // Called only for its check that the device has macros.
  Macros(page, model);
  const int result = page.DownloadMacros(0);
  // A positive result is the number of actions that do not fit. kUnreachable means the device did
  // not take the macros. Anything else is success.
  if (result == MacroDownload::kUnreachable)
    Refuse(ControlInterface::kErrorFailed, "The " + model + " did not take the macros.");
  if (result > 0)
    Refuse(ControlInterface::kErrorFailed, "The macros do not fit into the " + model + ": at least " +
                                               std::to_string(result) + " actions must go.");
  return {};
}

// ---- shooting data

CShootControlUI& ControlService::ShootPanel(const Json::Value& model) {
  CZantroveMouseDevice& mouse = MousePage(model, "shooting data");
  CShootControlUI* panel = mouse.ShootPanel();
  if (!panel) Refuse(ControlInterface::kErrorNotSupported, "This mouse has no shooting data.");
  return *panel;
}

// Accepts a 1-based number as text, or a preset name in the current language compared with
// SameText. The first gun that matches wins.
int ControlService::GunIndex(const std::string& gun) {
  for (int g = 0; g < ShootDataFile::kGunCount; ++g)
    if (gun == std::to_string(g + 1) ||
        KeyTextRefresh::SameText(gun, Translated(GunPresetNames[static_cast<std::size_t>(g)])))
      return g;
  Refuse(ControlInterface::kErrorInvalidArgument,
         "No gun \"" + gun + "\": 1 to " + std::to_string(ShootDataFile::kGunCount) +
             " or a name as ostrelctl mouse shooting list gives it.");
}

Json::Value ControlService::ListGuns(const Json::Value& arguments) {
  CShootControlUI& panel = ShootPanel(arguments[0]);
  Json::Value guns(Json::arrayValue);
  for (int g = 0; g < ShootDataFile::kGunCount; ++g) {
    Json::Value gun(Json::objectValue);
    gun["gun"] = g + 1;
    gun["name"] = Translated(GunPresetNames[static_cast<std::size_t>(g)]);
    // "shown" marks the gun the panel displays at the moment.
    gun["shown"] = g == panel.CurrentGun();
    guns.append(gun);
  }
  return guns;
}

Json::Value ControlService::ImportShootData(const Json::Value& arguments) {
  CShootControlUI& panel = ShootPanel(arguments[0]);
  const int gun = GunIndex(TextArgument(arguments, 1));
  const std::string path = TextArgument(arguments, 2);
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error))
    Refuse(ControlInterface::kErrorInvalidArgument, "No shooting file \"" + path + "\".");
  // A gun's file is a JSON object with its "Events" list.
  const Json::Value document = JsonFileUtil::ReadJson(path);
  if (!document.isObject() || !document["Events"].isArray())
    Refuse(ControlInterface::kErrorInvalidArgument, "\"" + path + "\" is not a gun's shooting file.");
  // A click on the gun, then on import.
  panel.SelectGun(gun);
  panel.LoadBullet();
  if (!panel.ImportShootData(path)) Refuse(ControlInterface::kErrorFailed, "\"" + path + "\" could not be imported.");
  return {};
}

Json::Value ControlService::ExportShootData(const Json::Value& arguments) {
  CShootControlUI& panel = ShootPanel(arguments[0]);
  const int gun = GunIndex(TextArgument(arguments, 1));
  const std::string path = TextArgument(arguments, 2);
  if (path.empty()) Refuse(ControlInterface::kErrorInvalidArgument, "No file to export to.");
  // The export works on the gun the panel shows, so that gun is selected and loaded first. It
  // stays selected afterwards.
  panel.SelectGun(gun);
  panel.LoadBullet();
  if (!panel.ExportShootData(path)) Refuse(ControlInterface::kErrorFailed, "\"" + path + "\" could not be written.");
  return {};
}

Json::Value ControlService::ResetShootData(const Json::Value& arguments) {
  CShootControlUI& panel = ShootPanel(arguments[0]);
  const int gun = GunIndex(TextArgument(arguments, 1));
  // The gun is reset by its index, without changing the panel's selection.
  if (!panel.ResetGun(gun)) Refuse(ControlInterface::kErrorFailed, "The gun's defaults could not be copied.");
  return {};
}

Json::Value ControlService::DownloadShootData(const Json::Value& arguments) {
  // Called only for its checks; MousePage below repeats the mouse check.
  ShootPanel(arguments[0]);
  // What the panel's send button does.
  MousePage(arguments[0], "shooting data").DownloadShootData();
  return {};
}

// ---- updates

Json::Value ControlService::CheckUpdates(const Json::Value&) {
  // The answer sits in a shared_ptr so the copyable callback can call it after this method has
  // returned.
  auto answer = std::make_shared<Answer>(Defer());
  const bool started = window_.CheckUpdatesForScript(
      [answer](const std::vector<UpdateInfo>& rows, const std::vector<bool>& reached) {
        if (!*answer) return;
        Json::Value list(Json::arrayValue);
        bool anyReached = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
          Json::Value row(Json::objectValue);
          // reached is read at the same index as rows. A row counts as offered only when the
          // service was reached for it and its status is not current.
          const bool offered = reached[i] && rows[i].status != kUpdateCurrent;
          row["name"] = rows[i].name;
          row["installed"] = rows[i].installedText;
          row["offered"] = offered ? rows[i].offeredText : std::string();
          row["status"] = !reached[i] ? "unreachable" : offered ? "offered" : "current";
          anyReached = anyReached || reached[i];
          list.append(row);
        }
        // When every row failed, the call is answered with an error. An empty list of rows still
        // gets a normal, empty answer.
        if (!anyReached && !rows.empty()) {
          (*answer)(ErrorReply(ControlInterface::kErrorFailed, "The update service could not be reached."));
        } else {
          (*answer)(Reply(list));
        }
      });
  // When the window will not start a check, one is already running and this call is refused.
  if (!started && *answer)
    (*answer)(ErrorReply(ControlInterface::kErrorFailed, "An update check is already running."));
  return {};
}

// ---- the headset's sound

CZantroveHS6533Device& ControlService::HeadsetPage(const Json::Value& model) {
  CZantroveUSBDevice& page = Page(model);
  auto* headset = static_cast<CZantroveHS6533Device*>(page.GetInterface(CZantroveHS6533Device::kElementName));
  if (!headset)
    Refuse(ControlInterface::kErrorNotSupported,
           "The " + (model.isString() ? model.asString() : std::string()) + " has no sound settings.");
  return *headset;
}

std::pair<int, int> ControlService::SoundSliderRange(CZantroveHS6533Device& headset, const std::string& name, int low,
                                                     int high) {
  // Uses the page slider's own limits when the slider exists, and the given defaults otherwise.
  CControlUI* found = window_.GetPaintManager()->FindSubControlByName(&headset, name.c_str());
  if (auto* slider = found ? static_cast<CSliderUI*>(found->GetInterface("Slider")) : nullptr)
    return {slider->GetMinValue(), slider->GetMaxValue()};
  return {low, high};
}

int ControlService::CustomEqIndex(CZantroveHS6533Device& headset, const std::string& name) {
  // Names match exactly, and the index is 0-based in the headset's list.
  const std::vector<std::string>& names = headset.CustomEqNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  Refuse(ControlInterface::kErrorInvalidArgument, "The headset has no custom equaliser \"" + name + "\".");
}

Json::Value ControlService::GetSound(const Json::Value& arguments) {
  CZantroveHS6533Device& headset = HeadsetPage(arguments[0]);
  const HeadsetSettings& sound = headset.SoundSettings();
  Json::Value values(Json::objectValue);
  values["eq"] = sound.eqType;
  // The band sliders are what the page shows and what the chip was given.
  Json::Value bands(Json::arrayValue);
  if (CVoice6533ControlUI* panel = headset.VoicePanel()) {
    for (int band = 0; band < CVoice6533ControlUI::kBandCount; ++band) bands.append(panel->GetBand(band));
  } else {
    for (int gain : headset.EqBands()) bands.append(gain);
  }
  values["bands"] = bands;
  Json::Value customs(Json::arrayValue);
  for (const std::string& name : headset.CustomEqNames()) customs.append(name);
  values["custom_eqs"] = customs;
  const auto& names = headset.CustomEqNames();
  const int selected = sound.customEqSelectIndex;
  // The top equaliser option, kEqOptionCount, stands for the custom one. A custom name is reported
  // only for that option and only with a valid selection.
  values["custom_eq"] = sound.eqType == CVoice6533ControlUI::kEqOptionCount && selected >= 0 &&
                                static_cast<std::size_t>(selected) < names.size()
                            ? names[static_cast<std::size_t>(selected)]
                            : std::string();
  values["mic_muted"] = headset.IsMicMuted();
  values["monitor_muted"] = headset.IsMonitorMuted();
  values["mic_volume"] = sound.micInValue;
  values["monitor_volume"] = sound.micMonitorValue;
  values["voice"] = sound.magicEnable != 0;
  values["voice_effect"] = sound.magicType;
  return values;
}

Json::Value ControlService::SetSound(const Json::Value& arguments) {
  CZantroveHS6533Device& headset = HeadsetPage(arguments[0]);
  const Json::Value& values = arguments[1];
  if (!values.isObject() || values.empty()) Refuse(ControlInterface::kErrorInvalidArgument, "Nothing to set.");
  // Every value is checked before anything changes.
  const auto number = [&](const char* key, int low, int high) {
    const Json::Value& value = values[key];
    if (!value.isIntegral() || !value.isInt() || value.asInt() < low || value.asInt() > high)
      Refuse(ControlInterface::kErrorInvalidArgument,
             std::string(key) + " is " + std::to_string(low) + " to " + std::to_string(high) + ".");
    return value.asInt();
  };
  const auto flag = [&](const char* key) {
    if (!values[key].isBool()) Refuse(ControlInterface::kErrorInvalidArgument, std::string(key) + " is true or false.");
    return values[key].asBool();
  };
  static constexpr const char* kKeys[] = {"eq",         "custom_eq",      "mic_muted", "monitor_muted",
                                          "mic_volume", "monitor_volume", "voice",     "voice_effect"};
  // Unknown keys are refused before any value is read.
  for (const std::string& key : values.getMemberNames()) {
    bool known = false;
    for (const char* k : kKeys) known = known || key == k;
    if (!known)
      Refuse(ControlInterface::kErrorInvalidArgument,
             "Unknown sound setting \"" + key +
                 "\": eq, custom_eq, mic_muted, monitor_muted, mic_volume, monitor_volume, voice, voice_effect.");
  }
  // Volumes are checked against the page's own slider ranges, 0 to 100 when a slider is missing.
  const auto [micLow, micHigh] = SoundSliderRange(headset, CVoice6533ControlUI::kMicSlider, 0, 100);
  const auto [monitorLow, monitorHigh] = SoundSliderRange(headset, CVoice6533ControlUI::kMonitorSlider, 0, 100);
  const bool hasEq = values.isMember("eq"), hasCustom = values.isMember("custom_eq");
  const int eq = hasEq ? number("eq", 1, CVoice6533ControlUI::kEqOptionCount) : 0;
  int custom = -1;
  if (hasCustom) {
    if (!values["custom_eq"].isString()) Refuse(ControlInterface::kErrorInvalidArgument, "custom_eq is a name.");
    custom = CustomEqIndex(headset, values["custom_eq"].asString());
  }
  const bool hasMic = values.isMember("mic_muted"), hasMonitor = values.isMember("monitor_muted");
  const bool micMuted = hasMic && flag("mic_muted"), monitorMuted = hasMonitor && flag("monitor_muted");
  const bool hasMicVolume = values.isMember("mic_volume"), hasMonitorVolume = values.isMember("monitor_volume");
  const int micVolume = hasMicVolume ? number("mic_volume", micLow, micHigh) : 0;
  const int monitorVolume = hasMonitorVolume ? number("monitor_volume", monitorLow, monitorHigh) : 0;
  const bool hasVoice = values.isMember("voice"), hasEffect = values.isMember("voice_effect");
  const bool voice = hasVoice && flag("voice");
  // The voice effect is 1 to 4.
  const int effect = hasEffect ? number("voice_effect", 1, 4) : 0;

  // Then each as its control does it.
  std::string refused;
  const auto note = [&](bool done, const char* what) {
    if (!done) refused += (refused.empty() ? "" : ", ") + std::string(what);
  };
  // Changes are made in this fixed order, whatever the object's key order is. Refusals from the
  // chip are gathered and reported together at the end, and the changes that did go through stay.
  // The voice switch's result is not checked.
  if (hasEq) note(headset.SelectEqType(eq), "the equaliser");
  if (hasCustom) note(headset.SelectCustomEq(custom), "the custom equaliser");
  if (hasMic) note(headset.SetMicMuted(micMuted), "the microphone's mute");
  if (hasMonitor) note(headset.SetMonitorMuted(monitorMuted), "the monitor's mute");
  if (hasMicVolume) note(headset.SetMicVolume(micVolume), "the microphone's level");
  if (hasMonitorVolume) note(headset.SetMonitorVolume(monitorVolume), "the monitor's level");
  if (hasVoice) headset.SetMagicVoiceEnabled(voice);
  if (hasEffect) note(headset.SelectMagicVoice(effect), "the voice effect");
  if (!refused.empty()) Refuse(ControlInterface::kErrorFailed, "The audio chip did not take " + refused + ".");
  return {};
}

Json::Value ControlService::SetEqBand(const Json::Value& arguments) {
  CZantroveHS6533Device& headset = HeadsetPage(arguments[0]);
  const long long band = NumberArgument(arguments, 1);
  if (band < 1 || band > CVoice6533ControlUI::kBandCount)
    Refuse(ControlInterface::kErrorInvalidArgument,
           "There are bands 1 to " + std::to_string(CVoice6533ControlUI::kBandCount) + ".");
  const Json::Value& value = arguments[2];
  const auto [low, high] =
      SoundSliderRange(headset, CVoice6533ControlUI::kBandSlider + std::to_string(band - 1), -12, 12);
  if (!value.isIntegral() || !value.isInt() || value.asInt() < low || value.asInt() > high)
    Refuse(ControlInterface::kErrorInvalidArgument,
           "A band's gain is " + std::to_string(low) + " to " + std::to_string(high) + ".");
  if (!headset.SetEqBandGain(static_cast<int>(band - 1), value.asInt()))
    Refuse(ControlInterface::kErrorFailed, "The band could not be set.");
  return {};
}

Json::Value ControlService::SaveCustomEq(const Json::Value& arguments) {
  CZantroveHS6533Device& headset = HeadsetPage(arguments[0]);
  const std::string name = TextArgument(arguments, 1);
  // A result of 0 means the name is taken. A negative result means either no custom equaliser is
  // selected (for an empty name, which saves over the selection) or the limit is reached. Anything
  // above 0 is success.
  const int result = headset.SaveCustomEqAs(name);
  if (result == 0) Refuse(ControlInterface::kErrorInvalidArgument, "A custom equaliser is already named \"" + name + "\".");
  if (result < 0)
    Refuse(ControlInterface::kErrorInvalidArgument,
           name.empty() ? "No custom equaliser is selected to save over."
                        : "There are " + std::to_string(CZantroveHS6533Device::kMaxCustomEq) +
                              " custom equalisers, no more can be added.");
  return {};
}

Json::Value ControlService::DeleteCustomEq(const Json::Value& arguments) {
  CZantroveHS6533Device& headset = HeadsetPage(arguments[0]);
  const int index = CustomEqIndex(headset, TextArgument(arguments, 1));
  // Chosen in the combo, then the delete button.
  headset.SelectCustomEq(index);
  if (!headset.DeleteCustomEq()) Refuse(ControlInterface::kErrorFailed, "The custom equaliser could not be deleted.");
  return {};
}

// ---- the window

Json::Value ControlService::Show(const Json::Value&) {
  window_.ShowOnRequest();
  return {};
}

Json::Value ControlService::Hide(const Json::Value&) {
  // Only hides the window; the program keeps running.
  window_.HideMainWindow();
  return {};
}

Json::Value ControlService::Quit(const Json::Value&) {
  // The window closes once this answer is out (the close is posted).
  window_.Quit();
  return {};
}

// ---- signals

void ControlService::NoteChanges(ShellBus* bus) {
  for (std::size_t m = 0; m < told_.size(); ++m) {
    const Model& model = kModels[m];
    CZantroveUSBDevice* page = nullptr;
    // The last page of the model's type is used. A connected page with no profile panel reports an
    // empty profile id.
    for (CZantroveUSBDevice* p : window_.Devices().Pages())
      if (p && p->GetDeviceType() == model.deviceType) page = p;
    Told now;
    std::string profileName;
    if (page && IsConnected(*page)) {
      now.connected = true;
      CControlUI* found = window_.GetPaintManager()->FindSubControlByClass(page, CDeviceProfileUI::kElementName);
      if (auto* panel =
              found ? static_cast<CDeviceProfileUI*>(found->GetInterface(CDeviceProfileUI::kElementName)) : nullptr) {
        now.profileId = panel->List().CurrentUuid();
        profileName = panel->List().CurrentName();
      }
    }
    Told& told = told_[m];
    Json::Value arguments(Json::arrayValue);
    arguments.append(model.name);
    // A change of connection emits only Added or Removed. A profile change is emitted only while
    // the device stays connected, so connecting a device never also reports its profile.
    if (now.connected != told.connected) {
      if (bus)
        bus->EmitControlSignal(now.connected ? ControlInterface::kDeviceAdded : ControlInterface::kDeviceRemoved, "s",
                               arguments);
    } else if (now.connected && now.profileId != told.profileId && bus) {
      arguments.append(profileName);
      bus->EmitControlSignal(ControlInterface::kActiveProfileChanged, "ss", arguments);
    }
    // The stored state is updated even without a bus, so a call with a null bus records the
    // current state without emitting any signal.
    told = now;
  }
}

}  // namespace ostrel
