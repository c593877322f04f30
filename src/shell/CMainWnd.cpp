/*
 * Runs the main window. Toolkit notices are routed by control name through the static route
 * tables; most go to the device page now shown. It keeps the device list, the no-device panel and
 * the selection in step with devices arriving and leaving, and opens the settings, about and tray
 * menu windows. Window messages carry the rest: tray clicks, timers, power and display changes,
 * device events, scripting calls from the shell bus and update results, which worker threads post
 * back instead of touching the window. InitWindow wires the device pages before "windowinit" runs
 * OnWindowInit, which starts scanning and the silent update check.
 */
#include "shell/CMainWnd.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "controls/CDeviceOptionUI.h"
#include "devicelink/DeviceAccessRule.h"
#include "online/UpdateCheck.h"
#include "devices/CZantroveHS6533Device.h"
#include "devices/CZantroveMouseDevice.h"
#include "shell/FileDialogs.h"
#include "devices/CZantroveUSBDevice.h"
#include "macros/CMacroControlUI.h"
#include "devices/MacroEditorBinding.h"
#include "platform/os/DebugLog.h"
#include "platform/os/KnownFolders.h"
#include "platform/ui/CControlFactory.h"
#include "platform/ui/CControlUI.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/CTabLayoutUI.h"
#include "platform/ui/WindowApi.h"
#include "profiles/CDeviceProfileUI.h"
#include "profiles/DataFolders.h"
#include "online/UpdateQuery.h"
#include "online/UpdateTable.h"
#include "platform/net/HttpClient.h"
#include "shell/AutostartEntry.h"
#include "shell/CAboutWnd.h"
#include "shell/CSetWnd.h"
#include "shell/UpdateServiceConfig.h"
#include "shell/CSkinFrame.h"
#include "shell/CommandLine.h"
#include "shell/ExternalLauncher.h"
#include "shell/LanguageStore.h"
#include "shell/MessageBox.h"
#include "shell/RegisteredMessages.h"
#include "shell/ShellBus.h"
#include "shell/SkinBackground.h"

namespace ostrel {
namespace {

using M = CMainWnd;
using R = CMainWnd::Route;
constexpr NameMatch Any = NameMatch::AnyCase;
constexpr NameMatch Case = NameMatch::ExactCase;
constexpr NameMatch Num = NameMatch::Numbered;

// Routes for "click", looked up by the sender's name. A Num entry's number, as Route::Find reports
// it, reaches the handler as its second argument; OnSystemDeviceSettings and OnKeyButton read it.
constexpr R kClickRoutes[] = {
    {"closebtn", Any, &M::OnCloseButton},
    {"nodevice_ok_btn", Any, &M::OnHideButton},
    {"control_light_status", Any, &M::OnLightStatusButton},
    {"minbtn", Any, &M::OnMinimizeButton},
    {"maxbtn", Any, &M::OnMaximizeButton},
    {"restorebtn", Any, &M::OnRestoreButton},
    {"skinbtn", Any, &M::OnSkinButton},
    {"setbtn", Any, &M::OnSettingsButton},
    {"key_", Num, &M::OnKeyButton},
    {"color_option_", Num, &M::ToCurrentPage},
    {"LightTab1_color_option_", Num, &M::ToCurrentPage},
    {"LightTab2_color_option_", Num, &M::ToCurrentPage},
    {"windowdeviceset_", Num, &M::OnSystemDeviceSettings},
    {"default_btn", Any, &M::OnDefaultButton},
    {"reset_repeat_btn", Any, &M::ToCurrentPage},
    {"device_add_btn", Any, &M::OnProfileButton},
    {"device_sub_btn", Any, &M::OnProfileButton},
    {"device_copy_btn", Any, &M::OnProfileButton},
    {"device_import_btn", Any, &M::OnProfileButton},
    {"device_export_btn", Any, &M::OnProfileButton},
    {"device_reset_btn", Any, &M::OnProfileButton},
    {"device_profile_edit_save_btn", Any, &M::OnProfileButton},
    {"key_butt_keysave", Any, &M::ToCurrentPage},
    {"key_butt_keydefalut", Any, &M::ToCurrentPage},
    {"key_butt_keycancel", Any, &M::ToCurrentPage},
    {"key_butt_prosave", Any, &M::ToCurrentPage},
    {"macro_btn_starredio", Any, &M::ToCurrentPage},
    {"macro_btn_stopredio", Any, &M::ToCurrentPage},
    {"macro_btn_name_add", Any, &M::ToCurrentPage},
    {"macro_btn_name_sub", Any, &M::ToCurrentPage},
    {"macro_btn_name_edit", Any, &M::ToCurrentPage},
    {"macro_btn_save", Any, &M::ToCurrentPage},
    {"macro_btn_cancel", Any, &M::ToCurrentPage},
    {"macro_btn_import", Any, &M::ToCurrentPage},
    {"macro_btn_export", Any, &M::ToCurrentPage},
    {"macro_btn_up", Any, &M::ToCurrentPage},
    {"macro_btn_down", Any, &M::ToCurrentPage},
    {"macro_btn_uptop", Any, &M::ToCurrentPage},
    {"macro_btn_downbottom", Any, &M::ToCurrentPage},
    {"macro_btn_delete", Any, &M::ToCurrentPage},
    {"macro_btn_deleteall", Any, &M::ToCurrentPage},
    {"macro_inset_moveleftkey_btn", Case, &M::ToCurrentPage},
    {"macro_inset_moverightkey_btn", Case, &M::ToCurrentPage},
    {"macro_inset_moveupkey_btn", Case, &M::ToCurrentPage},
    {"macro_inset_movedownkey_btn", Case, &M::ToCurrentPage},
    {"shootdate_save_btn", Any, &M::ToCurrentPage},
    {"shootdate_reset_btn", Any, &M::ToCurrentPage},
    {"shootdate_import_btn", Any, &M::ToCurrentPage},
    {"shootdate_export_btn", Any, &M::ToCurrentPage},
    {"bullet_selected_prev", Any, &M::ToCurrentPage},
    {"bullet_selected_next", Any, &M::ToCurrentPage},
    {"custom_bright_color_btn", Any, &M::ToCurrentPage},
    {"custom_off_color_btn", Any, &M::ToCurrentPage},
    {"deng_same_mode", Any, &M::ToCurrentPage},
    {"LightTab1_deng_same_mode", Any, &M::Ignore},
    {"LightTab2_deng_same_mode", Any, &M::Ignore},
    {"hs_EQ_btn_save", Any, &M::ToCurrentPage},
    {"hs_EQ_btn_delete", Any, &M::ToCurrentPage},
    {"profile_fun_spread_btn", Case, &M::OnProfileButton},
    {"device_select_prev", Any, &M::OnDevicePrevious},
    {"device_select_next", Any, &M::OnDeviceNext},
    {"WebLink_btn", Any, &M::OnWebLink},
};

// Routes for "selectchanged". The tab options go to OnFunctionTab, which acts only when an option
// becomes selected (wParam non-zero).
constexpr R kSelectRoutes[] = {
    {"DPI_enable_check_", Num, &M::ToCurrentPage},
    {"polling_rate_option_", Num, &M::ToCurrentPage},
    {"pointer_precision_check", Any, &M::ToCurrentPage},
    {"scrolls_page_check", Any, &M::ToCurrentPage},
    {"delay_rate_option_", Num, &M::ToCurrentPage},
    {"repeat_delay_check_", Num, &M::ToCurrentPage},
    {"winlockflag_option", Any, &M::ToCurrentPage},
    {"wflag_option", Any, &M::ToCurrentPage},
    {"6flag_option", Any, &M::ToCurrentPage},
    {"mouse_device_seting_option_", Num, &M::ToCurrentPage},
    {"keyboard_device_seting_option_", Num, &M::ToCurrentPage},
    {"shoot_gun_op_", Num, &M::ToCurrentPage},
    {"bullet_op_", Num, &M::ToCurrentPage},
    {"bullet_x_check", Any, &M::ToCurrentPage},
    {"bullet_y_check", Any, &M::ToCurrentPage},
    {"magic_option_", Num, &M::ToCurrentPage},
    {"magic_enable_option", Any, &M::ToCurrentPage},
    {"6533_eq_option_", Num, &M::ToCurrentPage},
    {"6533_MicIn_option", Any, &M::ToCurrentPage},
    {"6533_MicMoniter_option", Any, &M::ToCurrentPage},
    {"key_ComBox_check_", Num, &M::ToCurrentPage},
    {"deng_FXL_check", Any, &M::ToCurrentPage},
    {"deng_FXR_check", Any, &M::ToCurrentPage},
    {"deng_7color_check", Any, &M::ToCurrentPage},
    {"LightTab1_deng_FXL_check", Any, &M::ToCurrentPage},
    {"LightTab1_deng_FXR_check", Any, &M::ToCurrentPage},
    {"LightTab1_deng_7color_check", Any, &M::ToCurrentPage},
    {"LightTab2_deng_FXL_check", Any, &M::ToCurrentPage},
    {"LightTab2_deng_FXR_check", Any, &M::ToCurrentPage},
    {"LightTab2_deng_7color_check", Any, &M::ToCurrentPage},
    {"LightTab1_RGBdeng_check", Any, &M::ToCurrentPage},
    {"device_select", Any, &M::OnDeviceSelected},
    {"synchro_device_select", Any, &M::Ignore},
    {"deng_Op_tab", Any, &M::OnFunctionTab},
    {"key_Op_tab", Any, &M::OnFunctionTab},
    {"macro_Op_tab", Any, &M::OnFunctionTab},
    {"system_Op_tab", Any, &M::OnFunctionTab},
    {"cursor_Op_tab", Any, &M::OnFunctionTab},
    {"6533_voice_Op_tab", Any, &M::OnFunctionTab},
    {"magic_Op_tab", Any, &M::OnFunctionTab},
    {"Virtual7.1_Op_tab", Any, &M::OnFunctionTab},
    {"shoot_Op_tab", Any, &M::OnFunctionTab},
};

// Routes for "valuechanged"; the notices of a moving thumb are routed separately in Notify.
constexpr R kSliderRoutes[] = {
    {"DPI_slider_", Num, &M::ToCurrentPage},
    {"tavix_DPI_slider_", Num, &M::ToCurrentPage},
    {"pointer_speed_slider", Any, &M::ToCurrentPage},
    {"scroll_speed_slider", Any, &M::ToCurrentPage},
    {"double_click_slider", Any, &M::ToCurrentPage},
    {"repeat_rate_slider", Any, &M::ToCurrentPage},
    {"6533_eq_hz_slider_", Num, &M::ToCurrentPage},
    {"6533_MicIn_slider", Any, &M::ToCurrentPage},
    {"6533_MicMoniter_slider", Any, &M::ToCurrentPage},
    {"deng_light_slider", Any, &M::ToCurrentPage},
    {"deng_speed_slider", Any, &M::ToCurrentPage},
    {"LightTab1_deng_light_slider", Any, &M::ToCurrentPage},
    {"LightTab1_deng_speed_slider", Any, &M::ToCurrentPage},
    {"LightTab2_deng_light_slider", Any, &M::ToCurrentPage},
    {"LightTab2_deng_speed_slider", Any, &M::ToCurrentPage},
};

// The sliders whose moving thumb the page hears of.
constexpr R kSoundSliderRoutes[] = {
    {"6533_eq_hz_slider_", Num, &M::ToCurrentPage},
    {"6533_MicIn_slider", Any, &M::ToCurrentPage},
    {"6533_MicMoniter_slider", Any, &M::ToCurrentPage},
};

// Routes for "itemselect". The profile combo starts a delayed switch instead of switching at once.
constexpr R kComboRoutes[] = {
    {"device_profile_combo", Any, &M::OnProfileCombo},
    {"light_combo_modeSelect", Any, &M::ToCurrentPage},
    {"LightTab1_light_combo_modeSelect", Any, &M::ToCurrentPage},
    {"LightTab2_light_combo_modeSelect", Any, &M::ToCurrentPage},
    {"light_combo_custommodeSelect", Any, &M::ToCurrentPage},
    {"light_combo_ZZCCmodeSelect", Any, &M::ToCurrentPage},
    {"keyset_function_combo", Any, &M::ToCurrentPage},
    {"keyset_macro_over_combo", Any, &M::ToCurrentPage},
    {"keyset_mousekey_combo", Any, &M::ToCurrentPage},
    {"keyset_mouseswing_combo", Any, &M::ToCurrentPage},
    {"keyset_mousewheel_combo", Any, &M::ToCurrentPage},
    {"keyset_mousedpi_combo", Any, &M::ToCurrentPage},
    {"keyset_media_combo", Any, &M::ToCurrentPage},
    {"keyset_system_combo", Any, &M::ToCurrentPage},
    {"keyset_macro_combo", Any, &M::ToCurrentPage},
    {"keyset_gunkey_combo", Any, &M::ToCurrentPage},
    {"keyset_combokey_combo", Any, &M::ToCurrentPage},
    {"macro_name_list", Any, &M::ToCurrentPage},
    {"custom_eq_name_combo", Any, &M::ToCurrentPage},
    {"device_setkeyinfo_list", Any, &M::ToCurrentPage},
};

// Routes for both "killfocus" and "return", so leaving an edit and pressing Enter run the same
// handler.
constexpr R kEditRoutes[] = {
    {"tavix_DPI_edit_", Num, &M::ToCurrentPage},
    {"DPI_edit_", Num, &M::ToCurrentPage},
    {"deng_edit_R", Any, &M::ToCurrentPage},
    {"deng_edit_G", Any, &M::ToCurrentPage},
    {"deng_edit_B", Any, &M::ToCurrentPage},
    {"LightTab1_deng_edit_R", Any, &M::ToCurrentPage},
    {"LightTab1_deng_edit_G", Any, &M::ToCurrentPage},
    {"LightTab1_deng_edit_B", Any, &M::ToCurrentPage},
    {"LightTab2_deng_edit_R", Any, &M::ToCurrentPage},
    {"LightTab2_deng_edit_G", Any, &M::ToCurrentPage},
    {"LightTab2_deng_edit_B", Any, &M::ToCurrentPage},
    {"keyset_keyboard_text_edit", Any, &M::OnKeyTextEditKillFocus},
    {"bullet_x_eidt", Any, &M::ToCurrentPage},
    {"bullet_y_eidt", Any, &M::ToCurrentPage},
    {"bullet_delay_eidt", Any, &M::ToCurrentPage},
    {"macro_delay", Any, &M::ToCurrentPage},
    {"keyset_macro_cycle_edit", Any, &M::ToCurrentPage},
};

// CreateControl compares these element names without case. An entry with a class name makes a
// single control through the factory; an entry with a layout file builds a whole panel from that
// file.
constexpr CMainWnd::ElementRoute kElementRoutes[] = {
    {"CircleProgress", "CCircleProgressUI", nullptr},
    {"SelectPanel", "CSelectPanelUI", nullptr},
    {"DeviceKeyButton", "CDeviceKeyButtonUI", nullptr},
    {"HandImgButton", "CHandImgButtonUI", nullptr},
    {"HandImgSelectButton", "CHandImgSelectButtonUI", nullptr},
    {"RedioMacroButton", "CRedioMacroButtonUI", nullptr},
    {"ComboEditContainerElement", "CComboEditContainerElementUI", nullptr},
    {"ZantroveMousePadDevice", "CZantroveMousePadDevice", nullptr},
    {"ZantroveHS6533Device", "CZantroveHS6533Device", nullptr},
    {"ZantroveMouseDevice", "CZantroveMouseDevice", nullptr},
    {"ZantroveKeyboardDevice", "CZantroveKeyboardDevice", nullptr},
    {"DeviceProfile", "CDeviceProfileUI", nullptr},
    {"LightControl", "CLightControlUI", nullptr},
    {"MagicControl", "CMagicControlUI", nullptr},
    {"Voice6533Control", "CVoice6533ControlUI", nullptr},
    {"KeySetControl", "CKeySetControlUI", nullptr},
    {"ShootControl", "CShootControlUI", nullptr},
    {"DeviceProfileUI", nullptr, "XML\\CustomControlXML\\DeviceProfile.xml"},
    {"LightSetControlUI", nullptr, "XML\\CustomControlXML\\LightControl.xml"},
    {"Voice6533SetControlUI", nullptr, "XML\\CustomControlXML\\Voice6533Control.xml"},
    {"MagicSetControlUI", nullptr, "XML\\CustomControlXML\\MagicControl.xml"},
    {"KeySetControlUI", nullptr, "XML\\CustomControlXML\\KeySetControl.xml"},
    {"MacroSetControlUI", nullptr, "XML\\CustomControlXML\\MacroControl.xml"},
    {"ShootKeySetControlUI", nullptr, "XML\\CustomControlXML\\ShootControl.xml"},
    {"VirtualSetControlUI", nullptr, "XML\\CustomControlXML\\VirtualSet.xml"},
};

// The function tab options and the kind each tells its page, in the order
// the pages number their tabs.
struct FunctionTab {
  std::string_view option;
  int kind;
};
// "shoot_Op_tab" takes its kind from the mouse page's constant, so only that page needs to know
// it.
constexpr FunctionTab kFunctionTabs[] = {
    {"deng_Op_tab", 1},   {"key_Op_tab", 2},        {"macro_Op_tab", 3}, {"system_Op_tab", 4},
    {"cursor_Op_tab", 5}, {"6533_voice_Op_tab", 6}, {"magic_Op_tab", 7}, {"Virtual7.1_Op_tab", 8},
    // The mouse's guns: a tab of our own beside the eight.
    {"shoot_Op_tab", CZantroveMouseDevice::kShootTabKind},
};

// The nine title-bar controls, found at initialisation.
constexpr const char* kTitleButtonNames[] = {"closebtn",    "maxbtn",   "restorebtn",   "minbtn", "skinbtn",
                                             "gamemodebtn", "cloudbtn", "smarteyesbtn", "setbtn"};

// The model rows of the device catalogue: vendor id, product id, device type.
struct ModelIds {
  std::uint32_t vendorId;
  std::uint32_t productId;
  std::uint32_t type;
};
// Each row becomes three 32-bit words in BuildDeviceTable, after a count of the rows.
constexpr ModelIds kModels[] = {
    {0x320F, 0x1000, 2},
    {0x320F, 0x511E, 1},
    {0, 0, 3},
    {0, 0, 7},
};

constexpr std::uint32_t kDeviceTableHeader[] = {2, 3, 0, 2};

// Desktop settings programs for the keyboard (0) and the mouse (1).
const std::vector<std::vector<std::string>> kKeyboardSettings = {
    {"gnome-control-center", "keyboard"}, {"systemsettings", "kcm_keyboard"}, {"xfce4-keyboard-settings"}};
const std::vector<std::vector<std::string>> kMouseSettings = {
    {"gnome-control-center", "mouse"}, {"systemsettings", "kcm_mouse"}, {"xfce4-mouse-settings"}};

constexpr const char* kHomePage = "https://www.tavix.com/";

constexpr int kAcceptedDpi[] = {48, 72, 96, 120, 144, 168, 192};

// Stores value little-endian in 32-bit slot `index`: slot 2 covers bytes 8 to 11, and 0x320F is
// stored as 0F 32 00 00.
void StoreU32(std::array<std::uint8_t, 1024>& block, std::size_t index, std::uint32_t value) {
  std::size_t at = index * 4;
  block[at] = static_cast<std::uint8_t>(value);
  block[at + 1] = static_cast<std::uint8_t>(value >> 8);
  block[at + 2] = static_cast<std::uint8_t>(value >> 16);
  block[at + 3] = static_cast<std::uint8_t>(value >> 24);
}

}  // namespace

CMainWnd::CMainWnd() = default;

// The recording ends and the default recorder is unset before the members go; the tray icon is
// removed and the workers are stopped last.
CMainWnd::~CMainWnd() {
  EndRecording();
  CMacroControlUI::SetDefaultRecorder(nullptr);
  SkinObserver::Instance().Unsubscribe(this);
  CMenuWnd::DestroyMenu();
  RemoveVirtualWnd(CMainPage::kName);
  tray_.DeleteTrayIcon();
  workers_.StopAll();
}

std::span<const CMainWnd::Route> CMainWnd::ClickRoutes() { return kClickRoutes; }
std::span<const CMainWnd::Route> CMainWnd::SelectRoutes() { return kSelectRoutes; }
std::span<const CMainWnd::Route> CMainWnd::SliderRoutes() { return kSliderRoutes; }
std::span<const CMainWnd::Route> CMainWnd::ComboRoutes() { return kComboRoutes; }
std::span<const CMainWnd::Route> CMainWnd::EditRoutes() { return kEditRoutes; }

// Picks 144 when the monitor is wider than 1500 and taller than 960, and 96 otherwise. A 1920x1080
// monitor gives 144; a 1366x768 monitor gives 96.
int CMainWnd::DpiForMonitor(const RECT& monitor) {
  int width = monitor.right - monitor.left;
  int height = monitor.bottom - monitor.top;
  int dpi = width > 1500 && height > 960 ? 144 : 96;
  // Both values that can be picked above are in kAcceptedDpi.
  for (int accepted : kAcceptedDpi)
    if (accepted == dpi) return dpi;
  OutputDebugString("MAIN_WND DPI SET ERROR");
  return 96;
}

// Layout: the four header words, the row count, then three words per row. Four rows give 4 + 1 +
// 12 = 17 words, or 68 bytes; the rest of the 1024 bytes stay zero.
std::array<std::uint8_t, 1024> CMainWnd::BuildDeviceTable() {
  std::array<std::uint8_t, 1024> block{};
  std::size_t at = 0;
  for (std::uint32_t value : kDeviceTableHeader) StoreU32(block, at++, value);
  StoreU32(block, at++, static_cast<std::uint32_t>(std::size(kModels)));
  for (const ModelIds& model : kModels) {
    StoreU32(block, at++, model.vendorId);
    StoreU32(block, at++, model.productId);
    StoreU32(block, at++, model.type);
  }
  return block;
}

std::span<const CMainWnd::ElementRoute> CMainWnd::ElementRoutes() { return kElementRoutes; }

CControlUI* CMainWnd::CreateControl(const char* pstrClass) {
  // A null class name matches no route.
  if (!pstrClass) return nullptr;
  for (const ElementRoute& route : kElementRoutes) {
    if (!NotifyRoute<Handler>::EqualNoCase(route.element, pstrClass)) continue;
    // The factory is asked by class name; an unknown name yields whatever the factory returns.
    if (route.className) return CControlFactory::GetInstance()->CreateControl(route.className);
    // A panel of its own file: a fresh builder, no callback, no parent.
    CDialogBuilder builder;
    return builder.Create(route.layoutFile, nullptr, nullptr, &m_pm, nullptr);
  }
  // Null lets the toolkit try its own classes and the factory.
  return nullptr;
}

void CMainWnd::InitWindow() {
  OutputDebugString("InitWindow");
  // The language is loaded before any control asks for its texts through this window.
  CResourceManager::GetInstance()->SetTextQueryInterface(this);
  CResourceManager::GetInstance()->LoadLanguage("lan_cn.xml");
  SkinObserver::Instance().Subscribe(this);
  // A title button missing from the layout stays null, and later uses check for that.
  for (int i = 0; i < kTitleButtons; ++i) titleButtons_[i] = m_pm.FindControl(kTitleButtonNames[i]);
  // The set button's own picture is kept so that clearing the update mark can bring it back.
  if (titleButtons_[8]) setButtonImage_ = titleButtons_[8]->GetForeImage().str();
  // s_mainWnd publishes the handle until WM_DESTROY clears it.
  s_mainWnd = m_hWnd;
  AddVirtualWnd(CMainPage::kName, &mainPage_);
  SetIcon(107);
  CreateTrayIcon();
  // Every model's page and hidden list entry; attached devices connect with
  // the first scan.
  if (!devices_.Create(m_pm, m_hWnd, DataFolders::AppDataFolder(), this))
    OutputDebugString("devices: no device pages");
  for (CZantroveUSBDevice* page : devices_.Pages()) {
    // Only the mouse page answers this interface name; other pages give null and are skipped.
    auto* mouse = static_cast<CZantroveMouseDevice*>(page->GetInterface(CZantroveMouseDevice::kElementName));
    if (mouse) {
      mouse->SetMessageSink([this](std::string_view text, bool isResource) {
        // The box uses dpi_ at the time a message is shown, not the value it had at
        // initialisation.
        ShowMessageBox(m_hWnd, "", std::string(text).c_str(), dpi_, isResource, 0);
      });
      mouse->SetShootFileChooser([this](bool save, std::string& path) {
        CDuiString chosen;
        // The chosen path is handed back even when the dialog was cancelled; the returned flag
        // tells the page which case it is.
        const bool ok = save ? ShowSaveFileDialog(kShootFileFilter, m_hWnd, chosen)
                             : ShowOpenFileDialog(kShootFileFilter, m_hWnd, chosen);
        path = chosen.str();
        return ok;
      });
    }
  }
  for (CZantroveUSBDevice* page : devices_.Pages())
    if (auto* headset =
            static_cast<CZantroveHS6533Device*>(page->GetInterface(CZantroveHS6533Device::kElementName)))
      headset->SetMessageSink([this](std::string_view text, bool isResource) {
        ShowMessageBox(m_hWnd, "", std::string(text).c_str(), dpi_, isResource, 0);
      });
  // The profile panels of all pages share the one profileHost_.
  for (CZantroveUSBDevice* page : devices_.Pages())
    for (CControlUI* found : m_pm.FindSubControlsByClass(page, CDeviceProfileUI::kElementName))
      if (auto* panel = static_cast<CDeviceProfileUI*>(found->GetInterface(CDeviceProfileUI::kElementName)))
        panel->SetHost(&profileHost_);
  // The settings and about windows belong to the device that is shown; the
  // key capture of macro recording stops with it too.
  devices_.SetSelectedEntryHiding([this](CZantroveUSBDevice*) {
    CloseChildWindows();
    SendMessage(kHookMessage, 0, 0);
  });
}

void CMainWnd::TellPagesHostLighting(bool on) { devices_.SetHostLighting(on); }

// Turned on while the window is active or the pointer is over it; see WM_ACTIVATE and the mouse
// hover handling.
void CMainWnd::TellPagesPreviewRepaint(bool on) {
  for (CZantroveUSBDevice* page : devices_.Pages())
    if (page) page->SetPreviewRepaint(on);
}

void CMainWnd::CreateTrayIcon() {
  tray_.CreateTrayIcon(m_hWnd, 107, "Kestrane");
  // Without a session bus there is no tray icon, and the close button then has no tray to hide to.
  if (!tray_.IsCreated()) OutputDebugString("tray: no session bus, no tray icon");
}

void CMainWnd::EndRecording() {
  // The editor bound to the recorder is stopped first, then the recorder itself.
  if (CMacroControlUI* editor = recorder_.Editor()) editor->StopRecording();
  recorder_.StopRecording();
}

void CMainWnd::OnWindowInit() {
  // The recorder becomes the default before any page can start a macro recording.
  CMacroControlUI::SetDefaultRecorder(&recorder_);
  if (bus_) bus_->BroadcastLightState(1, 1);
  SetLanguage(LanguageStore::LoadLanguageIndex());
  s_screenWidth = GetSystemMetrics(SM_CXSCREEN);
  s_screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Without a tray icon a background start shows nothing: the window comes
  // when the program is started again or `ostrelctl show` asks for it.
  if (background_ && !IsTrayIconShown())
    OutputDebugString("background start without a tray icon: the window stays hidden until asked for");
  // A background start leaves the window hidden; device arrivals then do not show it either, until
  // background_ is cleared.
  if (!background_) ShowWindow();
  UpdateNoDeviceLink();
  // Scanning starts only after the no-device panel reflects the empty list.
  devices_.StartScanning();
  StartSilentCheck();
  // A window kept in the tray is fitted when it is first shown.
  if (!background_) SetTimer(m_hWnd, kFitTimer, 100);
  // initialised_ is set only after OnWindowInit has done all of its steps.
  initialised_ = true;
}

void CMainWnd::Notify(TNotifyUI& msg) {
  // A notice without a sender is handled with an empty name.
  const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
  const std::string& type = msg.sType.str();
  // Timer notices are frequent and are not logged.
  if (type != "timer") DebugPrintf("%s %s", type.c_str(), name.GetData());

  bool skipToolkit = false;
  if (type == "windowinit") {
    OnWindowInit();
  } else if (type == "windowsize") {
    // displayChanged_ is set by WM_DISPLAYCHANGE; the next resize of the root refits the window
    // once and clears it.
    if (displayChanged_ && name.str() == "root") {
      displayChanged_ = 0;
      FitWindowToMonitor();
    }
  } else if (type == "click") {
    Dispatch(kClickRoutes, msg);
  } else if (type == "selectchanged") {
    Dispatch(kSelectRoutes, msg);
  } else if (type == "valuechanged") {
    Dispatch(kSliderRoutes, msg);
  } else if (type == "movevaluechanged") {
    // DPI sliders pass the number parsed from their name, so the page knows which DPI level moves.
    ControlName split = ControlName::Split(name.str());
    if (split.hasNumber && (NotifyRoute<Handler>::EqualNoCase(split.prefix, "DPI_slider_") ||
                            NotifyRoute<Handler>::EqualNoCase(split.prefix, "tavix_DPI_slider_")))
      ToCurrentPage(msg, split.number);
    // The sound sliders' value labels follow the thumb.
    else if (Route::Find(kSoundSliderRoutes, name.str(), nullptr))
      ToCurrentPage(msg, 0);
  } else if (type == "itemselect") {
    Dispatch(kComboRoutes, msg);
  } else if (type == "killfocus" || type == "return") {
    // Enter in an edit commits it as leaving it does.
    Dispatch(kEditRoutes, msg);
  } else if (type == "itemactivate" && name.str() == "macro_action") {
    // A macro action's menu.
    ToCurrentPage(msg, 0);
  } else if (type == "colorchanged" || type == "click_select_end") {
    ToCurrentPage(msg, 0);
  } else if (type == "click_wpremove" || type == "click_wpedit") {
    // These two notice types are kept from the toolkit's own handler.
    skipToolkit = true;
  } else if (type == "setfocus" && name.str() == "keyset_keyboard_text_edit") {
    // The key text field reports focus with wParam 1; the kHookMessage handler ends a recording in
    // either case.
    SendMessage(kHookMessage, 1, 0);
  }
  if (!skipToolkit) WindowImplBase::Notify(msg);
}

bool CMainWnd::Dispatch(std::span<const Route> table, TNotifyUI& msg) {
  // Returns false when there is no sender or no route matches; a matched handler is called through
  // its member pointer with the found number.
  if (!msg.pSender) return false;
  int number = 0;
  const Route* route = Route::Find(table, msg.pSender->GetName().str(), &number);
  if (!route) return false;
  (this->*(route->handler))(msg, number);
  return true;
}

void CMainWnd::OnClick(TNotifyUI& msg) {
  // With a tray icon shown the close button hides to the tray; closing the
  // window there would end the program the user only meant to put away.
  // An icon no tray host shows is no way back, so then close ends it.
  if (msg.pSender && NotifyRoute<Handler>::EqualNoCase(msg.pSender->GetName().str(), "closebtn") &&
      IsTrayIconShown())
    return;
  WindowImplBase::OnClick(msg);
}

// ---- click handlers

void CMainWnd::OnCloseButton(TNotifyUI&, int) {
  // CloseChildWindows only posts WM_CLOSE, so the settings and about windows close after this
  // returns.
  CloseChildWindows();
  if (IsTrayIconShown()) ::ostrel::ShowWindow(m_hWnd, SW_HIDE);
}

void CMainWnd::OnHideButton(TNotifyUI&, int) { ::ostrel::ShowWindow(m_hWnd, SW_HIDE); }

void CMainWnd::OnLightStatusButton(TNotifyUI&, int) {
  // Flips between 0 and 1 and then broadcasts the new state on the bus.
  SetLightControlled(lightControlled_ ? 0 : 1);
  if (bus_) bus_->BroadcastLightState(1, lightControlled_);
}

void CMainWnd::OnMinimizeButton(TNotifyUI&, int) { SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); }
void CMainWnd::OnMaximizeButton(TNotifyUI&, int) { SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0); }
void CMainWnd::OnRestoreButton(TNotifyUI&, int) { SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0); }

void CMainWnd::OnSkinButton(TNotifyUI& msg, int) { CSkinFrame::Open(m_hWnd, msg.pSender); }

int CMainWnd::OnSkinChanged(SkinChangedParam param) { return SkinBackground::Apply(&m_pm, param); }

void CMainWnd::SetLanguage(int index) {
  // When the language does not change, the pages are not refreshed.
  if (!languages_.SetLanguage(index, &m_pm, {settingsWnd_, aboutWnd_})) return;
  // Key labels of the device pages follow the language with their panels;
  // the texts a page composes itself (tooltips, labels with numbers) are
  // made again.
  for (CZantroveUSBDevice* page : devices_.Pages())
    if (page) page->RefreshControls();
}

void CMainWnd::OnSettingsButton(TNotifyUI&, int) { OpenSettingsWindow(); }

void CMainWnd::OpenSettingsWindow() {
  // One at a time; the window lives only while it is shown.
  if (settingsWnd_) return;
  // The object lives until this function returns, which is after the modal loop and the
  // DestroyWindow below.
  auto window = std::make_unique<CSetWnd>();
  HWND h = window->Create(m_hWnd, "SetWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, CSetWnd::kWidth,
                          CSetWnd::kHeight);
  if (!h) {
    OutputDebugString("settings window could not be created");
    return;
  }
  window->SetDpi(dpi_);
  window->SetOwnerInfo(m_hWnd, LanguageIndex());
  window->SetUpdateItems(UpdateTable::ItemsToCheck(BuildUpdateItems()));
  window->CenterWindow();
  // The handle is set for the time of the modal loop, so CloseChildWindows can reach the window
  // and a second open is refused.
  settingsWnd_ = h;
  // ShowModal runs a nested message loop, so device, tray and bus messages keep being handled
  // while the window is open.
  window->ShowModal();
  settingsWnd_ = nullptr;
  // A quit ends the modal loop with the window still there.
  if (IsWindow(h)) ::ostrel::DestroyWindow(h);
}

std::vector<UpdateItem> CMainWnd::BuildUpdateItems() const {
  // One firmware version per UpdateTable::kDeviceRows, in entry order, with 0 for a row without a
  // connected page. With three rows and only entry 1 connected, the list is {0, v, 0}.
  std::vector<unsigned> firmware;
  const auto& entries = devices_.Entries();
  for (std::size_t k = 0; k < UpdateTable::kDeviceRows; ++k) {
    unsigned version = 0;
    if (k < entries.size() && entries[k].page && entries[k].page->CommandChannel().IsConnected())
      version = entries[k].page->CommandChannel().Link().Attributes().VersionNumber;
    firmware.push_back(version);
  }
  return UpdateTable::BuildUpdateItems(firmware);
}

void CMainWnd::StartSilentCheck() {
  std::vector<UpdateItem> items = UpdateTable::ItemsToCheck(BuildUpdateItems());
  UpdateService service = UpdateServiceConfig::Read();
  HWND window = m_hWnd;
  // The items, the service settings and the handle are copied into the worker, so it uses nothing
  // of this object; results come back only by PostMessage.
  workers_.Start(kSilentCheckSlot, [items, service, window](const WorkerTable::Stop& stop) {
    bool offered = false;
    bool reached = true;
    for (const UpdateItem& item : items) {
      // A stop request ends the check before the next query, and nothing is posted.
      if (stop.IsSet()) return;
      UpdateInfo info = QueryUpdate(item.ApplicationKey(), item.version, item.IsHexadecimal(), service);
      // An unreachable server ends the check, and nothing is posted, so the mark keeps its state.
      if (info.name == kNoLinkServer) {
        reached = false;
        break;
      }
      // Only a newer version counts; an answer that could not be read is none.
      if (info.status == kUpdateOffered) {
        offered = true;
        break;
      }
    }
    // If an update is offered, the mark is set and the settings window opens. If the service was
    // reached and nothing newer is offered, the mark is cleared.
    if (offered) {
      ::ostrel::PostMessage(window, kUpdateMarkMessage, 1, 0);
      ::ostrel::PostMessage(window, kOpenSettingsMessage, 0, 0);
    } else if (reached) {
      ::ostrel::PostMessage(window, kUpdateMarkMessage, 0, 0);
    }
    OutputDebugString("获取更新线程退出");
  });
}

namespace {
// A script's update check, shared by its worker and the window.
struct ScriptCheck {
  std::vector<UpdateItem> items;
  std::vector<UpdateInfo> rows;
  std::vector<bool> reached;
};
}  // namespace

bool CMainWnd::CheckUpdatesForScript(UpdateCheckDone done) {
  // Only one script check runs at a time; a second request gets false and its callback is not
  // kept.
  if (workers_.IsRunning(kScriptCheckSlot)) return false;
  auto check = std::make_shared<ScriptCheck>();
  check->items = UpdateTable::ItemsToCheck(BuildUpdateItems());
  UpdateService service = UpdateServiceConfig::Read();
  HWND window = m_hWnd;
  // The worker's result waits in a holder the message hands over.
  auto* holder = new std::shared_ptr<ScriptCheck>(check);
  const bool started = workers_.Start(kScriptCheckSlot, [holder, service, window](const WorkerTable::Stop& stop) {
    ScriptCheck& work = **holder;
    for (const UpdateItem& item : work.items) {
      if (stop.IsSet()) break;
      bool unreachable = false;
      work.rows.push_back(UpdateCheck::Row(item, UpdateCheck::Ask(item, service), &unreachable));
      work.reached.push_back(!unreachable);
    }
    if (stop.IsSet() || !::ostrel::PostMessage(window, kScriptCheckDoneMessage, 0, reinterpret_cast<LPARAM>(holder)))
      delete holder;
  });
  if (!started) {
    delete holder;
    return false;
  }
  // The callback is stored only once the worker runs, and the result handler takes it out, so it
  // is called at most once.
  scriptCheckDone_ = std::move(done);
  return true;
}

void CMainWnd::OpenAboutWindow() {
  // Follows the same modal pattern as OpenSettingsWindow: one window at a time, with aboutWnd_ set
  // while it is shown.
  if (aboutWnd_) return;
  auto window = std::make_unique<CAboutWnd>();
  HWND h = window->Create(m_hWnd, "  ", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, CAboutWnd::kWidth,
                          CAboutWnd::kHeight);
  if (!h) {
    OutputDebugString("about window could not be created");
    return;
  }
  window->SetVersionText(UpdateTable::ApplicationVersionText());
  window->CenterWindow();
  aboutWnd_ = h;
  window->ShowModal();
  aboutWnd_ = nullptr;
  if (IsWindow(h)) ::ostrel::DestroyWindow(h);
}

void CMainWnd::OnSystemDeviceSettings(TNotifyUI&, int number) {
  // 0 selects the keyboard programs and 1 the mouse programs; other numbers are ignored. The first
  // program in the list that can be started is used.
  if (number != 0 && number != 1) return;
  if (!ExternalLauncher::StartFirstAvailable(number == 0 ? kKeyboardSettings : kMouseSettings))
    OutputDebugString("no desktop settings program found");
}

void CMainWnd::OnDefaultButton(TNotifyUI&, int) {
  CZantroveUSBDevice* page = CurrentPage();
  if (!page) return;
  // A result of 1 means the user confirmed; any other answer leaves the device unchanged.
  if (ShowMessageBox(m_hWnd, "", "message_text_22", dpi_, true, 1) != 1) return;
  // The page may have gone while the question was open.
  if (CurrentPage() != page) return;
  // The defaults are loaded into the page first, then the keys are sent and the profile record is
  // written, in that order.
  page->LoadDefaultProfile();
  page->DownloadKeys(0);
  page->WriteProfileRecord(0);
}

void CMainWnd::OnDevicePrevious(TNotifyUI&, int) {
  int selected = SelectedEntry();
  if (selected < 0) return;
  // Finds the nearest visible entry before the selected one. With entries 0 and 2 visible and 3
  // selected, entry 2 is chosen; with none before, nothing changes.
  int previous = -1;
  for (int i = 0; i < selected; ++i)
    if (IsEntryConnected(i)) previous = i;
  if (previous >= 0) SelectDevice(previous, true);
}

void CMainWnd::OnDeviceNext(TNotifyUI&, int) {
  int selected = SelectedEntry();
  if (selected < 0) return;
  // Selects the first visible entry after the selected one; with none after, nothing changes.
  for (int i = selected + 1; i < EntryCount(); ++i)
    if (IsEntryConnected(i)) {
      SelectDevice(i, true);
      return;
    }
}

void CMainWnd::OnWebLink(TNotifyUI&, int) { ExternalLauncher::OpenUrl(kHomePage); }

void CMainWnd::OnDeviceSelected(TNotifyUI& msg, int) {
  // Only the notice of becoming selected (wParam non-zero) switches devices.
  if (msg.wParam == 0) return;
  int selected = SelectedEntry();
  if (selected >= 0) SelectDevice(selected, true);
}

// The switch is left to kProfileSwitchTimer, which fires 400 ms later and reads the combo's
// selection at that time.
void CMainWnd::OnProfileCombo(TNotifyUI&, int) { SetTimer(m_hWnd, kProfileSwitchTimer, 400); }

void CMainWnd::OnKeyTextEditKillFocus(TNotifyUI&, int) { SendMessage(kHookMessage, 0, 0); }

void CMainWnd::OnKeyButton(TNotifyUI& msg, int number) {
  // On the lighting tab a key click also colours the key (keyboard effect 20).
  if (CZantroveUSBDevice* page = CurrentPage()) {
    page->HandleLightNotify(msg);
    page->showKey(number);
  }
}

CDeviceProfileUI* CMainWnd::CurrentProfilePanel() const {
  CZantroveUSBDevice* page = CurrentPage();
  if (!page) return nullptr;
  // The cast is needed only because the lookup is not const; nothing is changed through it.
  auto* pm = const_cast<CPaintManagerUI*>(&m_pm);
  CControlUI* found = pm->FindSubControlByClass(page, CDeviceProfileUI::kElementName);
  return found ? static_cast<CDeviceProfileUI*>(found->GetInterface(CDeviceProfileUI::kElementName))
               : nullptr;
}

void CMainWnd::OnProfileButton(TNotifyUI& msg, int) {
  // The panel gets the button's name; changes are then noted on the bus for scripting clients,
  // even when no panel was found.
  if (CDeviceProfileUI* panel = CurrentProfilePanel(); panel && msg.pSender)
    panel->HandleClick(msg.pSender->GetName().GetData());
  control_.NoteChanges(bus_);
}

int CMainWnd::ActivateProfileOn(CZantroveUSBDevice& page, const std::string& uuid) {
  // drivenPage_ points at the page only for the time of the call and is null again afterwards.
  drivenPage_ = &page;
  const int result = profileHost_.ActivateProfile(uuid);
  drivenPage_ = nullptr;
  return result;
}

void CMainWnd::OnFunctionTab(TNotifyUI& msg, int) {
  CZantroveUSBDevice* page = CurrentPage();
  // Acts only when an option becomes selected and a page is shown. The name is compared without
  // case and the tab's kind is passed to the page.
  if (!page || !msg.pSender || msg.wParam == 0) return;
  for (const FunctionTab& tab : kFunctionTabs)
    if (Route::EqualNoCase(tab.option, msg.pSender->GetName().str())) page->SelectFunctionTab(tab.kind);
}

void CMainWnd::ToCurrentPage(TNotifyUI& msg, int) {
  // The lighting panel's controls go to the page's lighting first; the rest
  // are the page's own. Without a current page there is nothing to do.
  CZantroveUSBDevice* page = CurrentPage();
  if (!page) return;
  if (!page->HandleLightNotify(msg)) page->OnPageNotify(msg);
}

void CMainWnd::Ignore(TNotifyUI&, int) {}

// ---- device list

int CMainWnd::EntryCount() const {
  // The entries are the children of "device_select_layout"; the count is 0 when the layout is
  // missing.
  CControlUI* layout = m_pm.FindControl("device_select_layout");
  auto* container = layout ? static_cast<IContainerUI*>(layout->GetInterface("IContainer")) : nullptr;
  return container ? container->GetCount() : 0;
}

CControlUI* CMainWnd::EntryAt(int index) const {
  CControlUI* layout = m_pm.FindControl("device_select_layout");
  auto* container = layout ? static_cast<IContainerUI*>(layout->GetInterface("IContainer")) : nullptr;
  return container ? container->GetItemAt(index) : nullptr;
}

bool CMainWnd::IsEntryConnected(int index) const {
  CControlUI* entry = EntryAt(index);
  // A visible entry counts as a connected device; HideDeviceEntry hides the entry of a device that
  // left.
  return entry && entry->IsVisible();
}

bool CMainWnd::IsEntrySelected(int index) const {
  CControlUI* entry = EntryAt(index);
  if (!entry) return false;
  CControlUI* option = m_pm.FindSubControlByName(entry, "device_select");
  auto* opt = option ? static_cast<COptionUI*>(option->GetInterface("Option")) : nullptr;
  return opt && opt->IsSelected();
}

// Returns the first entry that is both visible and selected, or -1 when there is none.
int CMainWnd::SelectedEntry() const {
  for (int i = 0; i < EntryCount(); ++i)
    if (IsEntryConnected(i) && IsEntrySelected(i)) return i;
  return -1;
}

void CMainWnd::SelectDevice(int index, bool switchTabs) {
  CControlUI* entry = EntryAt(index);
  if (!entry) return;
  CControlUI* option = m_pm.FindSubControlByName(entry, "device_select");
  auto* opt = option ? static_cast<COptionUI*>(option->GetInterface("Option")) : nullptr;
  if (opt) {
    // With switchTabs, the tab layout the option is bound to shows the option's page before the
    // option is selected.
    if (switchTabs && !opt->GetBindTabLayoutName().IsEmpty()) {
      auto* tab = static_cast<CTabLayoutUI*>(
          m_pm.FindControl(opt->GetBindTabLayoutName())
              ? m_pm.FindControl(opt->GetBindTabLayoutName())->GetInterface("TabLayout")
              : nullptr);
      if (tab) tab->SelectItem(opt->GetBindTabLayoutIndex());
    }
    opt->Selected(true, false);
  }
  // The device's power indicator shows with its page.
  if (auto* device = static_cast<CDeviceOptionUI*>(entry->GetInterface("DeviceOption"));
      switchTabs && device && device->GetPowerIndex() >= 0 && !device->GetPowerLayoutName().IsEmpty()) {
    CControlUI* power = m_pm.FindControl(device->GetPowerLayoutName());
    if (auto* tab = power ? static_cast<CTabLayoutUI*>(power->GetInterface("TabLayout")) : nullptr)
      tab->SelectItem(device->GetPowerIndex());
  }
  UpdateNoDeviceLink();
}

void CMainWnd::HideDeviceEntry(int index) {
  CControlUI* entry = EntryAt(index);
  if (!entry) return;
  // Only a visible, selected entry counts; hiding any other entry keeps the selection.
  bool wasSelected = IsEntryConnected(index) && IsEntrySelected(index);
  int other = -1;
  if (wasSelected) {
    // Child windows belong to the shown device, so they are closed before another device takes its
    // place.
    CloseChildWindows();
    for (int i = 0; i < EntryCount(); ++i)
      if (i != index && IsEntryConnected(i)) {
        other = i;
        break;
      }
  }
  // The entry is hidden before the panel update and the new selection, so neither counts it as
  // connected.
  entry->SetVisible(false);
  UpdateNoDeviceLink();
  if (wasSelected && other >= 0) SelectDevice(other, true);
}

void CMainWnd::UpdateNoDeviceLink() {
  // Counts the visible entries; the panel, the texts and the restore button follow from this count
  // and from deniedInterfaces_.
  int connected = 0;
  for (int i = 0; i < EntryCount(); ++i)
    if (IsEntryConnected(i)) ++connected;
  CControlUI* panel = m_pm.FindControl("No_device_Link");
  // A device is there but its node may not be opened: the panel says so and
  // gives the command that installs the device rule.
  const bool denied = deniedInterfaces_ > 0;
  if (CControlUI* text = m_pm.FindControl("no_device_text"))
    text->SetText(denied ? "no_device_permission_text" : "no_device_text");
  if (CControlUI* help = m_pm.FindControl("no_device_permission")) help->SetVisible(denied);
  if (CControlUI* command = m_pm.FindControl("no_device_permission_command"))
    if (denied && command->GetText().IsEmpty())
      command->SetText(DeviceAccessRule::InstallCommand(CommandLine::ProgramCommand()).c_str());
  // Restoring the defaults acts on the shown device: without one it has
  // nothing to do and is not offered.
  if (CControlUI* restore = m_pm.FindControl("default_btn")) restore->SetVisible(connected > 0);
  // With no device, the panel shows and both tab layouts switch to their no-device pages, 0 and 1.
  if (connected == 0) {
    if (panel) panel->SetVisible(true);
    if (CControlUI* c = m_pm.FindControl("device_power_switch"))
      if (auto* tab = static_cast<CTabLayoutUI*>(c->GetInterface("TabLayout"))) tab->SelectItem(0);
    if (CControlUI* c = m_pm.FindControl("device_switch"))
      if (auto* tab = static_cast<CTabLayoutUI*>(c->GetInterface("TabLayout"))) tab->SelectItem(1);
  } else if (panel) {
    panel->SetVisible(false);
  }
}

// ---- window

void CMainWnd::CloseChildWindows() {
  // Both windows are closed by posted messages, so their modal loops end after this returns.
  if (settingsWnd_ && IsWindow(settingsWnd_)) ::ostrel::PostMessage(settingsWnd_, WM_CLOSE, 0, 0);
  if (aboutWnd_ && IsWindow(aboutWnd_)) ::ostrel::PostMessage(aboutWnd_, WM_CLOSE, 0, 0);
}

void CMainWnd::BringToFront() {
  // Raising to topmost and back, 10 ms apart, brings the window above others without keeping it on
  // top; the sleep blocks this thread for that time.
  SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(m_hWnd);
}

void CMainWnd::ShowMainWindow() {
  UpdateNoDeviceLink();
  // Only a minimised window is restored: a maximised one stays maximised
  // (restoring it would take back the user's size) and a normal one keeps
  // its place.
  if (IsIconic(m_hWnd)) SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  ::ostrel::ShowWindow(m_hWnd, SW_SHOW);
  BringToFront();
}

void CMainWnd::FitWindowToMonitor() {
  const RECT monitor = GetMonitorRect(m_hWnd);
  const int dpi = DpiForMonitor(monitor);
  // A maximised window keeps its state and is only resized when its rectangle differs from the
  // monitor's.
  if (IsZoomed(m_hWnd)) {
    // A maximised window keeps its state: it takes the monitor's scale and
    // goes on covering the monitor, shown or hidden as it was.
    if (dpi != dpi_) {
      CPaintManagerUI::SetAllDPI(dpi);
      dpi_ = dpi;
    }
    RECT now{};
    GetWindowRect(m_hWnd, &now);
    if (now.left != monitor.left || now.top != monitor.top || now.right != monitor.right ||
        now.bottom != monitor.bottom)
      SetWindowPos(m_hWnd, nullptr, monitor.left, monitor.top, monitor.right - monitor.left,
                   monitor.bottom - monitor.top, SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  bool shown = IsWindowVisible(m_hWnd) && !IsIconic(m_hWnd);
  // A hidden or minimised window is restored before resizing and hidden again at the end.
  if (!shown) SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  // The design size is applied at 96 DPI and the monitor's DPI is set only afterwards, so the size
  // is given in design units before the scale changes.
  CPaintManagerUI::SetAllDPI(96);
  SetWindowPos(m_hWnd, nullptr, 0, 0, kDesignWidth, kDesignHeight,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  CPaintManagerUI::SetAllDPI(dpi);
  dpi_ = dpi;
  CenterWindow();
  // A window that stayed shown is left as it is: showing it again would
  // take the activation from an open menu or list.
  if (!shown) ::ostrel::ShowWindow(m_hWnd, SW_HIDE);
}

void CMainWnd::SetLightControlled(int state) {
  lightControlled_ = state ? 1 : 0;
  TellPagesHostLighting(lightControlled_ != 0);
  // The button names what a click does next, however the state changed.
  if (CControlUI* status = m_pm.FindControl("control_light_status"))
    status->SetText(lightControlled_ ? "不控制灯光" : "控制灯光");
}

void CMainWnd::SendDeviceTable() {
  // Without a shell bus the request is dropped.
  if (!bus_) return;
  std::array<std::uint8_t, 1024> block = BuildDeviceTable();
  bus_->SendDeviceTable(m_hWnd, block.data(), block.size());
}

void CMainWnd::StopWorkers() {
  ::ostrel::ShowWindow(m_hWnd, SW_HIDE);
  devices_.StopWorkers();
  // The window's own workers get up to 1000 ms to stop.
  workers_.StopAll(std::chrono::milliseconds(1000));
}

void CMainWnd::OnTrayIcon(LPARAM mouseMessage) {
  // A left click toggles the window: a shown window is hidden with its child windows; otherwise it
  // is fitted, shown and raised.
  if (mouseMessage == WM_LBUTTONUP) {
    UpdateNoDeviceLink();
    if (IsWindowVisible(m_hWnd) && !IsIconic(m_hWnd)) {
      CloseChildWindows();
      ::ostrel::ShowWindow(m_hWnd, SW_HIDE);
    } else {
      FitWindowToMonitor();
      // Back as the user left it: only a minimised window is restored.
      if (IsIconic(m_hWnd)) SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
      ::ostrel::ShowWindow(m_hWnd, SW_SHOW);
      BringToFront();
      InvalidateRect(m_hWnd, nullptr);
    }
  } else if (mouseMessage == WM_RBUTTONUP) {
    // A right click opens the menu through kTrayMenuTimer 10 ms later, not within the click.
    SetTimer(m_hWnd, kTrayMenuTimer, 10);
  }
}

void CMainWnd::OpenTrayMenu() {
  // Any open menu is destroyed first, so there is only one at a time.
  CMenuWnd::DestroyMenu();
  // The autostart check mark is read from the file each time the menu opens.
  menuCheckInfo_.Set("autostart_menu",
                     AutostartEntry::IsEnabled() ? CMenuWnd::CheckedValue() : CMenuWnd::UncheckedValue());
  POINT at{};
  GetCursorPos(&at);
  // No desktop here says where its panel is; the menu opens at the pointer
  // and the menu keeps itself inside the monitor.
  if (!CMenuWnd::CreateMenu("menu.xml", at, &m_pm, &menuCheckInfo_, eMenuAlignment_Left | eMenuAlignment_Top))
    OutputDebugString("tray: menu.xml could not be opened");
}

void CMainWnd::ShowOnRequest() {
  // Clearing background_ means later device arrivals also show the window.
  background_ = false;
  // A window kept hidden is fitted as a click on the tray icon fits it.
  if (!IsWindowVisible(m_hWnd)) FitWindowToMonitor();
  ShowMainWindow();
}

void CMainWnd::HideMainWindow() {
  CloseChildWindows();
  ::ostrel::ShowWindow(m_hWnd, SW_HIDE);
}

void CMainWnd::Quit() {
  CloseChildWindows();
  Close();
}

void CMainWnd::OnMenuCommand(const std::string& name) {
  if (name == "exit") {
    Quit();
  } else if (name == "about_menu") {
    OpenAboutWindow();
  } else if (name == "setwnd_menu") {
    OpenSettingsWindow();
  } else if (name == "autostart_menu") {
    ToggleAutostart();
  } else if (CZantroveUSBDevice* page = CurrentPage()) {
    // The macro editor's action menu: its items go to the page's editor.
    TNotifyUI msg;
    msg.sType = MacroEditorBinding::kMenuNotify;
    msg.sVirtualWnd = name.c_str();
    msg.pSender = page;
    page->OnPageNotify(msg);
  }
}

void CMainWnd::ToggleAutostart() {
  // The outcome is only logged; the menu reads the state again from the file the next time it
  // opens.
  std::string error;
  if (AutostartEntry::IsEnabled()) {
    if (AutostartEntry::Disable(&error))
      DebugPrintf("autostart: removed %s", AutostartEntry::Path().c_str());
    else
      DebugPrintf("autostart: cannot remove %s: %s", AutostartEntry::Path().c_str(), error.c_str());
  } else {
    // The entry points at the program in ProgramFolder() by the fixed name "ostrel".
    if (AutostartEntry::Enable(ProgramFolder() + "ostrel", &error))
      DebugPrintf("autostart: wrote %s", AutostartEntry::Path().c_str());
    else
      DebugPrintf("autostart: cannot write %s: %s", AutostartEntry::Path().c_str(), error.c_str());
  }
}

void CMainWnd::HandleTimer(UINT_PTR id) {
  switch (id) {
    // Each timer except kIdleTimer is killed first, so it fires once per SetTimer.
    case kFitTimer:
      KillTimer(m_hWnd, id);
      FitWindowToMonitor();
      InvalidateRect(m_hWnd, nullptr);
      break;
    case kTrayMenuTimer:
      KillTimer(m_hWnd, id);
      OpenTrayMenu();
      break;
    case kProfileSwitchTimer:
      KillTimer(m_hWnd, id);
      // The switch reads the combo's selection as it is now, after the 400 ms wait.
      if (CDeviceProfileUI* panel = CurrentProfilePanel()) panel->SwitchToComboSelection();
      control_.NoteChanges(bus_);
      break;
    case kIdleTimer:
      KillTimer(m_hWnd, id);
      // kIdleTimer starts itself again every 5000 ms and does nothing else here.
      SetTimer(m_hWnd, kIdleTimer, 5000);
      break;
    default:
      break;
  }
}

// The menu and tray icon go before the quit message is posted; bHandled stays FALSE so the base
// class also sees the message.
LRESULT CMainWnd::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  CMenuWnd::DestroyMenu();
  tray_.DeleteTrayIcon();
  PostQuitMessage(0);
  bHandled = FALSE;
  return 0;
}

LRESULT CMainWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  return OnWindowMessage(uMsg, wParam, lParam, bHandled);
}

LRESULT CMainWnd::OnWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  bHandled = FALSE;
  // The recorder sees every message first; a message it takes goes no further.
  if (recorder_.OnWindowMessage(uMsg, wParam, lParam)) {
    bHandled = TRUE;
    return 0;
  }
  if (uMsg == WM_ACTIVATE) {
    // windowActive_ and mouseInside_ both follow activation; while the window is active, hover and
    // leave do not change mouseInside_.
    windowActive_ = mouseInside_ = LOWORD(wParam) != WA_INACTIVE ? 1 : 0;
    TellPagesPreviewRepaint(mouseInside_ != 0);
  }
  if (uMsg == WM_MOUSELEAVE || uMsg == WM_MOUSEHOVER) {
    DebugPrintf("mouse %s", uMsg == WM_MOUSELEAVE ? "leave" : "hover");
    if (!windowActive_) {
      mouseInside_ = uMsg == WM_MOUSEHOVER ? 1 : 0;
      TellPagesPreviewRepaint(mouseInside_ != 0);
    }
  }
  if (uMsg != 0 && uMsg == RegisteredMessages::InstanceMessage()) {
    DebugPrintf("软件标示 %d，%xd_%xd", uMsg, static_cast<unsigned>(wParam), static_cast<unsigned>(lParam));
    // The first scan's note (0, 0) ends a background start quietly; a second
    // instance (0, 1) always shows the window.
    if (background_ && wParam == 0 && lParam == 0)
      background_ = false;
    else
      ShowMainWindow();
    bHandled = TRUE;
  }
  if (uMsg != 0 && uMsg == RegisteredMessages::UpdateProgressMessage()) {
    if (settingsWnd_) ::ostrel::PostMessage(settingsWnd_, uMsg, wParam, lParam);
    bHandled = TRUE;
  }
  if (uMsg != 0 && uMsg == RegisteredMessages::LightControlRequestMessage()) {
    // Only wParam 1 with lParam 0 or 1 changes the lighting; the message is marked handled in
    // every case.
    if (wParam == 1 && (lParam == 0 || lParam == 1)) {
      SetLightControlled(static_cast<int>(lParam));
    }
    bHandled = TRUE;
  }
  if (uMsg != 0 && uMsg == RegisteredMessages::DeviceTableRequestMessage()) {
    SendDeviceTable();
    bHandled = TRUE;
  }
  // WM_DESTROY is handled before the suspended check below, so shutdown runs even while the system
  // sleeps.
  if (uMsg == WM_DESTROY) {
    OutputDebugString("退出测试");
    EndRecording();
    CMacroControlUI::SetDefaultRecorder(nullptr);
    StopWorkers();
    // Workers are stopped: nothing may find the handle of a window that goes.
    s_mainWnd = nullptr;
    PostQuitMessage(0);
    bHandled = TRUE;
    return 0;
  }
  // A resume gives the pages back the lighting choice; a suspend takes it away whatever that
  // choice was. Both return 1.
  if (uMsg == WM_POWERBROADCAST) {
    if (wParam == PBT_APMRESUMEAUTOMATIC) {
      s_running = true;
      TellPagesHostLighting(lightControlled_ != 0);
    }
    if (wParam == PBT_APMSUSPEND) {
      s_running = false;
      TellPagesHostLighting(false);
    }
    bHandled = TRUE;
    return 1;
  }
  // While suspended, display changes, timers, DPI changes and the private messages below are not
  // handled.
  if (!s_running) return 0;
  if (uMsg == WM_DISPLAYCHANGE) {
    OutputDebugString("WM_DISPLAYCHANGE");
    displayChanged_ = 1;
    // Fitted now, and once more when the root's next "windowsize" notice arrives with
    // displayChanged_ set.
    FitWindowToMonitor();
    return 0;
  }
  if (uMsg == WM_TIMER) {
    HandleTimer(wParam);
    return 0;
  }
  if (uMsg == WM_DPICHANGED) {
    // The new DPI comes from ApplyDpiChange, and the window is then centred again at that scale.
    dpi_ = ApplyDpiChange(wParam, lParam);
    CenterWindow();
    m_pm.NeedUpdate();
    bHandled = TRUE;
    return 0;
  }
  switch (uMsg) {
    case kTrayMessage:
      OnTrayIcon(lParam);
      bHandled = TRUE;
      break;
    case kHookMessage:
      // The key field's capture, or the device page going: a recording
      // ends first.
      DebugPrintf("hook %s", wParam ? "on" : "off");
      EndRecording();
      bHandled = TRUE;
      break;
    case kMenuCommandMessage: {
      // The record is given back before it is acted on (the action may
      // close this window).
      auto* cmd = reinterpret_cast<MenuCmd*>(wParam);
      // A null record gives an empty name, which OnMenuCommand hands to the current page.
      std::string name = cmd ? cmd->szName : "";
      if (cmd) CPaintManagerUI::DeletePtr(cmd);
      OnMenuCommand(name);
      bHandled = TRUE;
      break;
    }
    case kDebugMessage:
      OutputDebugString("WM_USER+0xC8");
      bHandled = TRUE;
      break;
    case kShowProgressMessage:
      if (CControlUI* c = m_pm.FindControl("setting_progress")) c->SetVisible(true);
      bHandled = TRUE;
      break;
    case kLanguageMessage:
      SetLanguage(static_cast<int>(wParam));
      bHandled = TRUE;
      break;
    case kDeviceArrivedMessage:
      // The entry is shown first, and then the panel updates and the window shows, unless this is
      // a background start.
      devices_.OnDeviceArrived(static_cast<std::size_t>(wParam));
      UpdateNoDeviceLink();
      if (!background_) ShowMainWindow();
      control_.NoteChanges(bus_);
      bHandled = TRUE;
      break;
    case DevicePageHost::kDeviceAccessMessage:
      // wParam is the number of device interfaces that could not be opened; the panel switches to
      // its permission text while it is above zero.
      deniedInterfaces_ = static_cast<std::size_t>(wParam);
      UpdateNoDeviceLink();
      bHandled = TRUE;
      break;
    case kDeviceRemovedMessage:
      devices_.OnDeviceRemoved(static_cast<std::size_t>(wParam));
      UpdateNoDeviceLink();
      control_.NoteChanges(bus_);
      bHandled = TRUE;
      break;
    case ShellBus::kControlCallMessage: {
      // A scripting call: carried out here, then answered.
      const auto ticket = static_cast<std::uint64_t>(lParam);
      ShellBus::ControlCall call;
      // The call is taken from the bus by its ticket. The reply callback may run later, so it
      // checks bus_ again before answering.
      if (bus_ && bus_->TakeControlCall(ticket, &call)) {
        control_.Execute(call, [this, ticket](const ShellBus::ControlReply& reply) {
          if (!bus_) return;
          bus_->AnswerControlCall(ticket, reply);
          control_.NoteChanges(bus_);
        });
      }
      bHandled = TRUE;
      break;
    }
    case kOpenSettingsMessage:
      OpenSettingsWindow();
      bHandled = TRUE;
      break;
    case kScriptCheckDoneMessage: {
      // Takes over the holder posted by the script check worker; it is deleted when this case
      // ends.
      std::unique_ptr<std::shared_ptr<ScriptCheck>> holder(reinterpret_cast<std::shared_ptr<ScriptCheck>*>(lParam));
      const ScriptCheck& check = **holder;
      // The mark as after the silent check: set when something newer is
      // offered, taken off when the service answered that nothing is.
      bool offered = false, reached = false;
      for (std::size_t i = 0; i < check.rows.size(); ++i) {
        // Only rows where the service was reached count: an unreachable row's status offers
        // nothing.
        offered = offered || (check.reached[i] && check.rows[i].status == kUpdateOffered);
        reached = reached || check.reached[i];
      }
      // With no row reached, the mark is left as it was; otherwise it is set or cleared through a
      // posted message.
      if (offered || reached) ::ostrel::PostMessage(m_hWnd, kUpdateMarkMessage, offered ? 1 : 0, 0);
      // std::exchange takes the callback out before it is called, so it runs at most once.
      if (UpdateCheckDone done = std::exchange(scriptCheckDone_, UpdateCheckDone())) done(check.rows, check.reached);
      bHandled = TRUE;
      break;
    }
    case kClearUpdateMarkMessage:
    case kUpdateMarkMessage:
      // The button keeps its own picture; the mark replaces it while it is set.
      if (titleButtons_[8])
        titleButtons_[8]->SetForeImage(uMsg == kUpdateMarkMessage && wParam ? kUpdateMarkImage
                                                                              : setButtonImage_.c_str());
      bHandled = TRUE;
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace ostrel
