#include "shell/ShellApplication.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "audio/CMagicControlUI.h"
#include "audio/CVoice6533ControlUI.h"
#include "controls/ProgramControls.h"
#include "devices/CKeySetControlUI.h"
#include "devices/CZantroveHS6533Device.h"
#include "devices/CZantroveKeyboardDevice.h"
#include "devices/CZantroveMouseDevice.h"
#include "devices/CZantroveMousePadDevice.h"
#include "devices/CZantroveUSBDevice.h"
#include "lighting/CLightControlUI.h"
#include "macros/CMacroControlUI.h"
#include "macros/CShootControlUI.h"
#include "platform/hid/HidPlatform.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CControlFactory.h"
#include "platform/ui/CMessageLoop.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/CScreenshot.h"
#include "platform/ui/CSdlBackend.h"
#include "platform/ui/ControlMap.h"
#include "platform/ui/WindowApi.h"
#include "profiles/CDeviceProfileUI.h"
#include "shell/CMainWnd.h"
#include "shell/InstanceSocket.h"
#include "shell/PrivateFontFile.h"
#include "online/CUpdateInfoListItemUI.h"
#include "shell/RegisteredMessages.h"
#include "shell/ShellBus.h"
#include "shell/SleepWatcher.h"
#include "shell/TerminationSignals.h"

namespace ostrel {
namespace {

// The skin's control classes, in the order they are registered. The
// program's controls register themselves (with their layout element names);
// this list tells which the build still lacks.
constexpr const char* kControls[] = {
    "CCircleProgressUI",
    "CChartViewUI",
    "CWndUI",
    "CSelectPanelUI",
    "CDeviceKeyButtonUI",
    "CCloudShareListItemUI",
    "CUpdateInfoListItemUI",
    "CDeviceOptionUI",
    "CMpDevicePowerUI",
    "CComboEditContainerElementUI",
    "CHandImgButtonUI",
    "CHandImgSelectButtonUI",
    "CRedioMacroButtonUI",
    "CLightControlUI",
    "CMacroControlUI",
    "CKeySetControlUI",
    "CDeviceProfileUI",
    "CShootControlUI",
    "CMagicControlUI",
    "CVoice6533ControlUI",
    "CZantroveUSBDevice",
    "CZantroveMousePadDevice",
    "CZantroveHS6533Device",
};
static_assert(std::size(kControls) == 23);

constexpr DWORD kMainWindowStyle = 0x96CA0000;

}  // namespace

int ShellApplication::RegisterControls() {
  RegisterProgramControls();
  CControlFactory* factory = CControlFactory::GetInstance();
  factory->RegistControl(CDeviceProfileUI::kClassName, &CDeviceProfileUI::CreateControl);
  factory->RegistControl(CDeviceProfileUI::kElementName, &CDeviceProfileUI::CreateControl);
  factory->RegistControl(CDeviceProfileUI::kLayoutElementName, &CDeviceProfileUI::CreateLayout);
  RegisterKeySetControl();
  RegisterMacroControl();
  RegisterShootControl();
  RegisterMouseDevicePage();
  RegisterKeyboardDevice();
  RegisterMousePadDevicePage();
  RegisterHeadsetDevicePage();
  RegisterVoice6533Control();
  RegisterMagicControl();
  factory->RegistControl(CUpdateInfoListItemUI::kClassName, &CUpdateInfoListItemUI::CreateControl);
  factory->RegistControl(CLightControlUI::kClassName, &CLightControlUI::CreateControl);
  factory->RegistControl(CLightControlUI::kElementName, &CLightControlUI::CreateControl);
  if (!factory->IsRegistered("CZantroveUSBDevice"))
    factory->RegistControl("CZantroveUSBDevice", []() -> CControlUI* { return new CZantroveUSBDevice; });
  int registered = 0;
  for (const char* name : kControls) {
    if (factory->IsRegistered(name))
      ++registered;
    else
      DebugPrintf("control class %s is not part of this build", name);
  }
  return registered;
}

int ShellApplication::Run(const Options& options) {
  // Signals go to the watching thread only; every thread started below
  // inherits the mask.
  TerminationSignals::Block();
  if (options.useDisplay) CSdlBackend::PrepareEnvironment();
  // OSTREL_HIDRAW_ROOT moves /sys and /dev of the hidraw nodes under one
  // folder (the acceptance tests' fake nodes).
  if (const char* root = std::getenv("OSTREL_HIDRAW_ROOT"); root && *root)
    HidPlatform::SetRootsForTesting(std::string(root) + "/sys", std::string(root) + "/dev");

  std::array<PrivateFontFile, std::size(kFontFiles)> fonts;
  for (std::size_t i = 0; i < fonts.size(); ++i) fonts[i].Load(kFontFiles[i]);
  auto unloadFonts = [&fonts] {
    for (std::size_t i = fonts.size(); i-- > 0;) fonts[i].Unload();
  };

  UINT instanceMessage = RegisteredMessages::RegisterInstanceMessage();
  DebugPrintf("软件标示：%d", instanceMessage);

  ShellBus bus;
  InstanceSocket socket;
  ShellBus::Claim claim = bus.Open();
  if (claim == ShellBus::Claim::Second) {
    bus.WakeFirstInstance(0, 1);
    bus.Close();
    unloadFonts();
    return 0;
  }
  if (claim == ShellBus::Claim::NoBus) {
    InstanceSocket::Claim local = socket.Open();
    if (local == InstanceSocket::Claim::Second) {
      socket.WakeFirstInstance(0, 1);
      unloadFonts();
      return 0;
    }
  }

  if (options.useDisplay) {
    if (std::unique_ptr<CSdlBackend> sdl = CSdlBackend::Create())
      CMessageLoop::Instance().SetBackend(std::move(sdl));
    else
      OutputDebugString("no display: the window is drawn off screen");
  }
  CPaintManagerUI::SetInstance(nullptr);
  CPaintManagerUI::SetResourceType(1);
  CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + "skin\\").GetData());
  if (!CResourceManager::GetInstance()->LoadResource("res.xml"))
    OutputDebugString("res.xml could not be loaded");
  RegisterControls();
  RegisteredMessages::RegisterApplicationMessages();

  auto window = std::make_unique<CMainWnd>();
  window->SetShellBus(claim == ShellBus::Claim::First ? &bus : nullptr);
  window->SetStartInBackground(options.startInBackground);
  SleepWatcher sleep;
  TerminationSignals signals;
  // A background start creates the window hidden; the window shows itself
  // after all when there is no tray icon to bring it back.
  const DWORD style = options.startInBackground ? kMainWindowStyle & ~WS_VISIBLE : kMainWindowStyle;
  HWND hwnd = window->Create(nullptr, "Kestrane", style, 0, 0, 0, 800, 572);
  // The first layout initialises the window ("windowinit": devices, workers);
  // a hidden window is not painted by the loop, so it gets that layout now.
  if (hwnd && options.startInBackground) SendMessage(hwnd, WM_PAINT, 0, 0);
  if (hwnd) {
    window->CenterWindow();
    bus.SetTarget(hwnd);
    socket.SetTarget(hwnd);
    if (claim == ShellBus::Claim::First) bus.Start();
    socket.Start();
    if (options.watchSleep) sleep.Start(hwnd);
    signals.Start([hwnd](int signal) {
      DebugPrintf("signal %d: closing", signal);
      PostMessage(hwnd, WM_CLOSE, 0, 0);
    });
    // OSTREL_SCREENSHOT asks for a picture of the window (scripts/run).
    CScreenshot::ArmFromEnvironment();
    // OSTREL_CONTROL_MAP keeps a description of the windows for the
    // acceptance tests.
    ControlMap::InstallFromEnvironment();
    if (options.onStarted) options.onStarted(*window);
    CPaintManagerUI::MessageLoop();
  } else {
    OutputDebugString("the main window could not be created");
  }

  // Nothing may post to the window once it is gone.
  signals.Stop();
  sleep.Stop();
  bus.SetTarget(nullptr);
  socket.SetTarget(nullptr);
  if (hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
  window.reset();
  CResourceManager::GetInstance()->Release();
  bus.Close();
  socket.Close();
  unloadFonts();
  return 0;
}

}  // namespace ostrel
