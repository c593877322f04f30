#pragma once
// The scripting interface's calls, carried out on the window thread. Each
// call does what the window's own controls do (the page shows the change,
// the device gets it, the profile keeps it and its file is saved); a call
// that cannot be carried out (an unknown device, profile or value, a
// device that is not connected) is refused with an error naming the reason
// and changes nothing. It also tells callers, by the interface's signals,
// when a device arrives or leaves and when a device's active profile
// changes. docs/scripting.md describes every method.

#include <json/value.h>

#include <array>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "lighting/LightNameList.h"
#include "lighting/LightZone.h"
#include "profiles/KeyAction.h"
#include "shell/ShellBus.h"

namespace ostrel {

class CMainWnd;
class CDeviceProfileUI;
class CZantroveUSBDevice;
class CZantroveMouseDevice;
class CComboUI;
class CLightControlUI;
class CZantroveHS6533Device;
class CShootControlUI;
class MacroEditorBinding;

class ControlService {
 public:
  // The models a caller names, in the order ListDevices gives them.
  struct Model {
    const char* name;
    int deviceType;
  };
  static std::span<const Model> Models();
  // The model name of a device type; empty for a type that has none.
  static std::string ModelName(int deviceType);

  explicit ControlService(CMainWnd& window) : window_(window) {}

  // Carries a call out and gives its reply to `answer`: at once, or, for a
  // call that waits on the devices or the network, later on the window
  // thread.
  using Answer = std::function<void(const ShellBus::ControlReply& reply)>;
  void Execute(const ShellBus::ControlCall& call, Answer answer);

  // Compares the devices and their active profiles with what was last
  // told and emits the signals for the differences (bus may be null).
  void NoteChanges(ShellBus* bus);

  // A refusal: Execute turns it into the error reply.
  struct Refusal {
    std::string errorName;
    std::string message;
  };

 private:
  using Handler = Json::Value (ControlService::*)(const Json::Value& arguments);
  struct Method {
    const char* member;
    Handler handler;
  };
  static std::span<const Method> Methods();

  // ---- the methods
  Json::Value ListDevices(const Json::Value& arguments);
  Json::Value ListProfiles(const Json::Value& arguments);
  Json::Value SwitchProfile(const Json::Value& arguments);
  Json::Value AddProfile(const Json::Value& arguments);
  Json::Value CopyProfile(const Json::Value& arguments);
  Json::Value RenameProfile(const Json::Value& arguments);
  Json::Value DeleteProfile(const Json::Value& arguments);
  Json::Value ImportProfile(const Json::Value& arguments);
  Json::Value ExportProfile(const Json::Value& arguments);
  Json::Value ResetProfile(const Json::Value& arguments);
  Json::Value GetDpi(const Json::Value& arguments);
  Json::Value SetDpiStage(const Json::Value& arguments);
  Json::Value EnableDpiStage(const Json::Value& arguments);
  Json::Value GetPollingRate(const Json::Value& arguments);
  Json::Value SetPollingRate(const Json::Value& arguments);
  Json::Value GetLighting(const Json::Value& arguments);
  Json::Value SetLighting(const Json::Value& arguments);
  Json::Value ListKeys(const Json::Value& arguments);
  Json::Value ListKeyFunctions(const Json::Value& arguments);
  Json::Value SetKey(const Json::Value& arguments);
  Json::Value DefaultKey(const Json::Value& arguments);
  Json::Value ListMacros(const Json::Value& arguments);
  Json::Value ImportMacro(const Json::Value& arguments);
  Json::Value ExportMacro(const Json::Value& arguments);
  Json::Value DeleteMacro(const Json::Value& arguments);
  Json::Value DownloadMacros(const Json::Value& arguments);
  Json::Value ListGuns(const Json::Value& arguments);
  Json::Value ImportShootData(const Json::Value& arguments);
  Json::Value ExportShootData(const Json::Value& arguments);
  Json::Value ResetShootData(const Json::Value& arguments);
  Json::Value DownloadShootData(const Json::Value& arguments);
  Json::Value CheckUpdates(const Json::Value& arguments);
  Json::Value GetSound(const Json::Value& arguments);
  Json::Value SetSound(const Json::Value& arguments);
  Json::Value SetEqBand(const Json::Value& arguments);
  Json::Value SaveCustomEq(const Json::Value& arguments);
  Json::Value DeleteCustomEq(const Json::Value& arguments);
  Json::Value Show(const Json::Value& arguments);
  Json::Value Hide(const Json::Value& arguments);
  Json::Value Quit(const Json::Value& arguments);

  // ---- helpers
  // The headset page of a connected headset, or a refusal.
  CZantroveHS6533Device& HeadsetPage(const Json::Value& model);
  // The range a slider of the headset's sound panel offers.
  std::pair<int, int> SoundSliderRange(CZantroveHS6533Device& headset, const std::string& name, int low, int high);
  // The index of the custom curve named `name` (exactly), or a refusal.
  static int CustomEqIndex(CZantroveHS6533Device& headset, const std::string& name);
  // The shooting panel of a connected mouse, or a refusal.
  CShootControlUI& ShootPanel(const Json::Value& model);
  // The gun a caller names (its number from 1, or its name as the panel
  // shows it), as an index, or a refusal.
  static int GunIndex(const std::string& gun);
  // The macro editor of a connected device, or a refusal.
  MacroEditorBinding& Macros(CZantroveUSBDevice& page, const std::string& model);
  // The number of the macro named `name` (exactly), or a refusal.
  int MacroNumber(MacroEditorBinding& macros, const std::string& name, const std::string& model);
  // The page of a connected device with keys, or a refusal.
  CZantroveUSBDevice& KeyPage(const Json::Value& model);
  // The index of the key a caller names (its number from 1, or the name the
  // window shows for it), or a refusal.
  int KeyIndex(CZantroveUSBDevice& page, const std::string& key, const std::string& model);
  // Gives key `index` the function as the key panel does; refuses what the
  // panel refuses.
  void AssignKey(CZantroveUSBDevice& page, int index, const KeyAction& action);
  // For a method that answers later: takes the call's answer (Execute then
  // sends none) for the method to call once it has its result.
  Answer Defer();
  static ShellBus::ControlReply Reply(Json::Value value);
  static ShellBus::ControlReply ErrorReply(const char* errorName, std::string message);
  // The page of the named model; refuses an unknown model, and (unless
  // `mayBeDisconnected`) one that is not connected.
  CZantroveUSBDevice& Page(const Json::Value& model, bool mayBeDisconnected = false);
  bool IsConnected(const CZantroveUSBDevice& page) const;
  CDeviceProfileUI& ProfilePanel(CZantroveUSBDevice& page);
  // The mouse page of a connected mouse, or a refusal naming the function.
  CZantroveMouseDevice& MousePage(const Json::Value& model, const char* function);
  // The effects a zone offers (the index is the code), as its list shows them.
  static std::vector<LightName> EffectNames(const CZantroveUSBDevice& page, LightZone zone);
  // The polling rates (Hz) of a device type's options, in option order.
  static std::span<const int> PollingRates(int deviceType);
  // The index of the profile named `name` (exactly), or a refusal.
  int ProfileIndex(CDeviceProfileUI& panel, const std::string& name, const std::string& model);
  // Refuses a name the list would not take for another profile than `except`.
  void CheckNewName(CDeviceProfileUI& panel, const std::string& name, int except);
  // The page takes the panel's current profile as the window's does after
  // a switch: reloaded, written to the device, the macros downloaded.
  void Activate(CZantroveUSBDevice& page, CDeviceProfileUI& panel);
  // Runs `operation` with profile `index` as the panel's current one and
  // then gives the current place back to the profile that was current
  // (unless it is gone), without reloading the page.
  template <typename F>
  void WithProfileCurrent(CDeviceProfileUI& panel, int index, F&& operation);

  CMainWnd& window_;
  // The answer of the call being carried out, until a method defers it.
  Answer* answer_ = nullptr;

  // What the signals last told, per model.
  struct Told {
    bool connected = false;
    std::string profileId;
  };
  std::array<Told, 4> told_{};
};

}  // namespace ostrel
