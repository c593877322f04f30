#include "shell/ControlService.h"

#include <cstdio>
#include <filesystem>

#include "controls/CDeviceOptionUI.h"
#include "devices/CZantroveUSBDevice.h"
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

constexpr ControlService::Model kModels[] = {
    {"keyboard", 1},
    {"mouse", 2},
    {"mousepad", 3},
    {"headset", 7},
};

[[noreturn]] void Refuse(const char* errorName, std::string message) {
  throw ControlService::Refusal{errorName, std::move(message)};
}

std::string TextArgument(const Json::Value& arguments, Json::ArrayIndex index) {
  const Json::Value& value = arguments[index];
  return value.isString() ? value.asString() : std::string();
}

// "1.05" for version 0x0105, as the device reports it.
std::string FirmwareText(unsigned version) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%02X", (version >> 8) & 0xFF, version & 0xFF);
  return text;
}

}  // namespace

std::span<const ControlService::Model> ControlService::Models() { return kModels; }

std::string ControlService::ModelName(int deviceType) {
  for (const Model& model : kModels)
    if (model.deviceType == deviceType) return model.name;
  return {};
}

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
      {"Show", &ControlService::Show},
      {"Hide", &ControlService::Hide},
      {"Quit", &ControlService::Quit},
  };
  return kMethods;
}

ShellBus::ControlReply ControlService::Execute(const ShellBus::ControlCall& call) {
  ShellBus::ControlReply reply;
  for (const Method& method : Methods()) {
    if (call.member != method.member) continue;
    try {
      reply.value = (this->*method.handler)(call.arguments);
    } catch (const Refusal& refusal) {
      reply.errorName = refusal.errorName;
      reply.errorMessage = refusal.message;
      DebugPrintf("scripting: %s refused: %s", call.member.c_str(), refusal.message.c_str());
    }
    return reply;
  }
  reply.errorName = ControlInterface::kErrorNotSupported;
  reply.errorMessage = "Unknown method " + call.member + ".";
  return reply;
}

// ---- helpers

bool ControlService::IsConnected(const CZantroveUSBDevice& page) const {
  // A device is connected while its entry in the device list is shown.
  const DevicePageHost::DeviceEntry* entry = window_.Devices().EntryOf(&page);
  return entry && entry->entry && entry->entry->IsVisible();
}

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

int ControlService::ProfileIndex(CDeviceProfileUI& panel, const std::string& name, const std::string& model) {
  const auto& entries = panel.List().Entries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].name == name) return static_cast<int>(i);
  Refuse(ControlInterface::kErrorUnknownProfile, "The " + model + " has no profile \"" + name + "\".");
}

void ControlService::CheckNewName(CDeviceProfileUI& panel, const std::string& name, int except) {
  if (name.find_first_not_of(" \t\r\n") == std::string::npos)
    Refuse(ControlInterface::kErrorInvalidArgument, "A profile name cannot be blank.");
  const auto& entries = panel.List().Entries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (static_cast<int>(i) != except && NotifyRoute<int>::EqualNoCase(entries[i].name, name))
      Refuse(ControlInterface::kErrorInvalidArgument, "Another profile is already named \"" + entries[i].name + "\".");
}

void ControlService::Activate(CZantroveUSBDevice& page, CDeviceProfileUI& panel) {
  const int macros = window_.ActivateProfileOn(page, panel.CurrentUuid());
  if (macros < 0)
    Refuse(ControlInterface::kErrorFailed,
           "The profile \"" + panel.List().CurrentName() + "\" is active, but its macros could not be written to the device.");
}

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
  Json::Value devices(Json::arrayValue);
  for (const Model& model : kModels) {
    for (CZantroveUSBDevice* page : window_.Devices().Pages()) {
      if (!page || page->GetDeviceType() != model.deviceType) continue;
      Json::Value device(Json::objectValue);
      const bool connected = IsConnected(*page);
      device["model"] = model.name;
      device["type"] = model.deviceType;
      device["name"] = page->GetModelName().str();
      device["connected"] = connected;
      device["firmware"] = "";
      device["profile"] = "";
      if (connected) {
        device["firmware"] = FirmwareText(page->CommandChannel().Link().Attributes().VersionNumber);
        CControlUI* found =
            window_.GetPaintManager()->FindSubControlByClass(page, CDeviceProfileUI::kElementName);
        if (auto* panel = found ? static_cast<CDeviceProfileUI*>(found->GetInterface(CDeviceProfileUI::kElementName))
                                : nullptr)
          device["profile"] = panel->List().CurrentName();
      }
      devices.append(device);
      break;
    }
  }
  return devices;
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
    profile["active"] = static_cast<int>(i) == panel.List().CurrentIndex();
    profiles.append(profile);
  }
  return profiles;
}

Json::Value ControlService::SwitchProfile(const Json::Value& arguments) {
  const std::string model = TextArgument(arguments, 0);
  CZantroveUSBDevice& page = Page(arguments[0]);
  CDeviceProfileUI& panel = ProfilePanel(page);
  const int index = ProfileIndex(panel, TextArgument(arguments, 1), model);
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
  if (!name.empty()) CheckNewName(panel, name, -1);
  const ProfileOpResult result = panel.AddProfile();
  if (result.status == ProfileOpResult::Status::kRefused)
    Refuse(ControlInterface::kErrorFailed,
           "No more profiles can be added (at most " + std::to_string(DeviceProfileList::kMaxAddedProfiles) + ").");
  if (!result.done()) Refuse(ControlInterface::kErrorFailed, "The new profile could not be written.");
  // As in the window: the new profile is the one the user goes on with.
  panel.SelectProfile(result.index, false);
  if (!name.empty() && panel.RenameProfile(name) != DeviceProfileList::kRenameDone)
    DebugPrintf("scripting: the new profile %s could not be renamed to %s", result.name.c_str(), name.c_str());
  Activate(page, panel);
  return panel.List().CurrentName();
}

Json::Value ControlService::CopyProfile(const Json::Value& arguments) {
  CZantroveUSBDevice& page = Page(arguments[0]);
  CDeviceProfileUI& panel = ProfilePanel(page);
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
  if (panel.List().Entries().size() < 2)
    Refuse(ControlInterface::kErrorInvalidArgument, "The last profile cannot be deleted.");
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
  WithProfileCurrent(panel, index, [&] { result = panel.ExportProfile(path); });
  if (!result.done()) Refuse(ControlInterface::kErrorFailed, "\"" + path + "\" could not be written.");
  return {};
}

Json::Value ControlService::ResetProfile(const Json::Value& arguments) {
  CZantroveUSBDevice& page = Page(arguments[0]);
  CDeviceProfileUI& panel = ProfilePanel(page);
  const ProfileOpResult result = panel.ResetProfile();
  if (!result.done()) Refuse(ControlInterface::kErrorFailed, "The profile could not be reset.");
  Activate(page, panel);
  return {};
}

// ---- the window

Json::Value ControlService::Show(const Json::Value&) {
  window_.ShowOnRequest();
  return {};
}

Json::Value ControlService::Hide(const Json::Value&) {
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
    if (now.connected != told.connected) {
      if (bus)
        bus->EmitControlSignal(now.connected ? ControlInterface::kDeviceAdded : ControlInterface::kDeviceRemoved, "s",
                               arguments);
    } else if (now.connected && now.profileId != told.profileId && bus) {
      arguments.append(profileName);
      bus->EmitControlSignal(ControlInterface::kActiveProfileChanged, "ss", arguments);
    }
    told = now;
  }
}

}  // namespace ostrel
