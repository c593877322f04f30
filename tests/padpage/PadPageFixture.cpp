/*
 * Sets up a headless window hosting one device page per test, built the way the main window builds
 * it. SetUp resets the process-wide message loop, resources and program folder and opens the
 * window; TearDown stops the page's workers, destroys the window and undoes each reset. BuildPage
 * creates the page from the model and page-type tables, configures it and adds it into the
 * window's host. Connect also plugs a simulated device, finds its HID interface, connects the page
 * to it, reads the device and then empties the device log. Pump renders the window and drains
 * queued messages, so work the page posted actually runs.
 */
#include "PadPageFixture.h"

#include "devicelink/DeviceCatalogue.h"
#include "devicelink/HidLink.h"
#include "platform/os/KnownFolders.h"
#include "platform/ui/CControlFactory.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/CHeadlessBackend.h"
#include "platform/ui/CMessageLoop.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CResourceManager.h"
#include "platform/ui/WindowApi.h"
#include "profiles/DataFolders.h"
#include "shell/CMainWnd.h"
#include "shell/NotifyRoute.h"
#include "shell/ShellApplication.h"

namespace ostrel::test {
namespace {

// The window holds one empty container named page_host, which BuildPage looks up and fills with
// the page. Its size matches the 1000x540 that CreateShown passes to Create.
constexpr const char* kWindowLayout = R"(<Window size="1000,540">
  <HorizontalLayout name="page_host" bkcolor="0xFF14161A"/>
</Window>)";

// Walks every HID path from enumeration and skips any it cannot open. It returns the first path
// whose vendor and product ids match and whose usage page is 0xFF1C. Usage page 0x000C is accepted
// only for product 0x3000, the product id BuildPage gives the headset. If enumeration fails or
// nothing matches, it returns an empty string, and Connect asserts on that.
std::string FindInterface(std::uint16_t vendorId, std::uint16_t productId) {
  HidLink discovery;
  if (!discovery.Enumerate()) return {};
  while (const char* path = discovery.NextPath()) {
    HidLink probe;
    if (!probe.Open(path, true, false, true, false)) continue;
    const auto& caps = probe.Caps();
    // The pad's vendor collection; the headset has only its consumer one.
    if (probe.Attributes().VendorID == vendorId && probe.Attributes().ProductID == productId &&
        (caps.UsagePage == 0xFF1C || (caps.UsagePage == 0x000C && productId == 0x3000)))
      return path;
  }
  return {};
}

}  // namespace

HWND PadPageWindow::CreateShown() {
  HWND h = Create(nullptr, "pad page", WS_POPUP | WS_VISIBLE, 0, 0, 0, 1000, 540);
  CMessageLoop::Instance().PumpPending();
  return h;
}

CDuiString PadPageWindow::GetSkinFile() { return CDuiString(kWindowLayout); }

// The element name is matched without regard to case against the main window's routes. A route
// with a class name is built by the control factory. Any other route builds its layout file with
// this window's paint manager. An element no route knows yields nullptr.
CControlUI* PadPageWindow::CreateControl(const char* pstrClass) {
  // The element names of the page layouts, mapped as the main window maps them.
  for (const CMainWnd::ElementRoute& route : CMainWnd::ElementRoutes()) {
    if (!NotifyRoute<int>::EqualNoCase(route.element, pstrClass)) continue;
    if (route.className) return CControlFactory::GetInstance()->CreateControl(route.className);
    CDialogBuilder builder;
    return builder.Create(route.layoutFile, nullptr, nullptr, &m_pm, nullptr);
  }
  return nullptr;
}

void PadPageTest::SetUp() {
  unsetenv("DISPLAY");
  // The runnable tree: its default data and its audio chip library.
  SetProgramFolderOverride(OSTREL_PADPAGE_APP_DIR);
  // The loop is a process-wide singleton, so it is bound to this thread and reset to drop earlier
  // tests' state. Only then is the headless backend installed and the real clock chosen.
  CMessageLoop& loop = CMessageLoop::Instance();
  loop.AttachCurrentThread();
  loop.Reset();
  loop.SetBackend(std::make_unique<CHeadlessBackend>());
  loop.UseVirtualClock(false);
  // The resource manager and the image cache are emptied before the skin path is set and the
  // language loaded. Otherwise another test's resources could still answer lookups.
  CResourceManager::GetInstance()->Release();
  CPaintManagerUI::RemoveAllImages();
  CPaintManagerUI::SetResourcePath(OSTREL_PADPAGE_APP_DIR "skin/");
  ASSERT_TRUE(CResourceManager::GetInstance()->LoadLanguage("lan_en.xml"));
  ShellApplication::RegisterControls();
  ASSERT_NE(window.CreateShown(), nullptr);
}

void PadPageTest::TearDown() {
  // Workers are stopped and the command channel closed before the window is destroyed. page stays
  // null when BuildPage failed early, hence the checks. simulator.UnplugAll runs last, after the
  // page can no longer use its device.
  if (page) page->StopWorkers();
  if (page) page->CommandChannel().Disconnect();
  if (IsWindow(window.GetHWND())) DestroyWindow(window.GetHWND());
  CMessageLoop::Instance().Reset();
  CResourceManager::GetInstance()->Release();
  SetProgramFolderOverride("");
  simulator.UnplugAll();
}

void PadPageTest::BuildPage(const std::string& model) {
  const bool isHeadset = model == "headset";
  // Row 3 of both the model table and the page-type table is used for "headset"; any other model
  // name uses row 2.
  const std::size_t row = isHeadset ? 3 : 2;
  const ModelTableRow& modelRow = kModelTable[row];
  const PageTypeRow& type = kPageTypeTable[row];
  CDialogBuilder builder;
  CControlUI* root = builder.Create(type.pageLayout, nullptr, &window, window.GetPaintManager());
  ASSERT_NE(root, nullptr);
  if (isHeadset) {
    headset = static_cast<CZantroveHS6533Device*>(root->GetInterface(CZantroveHS6533Device::kElementName));
    ASSERT_NE(headset, nullptr) << "the layout's root is not a headset page";
    page = headset;
  } else {
    page = static_cast<CZantroveMousePadDevice*>(root->GetInterface(CZantroveMousePadDevice::kElementName));
    ASSERT_NE(page, nullptr) << "the layout's root is not a mouse pad page";
  }
  // The interface row gets the fixed vendor 0x320F and product 0x3000 for the headset or 0x2000
  // otherwise. The type comes from the model row.
  DeviceCatalogueRow interfaceRow;
  interfaceRow.vendorId = 0x320F;
  interfaceRow.productId = isHeadset ? 0x3000 : 0x2000;
  interfaceRow.deviceType = static_cast<std::uint16_t>(modelRow.deviceType);
  page->SetLayoutName(type.pageLayout);
  page->SetWindowHandle(window.GetHWND());
  page->SetKeyCount(type.keyCount);
  page->SetLedCount(type.ledCount);
  page->SetDataFolder(DataFolders::AppDataFolder().c_str());
  page->SetModelName(modelRow.modelName);
  page->SetInterfaceRow(interfaceRow);
  page->SetModelNumber(modelRow.modelNumber);
  page->SetLightPrefix(type.lightingPrefix);
  page->InitPage();
  // Only headset pages get the sink; each text they show is appended to messages for tests to
  // compare.
  if (headset)
    headset->SetMessageSink([this](std::string_view text, bool) { messages.emplace_back(text); });
  auto* host = static_cast<CContainerUI*>(window.GetPaintManager()->FindControl("page_host"));
  ASSERT_NE(host, nullptr);
  // The page becomes a child of page_host, and Pump lets it lay out and run anything it queued
  // during InitPage.
  host->Add(page);
  Pump();
}

void PadPageTest::Connect(const std::string& model) {
  devsim::DeviceOptions options;
  // A zero USB interval makes the simulated device answer without delay.
  options.usbInterval = std::chrono::microseconds(0);
  device = simulator.Plug(model, options);
  ASSERT_NE(device, nullptr);
  const std::string path = FindInterface(device->Model().vendorId, device->Model().productId);
  ASSERT_FALSE(path.empty());
  BuildPage(model);
  // HasFailure also catches non-fatal failures inside BuildPage, so no connection is tried on a
  // half-built page.
  if (HasFailure()) return;
  ASSERT_TRUE(page->CommandChannel().Connect(path, false));
  page->ReadDevice();
  page->StopLightingThreads();  // the tests drive the frames themselves
  Pump();
  ClearLog();
}

// Rendering first gives layout and paint a chance to post messages, which the pump then delivers.
void PadPageTest::Pump() {
  window.GetPaintManager()->RenderToImage();
  CMessageLoop::Instance().PumpPending();
}

std::vector<devsim::Frame> PadPageTest::Commands() const { return device->Log().CommandFrames(); }

void PadPageTest::ClearLog() {
  // device stays null in tests that only call BuildPage, so ClearLog does nothing there.
  if (device) device->Log().Clear();
}

}  // namespace ostrel::test
