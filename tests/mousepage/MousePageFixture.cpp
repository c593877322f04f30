/*
 * Builds a mouse page inside a headless window and connects it to a simulated mouse, so tests can
 * drive the page through clicks, edits and notifications. MousePageWindow makes the page's custom
 * elements from the main window's element table and hands each notification to the page only when
 * the main window's routing tables would send it to the current page. MousePageTest::SetUp resets
 * the message loop onto a headless backend, loads the skin language and shows the window.
 * BuildPage then builds the page and inserts it into the window; Connect also plugs a simulated
 * model and connects the page's command channel. The remaining helpers pump the loop, find
 * controls, click or edit them, and read back the device memory, its command log and the profile
 * file; TearDown stops the page's workers and disconnects before destroying the window.
 */
#include "MousePageFixture.h"

#include <cstdlib>

#include "devicelink/DeviceCatalogue.h"
#include "devicelink/HidLink.h"
#include "platform/os/KnownFolders.h"
#include "platform/ui/CControlFactory.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/CEditUI.h"
#include "platform/ui/CMessageLoop.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/INotifyUI.h"
#include "platform/ui/WindowApi.h"
#include "profiles/DataFolders.h"
#include "shell/CMainWnd.h"
#include "shell/NotifyRoute.h"
#include "shell/ShellApplication.h"
#include "support/TestEnvironment.h"

namespace ostrel::test {
namespace {

// A single host container named "page_host" is where BuildPage adds the page; the size matches the
// 1000 by 540 window made by CreateShown.
constexpr const char* kWindowLayout = R"(<Window size="1000,540">
  <HorizontalLayout name="page_host" bkcolor="0xFF14161A"/>
</Window>)";

// Walks every HID path and returns the first whose vendor and product IDs match and whose usage
// page is 0xFF1C. It returns an empty string when enumeration fails or nothing matches, and
// callers treat empty as "device absent".
std::string FindVendorInterface(std::uint16_t vendorId, std::uint16_t productId) {
  HidLink discovery;
  if (!discovery.Enumerate()) return {};
  while (const char* path = discovery.NextPath()) {
    HidLink probe;
    // A path that fails to open is skipped, so one busy interface does not end the search.
    if (!probe.Open(path, true, false, true, false)) continue;
    if (probe.Attributes().VendorID == vendorId && probe.Attributes().ProductID == productId &&
        probe.Caps().UsagePage == 0xFF1C)
      return path;
  }
  return {};
}

// The main window's table for a notification type, as CMainWnd::Notify picks it.
std::span<const CMainWnd::Route> TableFor(const std::string& type) {
  // An unknown type gets an empty span, so Route::Find has nothing to match and Notify forwards
  // nothing to the page.
  if (type == "click") return CMainWnd::ClickRoutes();
  if (type == "selectchanged") return CMainWnd::SelectRoutes();
  if (type == "valuechanged" || type == "movevaluechanged") return CMainWnd::SliderRoutes();
  if (type == "itemselect") return CMainWnd::ComboRoutes();
  if (type == "killfocus" || type == "return") return CMainWnd::EditRoutes();
  return {};
}

}  // namespace

HWND MousePageWindow::CreateShown() {
  // The window is created visible, and pending messages are pumped before returning so creation
  // and first layout are done. SetUp asserts that the handle is not null.
  HWND h = Create(nullptr, "mouse page", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1000, 540);
  CMessageLoop::Instance().PumpPending();
  return h;
}

// The skin is the inline layout string, not a file on disk.
CDuiString MousePageWindow::GetSkinFile() { return CDuiString(kWindowLayout); }

CControlUI* MousePageWindow::CreateControl(const char* pstrClass) {
  // The element names of the page layouts, mapped as the main window maps them.
  for (const CMainWnd::ElementRoute& route : CMainWnd::ElementRoutes()) {
    // Element names are compared without regard to case, and the first matching route wins. A
    // route with a class name is built by the control factory; otherwise the route's layout file
    // is built with this window's paint manager. Names missing from the table return nullptr.
    if (!NotifyRoute<int>::EqualNoCase(route.element, pstrClass)) continue;
    if (route.className) return CControlFactory::GetInstance()->CreateControl(route.className);
    CDialogBuilder builder;
    return builder.Create(route.layoutFile, nullptr, nullptr, &m_pm, nullptr);
  }
  return nullptr;
}

void MousePageWindow::Notify(TNotifyUI& msg) {
  // Only what the main window's tables send to the current page reaches it.
  if (page && msg.pSender) {
    // The notification type picks the table and the sender's name picks the route within it, as
    // the main window does.
    const std::string type = msg.sType.str();
    int number = 0;
    const CMainWnd::Route* route =
        CMainWnd::Route::Find(TableFor(type), msg.pSender->GetName().str(), &number);
    // The lighting handler gets the first chance, and OnPageNotify runs only when
    // HandleLightNotify returns false. The base Notify runs for every message, whether or not a
    // page is attached.
    if (route && route->handler == &CMainWnd::ToCurrentPage) {
      if (!page->HandleLightNotify(msg)) page->OnPageNotify(msg);
    }
  }
  WindowImplBase::Notify(msg);
}

void MousePageTest::SetUp() {
  unsetenv("DISPLAY");
  // TearDown sets this back to an empty folder.
  SetProgramFolderOverride(OSTREL_TEST_SOURCE_DIR);
  CMessageLoop& loop = CMessageLoop::Instance();
  // The loop is attached and reset before the headless backend is installed; ClickOn and the key
  // tests later cast Backend() to CHeadlessBackend.
  loop.AttachCurrentThread();
  loop.Reset();
  loop.SetBackend(std::make_unique<CHeadlessBackend>());
  loop.UseVirtualClock(false);
  // Resources and cached images are dropped so that nothing from an earlier test carries over. The
  // resource path is set before the language file and the window's controls are loaded.
  CResourceManager::GetInstance()->Release();
  CPaintManagerUI::RemoveAllImages();
  CPaintManagerUI::SetResourcePath(OSTREL_MOUSEPAGE_SKIN_DIR);
  ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage("lan_en.xml"));
  // Registration comes before the window and any builder, so the page's own control classes can be
  // created by name through the control factory.
  ShellApplication::RegisterControls();
  ASSERT_NE(window.CreateShown(), nullptr);
}

void MousePageTest::TearDown() {
  // The page's workers and channel are shut down first. window.page is cleared before the window
  // is destroyed, so any notification sent during destruction is not forwarded to the page.
  if (page) page->StopWorkers();
  if (page) page->CommandChannel().Disconnect();
  window.page = nullptr;
  if (IsWindow(window.GetHWND())) DestroyWindow(window.GetHWND());
  CMessageLoop::Instance().Reset();
  CResourceManager::GetInstance()->Release();
  SetProgramFolderOverride("");
}

void MousePageTest::BuildPage(int deviceType) {
  CDialogBuilder builder;
  // The window is passed as the builder's callback, so the layout's custom elements go through
  // MousePageWindow::CreateControl.
  CControlUI* root =
      builder.Create("XML\\DeviceXml\\mousedevice.xml", nullptr, &window, window.GetPaintManager());
  // A failed ASSERT returns only from BuildPage, so callers must check HasFailure afterwards.
  ASSERT_NE(root, nullptr);
  page = static_cast<CZantroveMouseDevice*>(root->GetInterface(CZantroveMouseDevice::kElementName));
  ASSERT_NE(page, nullptr) << "the layout's root is not a mouse page";
  // Row 0 of the page type table is used whatever deviceType is; only the interface row carries
  // the requested type.
  const PageTypeRow& type = kPageTypeTable[0];
  DeviceCatalogueRow row;
  row.vendorId = 0x320F;
  row.productId = 0x1000;
  row.deviceType = static_cast<std::uint16_t>(deviceType);
  page->SetLayoutName(type.pageLayout);
  page->SetWindowHandle(window.GetHWND());
  page->SetKeyCount(type.keyCount);
  page->SetLedCount(type.ledCount);
  page->SetDataFolder(DataFolders::AppDataFolder().c_str());
  page->SetModelName("mouse");
  page->SetInterfaceRow(row);
  page->SetModelNumber(1);
  page->SetLightPrefix(type.lightingPrefix);
  // Every message the page shows is collected in `messages`; the flag is ignored.
  page->SetMessageSink([this](std::string_view text, bool) { messages.emplace_back(text); });
  page->InitPage();
  auto* host = static_cast<CContainerUI*>(window.GetPaintManager()->FindControl("page_host"));
  ASSERT_NE(host, nullptr);
  // The page is added to the host before window.page is set, so notifications reach it only once
  // it sits in the window.
  host->Add(page);
  window.page = page;
  // The DPI and polling controls: the system tab.
  page->SelectFunctionTab(4);
  // Pumping renders once, which gives every control the position that ClickOn and the layout test
  // read.
  Pump();
}

void MousePageTest::Connect(const char* model) {
  devsim::DeviceOptions options;
  options.usbInterval = std::chrono::microseconds(0);
  device = simulator.Plug(model, options);
  ASSERT_NE(device, nullptr);
  // The wired or wireless mode handed to Connect follows the simulated model's device type.
  const bool wireless = device->Model().deviceType == kDeviceWirelessMouse;
  const std::string path = FindVendorInterface(device->Model().vendorId, device->Model().productId);
  ASSERT_FALSE(path.empty());
  BuildPage(device->Model().deviceType);
  // This stops Connect when an assertion inside BuildPage has failed.
  if (HasFailure()) return;
  ASSERT_TRUE(page->CommandChannel().Connect(path, wireless));
  // The device is read and the lighting threads stopped before the log is cleared, so Commands
  // holds only the frames caused by the test's own actions.
  page->ReadDevice();
  page->StopLightingThreads();  // the tests look at command frames only
  Pump();
  ClearLog();
}

std::string MousePageTest::DevicePath() const {
  return FindVendorInterface(device->Model().vendorId, device->Model().productId);
}

void MousePageTest::Pump() {
  // Rendering lays out the controls, so positions are current before pending messages are handled.
  window.GetPaintManager()->RenderToImage();
  CMessageLoop::Instance().PumpPending();
}

namespace {
// This is the match callback for FindControl: the name arrives through the void pointer and must
// equal the control's name exactly.
CControlUI* FindName(CControlUI* control, void* name) {
  return control->GetName() == static_cast<const char*>(name) ? control : nullptr;
}
}  // namespace

CControlUI* MousePageTest::Find(const char* name) const {
  // The search covers only the page's subtree and yields nullptr when no page has been built.
  return page ? page->FindControl(FindName, const_cast<char*>(name), UIFIND_ALL) : nullptr;
}

std::string MousePageTest::TextOf(const char* name) const {
  CControlUI* c = Find(name);
  // A missing control yields "<missing>", so text comparisons fail readably instead of
  // dereferencing null.
  return c ? c->GetText().str() : std::string("<missing>");
}

void MousePageTest::ClickOn(const char* name) {
  // The click lands in the middle of the control's rectangle. For example, a rectangle from
  // (100,20) to (140,40) is clicked at (120,30). An empty width fails the test instead of clicking
  // nowhere.
  Pump();
  CControlUI* c = Find(name);
  ASSERT_NE(c, nullptr) << name;
  ASSERT_TRUE(c->IsVisible()) << name;
  const RECT r = c->GetPos();
  ASSERT_LT(r.left, r.right) << name << " has no place on screen";
  auto* headless = static_cast<CHeadlessBackend*>(CMessageLoop::Instance().Backend());
  headless->Click(window.GetHWND(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Pump();
}

void MousePageTest::EditAndLeave(const char* name, const std::string& text) {
  auto* edit = static_cast<CEditUI*>(Find(name));
  ASSERT_NE(edit, nullptr) << name;
  // The edit takes focus and the loop is pumped before its text changes. Clearing the focus then
  // produces the edit's "killfocus", which Notify routes through the edit table.
  edit->SetFocus();
  Pump();
  edit->SetText(text.c_str());
  // The focus goes elsewhere: the edit reports "killfocus".
  window.GetPaintManager()->SetFocus(nullptr);
  Pump();
}

std::vector<std::uint8_t> MousePageTest::DeviceRecord(int profile) const {
  // Onboard records lie 128 bytes apart and 71 bytes are read from each; for example, profile 2 is
  // read from offset 256.
  return device->State().Read(devsim::MemoryArea::kMemory, static_cast<std::size_t>(profile) * 128, 71);
}

std::vector<devsim::Frame> MousePageTest::Commands() const { return device->Log().CommandFrames(); }

void MousePageTest::ClearLog() {
  // The guard lets ClearLog run before any device is plugged.
  if (device) device->Log().Clear();
}

std::string MousePageTest::ProfileFileText() const { return ReadFileBytes(page->Profile().GetProfilePath()); }

}  // namespace ostrel::test
