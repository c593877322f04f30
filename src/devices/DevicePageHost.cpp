/*
 * Builds one device page, with its selection entry and power indicator, for each model of the
 * model table that has a matching interface row, and then carries each device's life through them.
 * The scanning thread reports arrivals and removals by posting to the main window and waiting
 * until OnDeviceArrived or OnDeviceRemoved calls FinishDelivery. Those handlers connect or
 * disconnect the page's command channel, show or hide its entry and arm or kill its entry timers,
 * which HandleEntryTimer chains: read the device, then light frames and power polling. A hidden
 * worker window brings page requests from any thread (worker results, timer arming) onto the
 * window thread, and one shared lighting thread animates the pages in synchronisation. Create runs
 * before StartScanning; StopWorkers and the destructor stop the scanner and the synchronisation
 * thread and close the result route.
 */
#include "devices/DevicePageHost.h"

#include <algorithm>

#include "controls/CDeviceOptionUI.h"
#include "controls/CMpDevicePowerUI.h"
#include "devicelink/DeviceSupportFile.h"
#include "devices/CZantroveUSBDevice.h"
#include "devices/DeviceWorkerWindow.h"
#include "lighting/LightEffectCodes.h"
#include "lighting/SteadyLightClock.h"
#include "platform/os/DebugLog.h"
#include "platform/ui/CContainerUI.h"
#include "platform/ui/CDialogBuilder.h"
#include "platform/ui/COptionUI.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/CRenderEngine.h"
#include "platform/ui/CTabLayoutUI.h"
#include "platform/ui/WindowApi.h"

namespace ostrel {

namespace {

// How long the scanning thread waits for the window thread to handle one of
// its messages before it writes a line and carries on.
constexpr std::chrono::seconds kDeliveryBound{10};

// Null-tolerant lookup through the control's own interface query, so it can be chained directly on
// a FindControl result.
CTabLayoutUI* AsTab(CControlUI* control) {
  return control ? static_cast<CTabLayoutUI*>(control->GetInterface("TabLayout")) : nullptr;
}

CContainerUI* AsContainer(CControlUI* control) {
  return control ? static_cast<CContainerUI*>(control->GetInterface("Container")) : nullptr;
}

}  // namespace

// One constant because both the constructor and SetLightClock build the synchronisation thread
// with it.
constexpr const char* kSyncExitText = "同步灯光线程设定退出";

// The scanner works over the host's slot table; the synchronisation thread runs m_sync on the
// steady clock until SetLightClock replaces it.
DevicePageHost::DevicePageHost()
    : m_scanner(m_slots),
      m_lightClock(&SteadyLightClock::Instance()),
      m_syncThread(std::make_unique<LightingThread>(m_sync, *m_lightClock, kSyncExitText)) {}

DevicePageHost::~DevicePageHost() {
  // The pages belong to the control tree and stop their own workers when it
  // deletes them; here only the window-wide workers are left to stop.
  {
    // Setting m_stopping under the mutex and then notifying lets a scanning thread blocked in
    // DeliverToWindow return at once instead of waiting out its 10-second bound.
    std::lock_guard<std::mutex> lock(m_deliveryMutex);
    m_stopping = true;
  }
  m_delivered.notify_all();
  m_scanner.Stop(kStopBound);
  m_syncThread->Stop();
  // The targets point into the pages, so the synchronisation lets go of them once its thread has
  // stopped.
  m_sync.SetTargets({});
  // A page worker finishing after this finds no window in the route and posts nothing.
  CloseResultRoute();
}

void DevicePageHost::CloseResultRoute() {
  // Each page's delivery holds its own share of this route, so the route can outlive the host;
  // clearing the window under the route's mutex keeps a concurrent delivery from posting to a
  // window that is going away.
  std::lock_guard<std::mutex> lock(m_resultRoute->mutex);
  m_resultRoute->window = nullptr;
}

bool DevicePageHost::Create(CPaintManagerUI& pm, HWND mainWindow, const std::string& dataFolder,
                            IDialogBuilderCallback* callback) {
  m_pm = &pm;
  m_mainWindow = mainWindow;
  m_dataFolder = dataFolder;
  m_callback = callback;
  m_deviceSwitch = AsContainer(pm.FindControl("device_switch"));
  m_deviceSelectLayout = AsContainer(pm.FindControl("device_select_layout"));
  m_powerSwitch = AsContainer(pm.FindControl("device_power_switch"));
  // Nothing is built when the main layout lacks any of the three containers; the pages need all of
  // them.
  if (!m_deviceSwitch || !m_deviceSelectLayout || !m_powerSwitch) {
    OutputDebugString(
        "devices: the main window has no device_switch, device_select_layout or device_power_switch");
    return false;
  }
  m_firstScanMessage = RegisterWindowMessage(kFirstScanMessageName);
  // Runs on the window thread. wParam is an entry index; lParam is either kDeviceResultsRequest or
  // a timer request packed by ArmEntryTimer, timer id in the high 32 bits and delay in the low 32.
  // Example: timer 7 after 250 ms arrives as (7 << 32) | 250 and becomes SetTimer(entry, 7, 250).
  m_workerWindow = std::make_unique<DeviceWorkerWindow>([this](WPARAM wParam, LPARAM lParam) {
    // Indices past the entry list are dropped; entries are only ever appended, so an index handed
    // to a page stays valid.
    if (wParam >= m_entries.size()) return;
    if (lParam == kDeviceResultsRequest) {
      m_entries[wParam].page->RunDeviceResults();
    } else if (m_pm) {
      m_pm->SetTimer(m_entries[wParam].entry, static_cast<UINT>(lParam >> 32),
                     static_cast<UINT>(lParam & 0xFFFFFFFF));
    }
  });
  m_workerWindow->CreateHidden();
  {
    std::lock_guard<std::mutex> lock(m_resultRoute->mutex);
    // The window is published before any page is built, so every page's first delivery already has
    // a target.
    m_resultRoute->window = m_workerWindow.get();
  }
  // Arrival and removal block the scanning thread in DeliverToWindow until they are handled; the
  // first-scan notice is a plain post that nobody waits on.
  m_scanner.SetCallbacks([this](std::size_t slot) { DeliverToWindow(kDeviceArrivedMessage, slot); },
                         [this](std::size_t slot) { DeliverToWindow(kDeviceRemovedMessage, slot); },
                         [this] { PostMessage(m_mainWindow, m_firstScanMessage, 0, 0); });
  m_scanner.SetAccessDeniedCallback(
      [this](std::size_t denied) { PostMessage(m_mainWindow, kDeviceAccessMessage, denied, 0); });

  // The mouse pad and headset have ids only when the user gives them.
  m_slots.ApplyDeviceSupport(DeviceSupportFile::Read(DeviceSupportFile::Path()));
  m_entries.reserve(kModelTable.size());
  // For each model only the first interface row with equal vendor, product, type and role builds a
  // page; a model without such a row, or whose build fails, gets no page and no entry.
  for (const ModelTableRow& model : kModelTable) {
    for (std::size_t i = 0; i < kInterfaceTable.size(); ++i) {
      const InterfaceTableRow& row = kInterfaceTable[i];
      if (row.vendorId == model.vendorId && row.productId == model.productId &&
          row.deviceType == model.deviceType && row.role == model.role) {
        CreateModelPage(i);
        break;
      }
    }
  }
  return true;
}

bool DevicePageHost::CreateModelPage(std::size_t rowIndex) {
  // The slot row can carry ids from the user's support file and is what the page binds to; the
  // catalogue row below decides the model.
  const DeviceCatalogueRow row = m_slots.Slot(rowIndex);
  // The model is the catalogue's own row's: ids from the user's
  // device-support file do not change which model a row is. A type reached
  // through a receiver has the model of the device paired with it.
  const DeviceCatalogueRow catalogueRow = DeviceCatalogue::Row(rowIndex);
  const int type = TraitsOf(catalogueRow.deviceType).ModelType();
  int vendorId = catalogueRow.vendorId;
  int productId = catalogueRow.productId;
  // Only a row whose type maps to another model type and that is paired takes the vendor and
  // product ids of its paired row.
  if (type != catalogueRow.deviceType && catalogueRow.pairing != 0) {
    const DeviceCatalogueRow paired = DeviceCatalogue::Row(catalogueRow.pairedRow);
    vendorId = paired.vendorId;
    productId = paired.productId;
  }
  std::size_t modelIndex = kModelTable.size();
  for (std::size_t i = 0; i < kModelTable.size(); ++i) {
    const ModelTableRow& m = kModelTable[i];
    // The role is matched from the slot row, not the catalogue row.
    if (m.vendorId == vendorId && m.productId == productId && m.deviceType == type && m.role == row.role) {
      modelIndex = i;
      break;
    }
  }
  if (modelIndex == kModelTable.size()) return false;
  const ModelTableRow& model = kModelTable[modelIndex];
  // kPageTypeTable is read at the same index as kModelTable, so the two tables stay in step row by
  // row.
  const PageTypeRow& pageType = kPageTypeTable[modelIndex];

  CDialogBuilder powerBuilder, entryBuilder, pageBuilder;
  // The three layouts are built as a chain: each is tried only when the previous one gave a root,
  // so one failure leaves the later roots null.
  CControlUI* power = powerBuilder.Create(kPowerIndicatorLayout, nullptr, m_callback, m_pm);
  CControlUI* entryRoot = power ? entryBuilder.Create(model.entryLayout, nullptr, m_callback, m_pm) : nullptr;
  CControlUI* pageRoot =
      entryRoot ? pageBuilder.Create(pageType.pageLayout, nullptr, m_callback, m_pm) : nullptr;
  auto* entry = entryRoot ? static_cast<CDeviceOptionUI*>(entryRoot->GetInterface("DeviceOption")) : nullptr;
  auto* powerIndicator =
      power ? static_cast<CMpDevicePowerUI*>(power->GetInterface("MpDevicePower")) : nullptr;
  CZantroveUSBDevice* page =
      pageRoot ? static_cast<CZantroveUSBDevice*>(pageRoot->GetInterface("ZantroveUSBDevice")) : nullptr;
  // On any missing interface all three roots are deleted (deleting null does nothing) before any
  // of them was added to the tree.
  if (!powerIndicator || !entry || !page) {
    DebugPrintf("devices: the %s page, its entry or its power indicator could not be built", model.modelName);
    delete power;
    delete entryRoot;
    delete pageRoot;
    return false;
  }

  m_powerSwitch->Add(powerIndicator);
  powerIndicator->SetDeviceType(row.deviceType, row.role);
  DeviceEntry record;
  record.powerIndicator = powerIndicator;
  // The indicator's index in the power switch is what the entry binds to and what SelectEntry
  // shows.
  record.powerIndex = m_powerSwitch->GetItemIndex(powerIndicator);

  // The entry's future index in m_entries; the callbacks capture this index rather than a pointer
  // into the vector.
  const std::size_t entryIndex = m_entries.size();
  page->SetLayoutName(pageType.pageLayout);
  page->SetWindowHandle(m_mainWindow);
  page->SetKeyCount(pageType.keyCount);
  page->SetLedCount(pageType.ledCount);
  page->SetPowerIndicator(powerIndicator);
  page->SetPowerPolling(pageType.powerPolling);
  page->SetReserved(pageType.reserved);
  page->SetDataFolder(m_dataFolder.c_str());
  page->SetModelName(model.modelName);
  page->SetInterfaceRow(row);
  page->SetModelNumber(model.modelNumber);
  page->SetLightPrefix(pageType.lightingPrefix);
  page->SetTimerRequest([this, entryIndex](unsigned timerId, unsigned delayMs) {
    ArmEntryTimer(entryIndex, timerId, delayMs);
  });
  page->SetLightSyncRequest([this](CZantroveUSBDevice& source) { SynchroniseLighting(source); });
  // The page's transfers run on its own worker from now on; their results
  // come back here as messages.
  page->StartDeviceWorker([route = m_resultRoute, entryIndex] {
    std::lock_guard<std::mutex> lock(route->mutex);
    if (route->window) route->window->PostRequest(entryIndex, kDeviceResultsRequest);
  });
  page->SetHostLighting(m_hostLighting);
  page->InitPage();

  m_deviceSwitch->Add(page);
  // Its panels are built now: the lighting panel takes the name lists.
  page->ReloadNameLists();
  record.page = page;
  record.pageIndex = m_deviceSwitch->GetItemIndex(page);
  m_pages.push_back(page);

  m_deviceSelectLayout->Add(entry);
  record.entry = entry;
  // A new entry starts as not connected and without its synchronisation control; OnDeviceArrived
  // shows it.
  entry->SetSynchroVisible(false);
  entry->SetTabBinding("device_switch", record.pageIndex, model.tabHeader);
  entry->SetPowerIndex(model.powerContainer, record.powerIndex);
  entry->SetDeviceType(row.deviceType, row.role);
  entry->SetConnected(false);
  entry->SetDeviceName(model.modelName);
  entry->SetPage(page);
  entry->SetPowerUI(powerIndicator);
  page->SetDeviceOption(entry);
  // The entry is looked up by index when the timer fires, so growth of m_entries cannot leave the
  // handler pointing at moved storage.
  entry->SetTimerHandler([this, entryIndex](UINT id) { HandleEntryTimer(m_entries[entryIndex], id); });
  m_entries.push_back(record);
  return true;
}

void DevicePageHost::StartScanning() {
  {
    std::lock_guard<std::mutex> lock(m_deliveryMutex);
    // Cleared so that a host stopped earlier delivers scanner messages again.
    m_stopping = false;
  }
  m_scanner.Start();
  m_syncThread->Start();
}

void DevicePageHost::SetLightClock(LightClock& clock) {
  // The thread takes its clock when constructed, so a new clock means a new thread, restarted only
  // if the old one was running.
  const bool running = m_syncThread->IsRunning();
  m_syncThread->Stop();
  m_lightClock = &clock;
  m_syncThread = std::make_unique<LightingThread>(m_sync, *m_lightClock, kSyncExitText);
  if (running) m_syncThread->Start();
}

// ---- Lighting across the pages ----

void DevicePageHost::SetHostLighting(bool on) {
  // Kept so a page built afterwards by CreateModelPage receives the same flag.
  m_hostLighting = on;
  for (CZantroveUSBDevice* page : m_pages) page->SetHostLighting(on);
}

std::vector<CZantroveUSBDevice*> DevicePageHost::ConnectedPages() const {
  // A page counts as connected only while its entry shows it connected and its command channel is
  // open.
  std::vector<CZantroveUSBDevice*> pages;
  for (const DeviceEntry& entry : m_entries)
    if (entry.entry->IsConnected() && entry.page->CommandChannel().IsConnected()) pages.push_back(entry.page);
  return pages;
}

int DevicePageHost::ConnectedCount() const { return static_cast<int>(ConnectedPages().size()); }

bool DevicePageHost::SynchroniseLighting(CZantroveUSBDevice& source) {
  std::vector<CZantroveUSBDevice*> pages = ConnectedPages();
  // Needs at least two connected pages and a source effect with a common equivalent; otherwise it
  // returns false and changes nothing.
  if (pages.size() < 2) return false;
  const LightSetting parameters = source.MainLightSetting();
  const CommonEffect effect =
      LightEffectCodes::CommonEffectFor(source.GetDeviceType(), parameters.selectItem);
  if (effect == CommonEffect::kNone) return false;
  // Keyboards first, then the other types.
  std::stable_partition(pages.begin(), pages.end(),
                        [](CZantroveUSBDevice* page) { return page->Traits().leadsSynchronisation; });
  std::vector<LightSyncTarget*> targets;
  for (CZantroveUSBDevice* page : pages) {
    LightSetting record;
    // A page whose type has no record for the common effect is skipped and stays unpaused; the
    // source, when connected, is in the list too and gets its own translated record.
    if (!LightSyncAnimator::PageRecord(source.GetDeviceType(), parameters, page->GetDeviceType(), record))
      continue;
    // Paused before the commit, so the page's own steps stop and it shows only what the
    // synchronisation writes.
    page->SetLightingPaused(true);
    // A failed device write is not checked here; the profile still keeps the record.
    page->CommitLightSetting(LightZone::kMain, record);
    targets.push_back(&page->SyncTarget());
  }
  // The target order follows the partition above, pages whose type leads synchronisation first.
  m_sync.SetTargets(std::move(targets));
  m_sync.SetCommonEffect(effect, parameters);
  // Woken so the new effect runs now instead of after the thread's current sleep.
  m_syncThread->Wake();
  return true;
}

// Called after every arrival and removal. A page that is not connected leaves synchronisation;
// connected pages that are still paused remain targets.
void DevicePageHost::UpdateLightSync() {
  const std::vector<CZantroveUSBDevice*> connected = ConnectedPages();
  const bool allowed = connected.size() >= 2;
  // A page that left is no target any more (its animator may be made anew
  // when it comes back as another type).
  std::vector<LightSyncTarget*> targets;
  for (CZantroveUSBDevice* page : m_pages) {
    const bool isConnected = std::find(connected.begin(), connected.end(), page) != connected.end();
    // Synchronisation is offered only with two or more connected pages, and only to the connected
    // ones.
    page->SetLightSyncAllowed(allowed && isConnected);
    if (!isConnected && page->IsLightingPaused()) page->SetLightingPaused(false);
    if (isConnected && page->IsLightingPaused()) targets.push_back(&page->SyncTarget());
  }
  m_sync.SetTargets(std::move(targets));
  m_syncThread->Wake();
}

// ---- Arrival and removal ----

DevicePageHost::DeviceEntry* DevicePageHost::FindEntryForRow(const DeviceCatalogueRow& row) {
  // Exact row equality, used for the command interface the page was bound to.
  for (DeviceEntry& entry : m_entries)
    if (DeviceCatalogue::RowsEqual(entry.page->GetInterfaceRow(), row)) return &entry;
  return nullptr;
}

DevicePageHost::DeviceEntry* DevicePageHost::FindEntryForNotification(const DeviceCatalogueRow& row) {
  for (DeviceEntry& entry : m_entries) {
    const DeviceCatalogueRow& own = entry.page->GetInterfaceRow();
    // Role is not compared, so the notification interface's row finds the page bound to the
    // command row of the same device.
    if (own.vendorId == row.vendorId && own.productId == row.productId && own.deviceType == row.deviceType)
      return &entry;
  }
  return nullptr;
}

void DevicePageHost::OnDeviceArrived(std::size_t slot) {
  // Every path, including an unknown slot or an empty path, ends in FinishDelivery so the waiting
  // scanning thread is released.
  if (slot < m_slots.Size()) {
    const DeviceCatalogueRow row = m_slots.Slot(slot);
    OutputDebugString(TraitsOf(row.deviceType).arrivalText);
    if (!row.path.empty()) {
      if (row.role == kRoleCommand) {
        if (DeviceEntry* entry = FindEntryForRow(row)) {
          DeviceChannel& channel = entry->page->CommandChannel();
          // Connect opens the link under the transport lock, so no worker
          // exchanges on a half-open link.
          if (!channel.IsConnected() && channel.Connect(row.path, TraitsOf(row.deviceType).wireless)) {
            // The page's animator is made anew when the type changes: the
            // synchronisation lets go of it first.
            if (entry->page->GetDeviceType() != row.deviceType) m_sync.SetTargets({});
            // SetInterfaceRow can change the device type and remake the page's animator and
            // operations; holding the transport lock keeps worker transfers off the link
            // meanwhile.
            channel.LockTransport();
            entry->page->SetInterfaceRow(row);
            channel.UnlockTransport();
          }
          // Also reached when the channel was already open, so a repeated arrival shows the entry
          // again and re-arms the device read.
          if (channel.IsConnected()) {
            ShowEntry(*entry);
            // HandleEntryTimer chains the frame and power timers off this first read.
            m_pm->SetTimer(entry->entry, kTimerReadDevice, kReadDeviceDelayMs);
          }
          UpdateLightSync();
        }
      } else if (row.role == kRoleNotification) {
        // Without a page for the device the notification interface is ignored.
        if (DeviceEntry* entry = FindEntryForNotification(row))
          entry->page->OpenNotificationChannel(row.path);
      }
    }
  }
  FinishDelivery();
}

void DevicePageHost::OnDeviceRemoved(std::size_t slot) {
  if (slot < m_slots.Size()) {
    const DeviceCatalogueRow row = m_slots.Slot(slot);
    OutputDebugString(TraitsOf(row.deviceType).removalText);
    if (row.role == kRoleCommand) {
      if (DeviceEntry* entry = FindEntryForRow(row)) {
        entry->page->CommandChannel().Disconnect();
        // Nothing to animate for a device that is gone; ReadDevice starts
        // the thread again when it comes back.
        entry->page->StopLightingThreads();
        // All four entry timers are killed so none of them fires for a device that is gone.
        for (UINT id : {kTimerReadDevice, kTimerLightFrame, kTimerPowerState, kTimerReadProfile})
          m_pm->KillTimer(entry->entry, id);
        HideEntry(*entry);
        UpdateLightSync();
      }
    } else if (row.role == kRoleNotification) {
      if (DeviceEntry* entry = FindEntryForNotification(row)) entry->page->CloseNotificationChannel();
    }
  }
  FinishDelivery();
}

void DevicePageHost::SelectEntry(DeviceEntry& entry) {
  // Selecting the option also shows its bound page of "device_switch".
  entry.entry->SelectDevice(true);
  if (CTabLayoutUI* tab = AsTab(m_deviceSwitch)) tab->SelectItem(entry.pageIndex);
  if (CTabLayoutUI* tab = AsTab(m_powerSwitch)) tab->SelectItem(entry.powerIndex);
}

void DevicePageHost::ShowEntry(DeviceEntry& entry) {
  bool otherVisible = false;
  for (const DeviceEntry& other : m_entries)
    if (&other != &entry && other.entry->IsConnected()) otherVisible = true;
  entry.entry->SetConnected(true);
  // The arriving entry is selected only when no other entry is connected; otherwise the current
  // selection stays.
  if (!otherVisible) SelectEntry(entry);
  if (CControlUI* noDevice = m_pm->FindControl("No_device_Link")) noDevice->SetVisible(false);
}

void DevicePageHost::HideEntry(DeviceEntry& entry) {
  // Read before SetConnected(false), which would otherwise make every entry look unselected.
  const bool wasSelected = entry.entry->IsConnected() && entry.entry->IsDeviceSelected();
  // The window is told before the page it shows is hidden.
  if (wasSelected && m_selectedEntryHiding) m_selectedEntryHiding(entry.page);
  entry.entry->SetConnected(false);
  if (COptionUI* option = entry.entry->GetSelectOption()) option->Selected(false, false);
  if (!wasSelected) return;
  // The first still-connected entry in model order takes over; with none left, the no-device view
  // shows and both tab layouts return to item 0.
  for (DeviceEntry& other : m_entries) {
    if (other.entry->IsConnected()) {
      SelectEntry(other);
      return;
    }
  }
  if (CControlUI* noDevice = m_pm->FindControl("No_device_Link")) noDevice->SetVisible(true);
  if (CTabLayoutUI* tab = AsTab(m_powerSwitch)) tab->SelectItem(0);
  if (CTabLayoutUI* tab = AsTab(m_deviceSwitch)) tab->SelectItem(0);
}

// Null when no connected entry is selected.
CZantroveUSBDevice* DevicePageHost::CurrentPage() const {
  for (const DeviceEntry& entry : m_entries)
    if (entry.entry->IsConnected() && entry.entry->IsDeviceSelected()) return entry.page;
  return nullptr;
}

const DevicePageHost::DeviceEntry* DevicePageHost::EntryOf(const CZantroveUSBDevice* page) const {
  for (const DeviceEntry& entry : m_entries)
    if (entry.page == page) return &entry;
  return nullptr;
}

// ---- Timers ----

void DevicePageHost::ArmEntryTimer(std::size_t entryIndex, UINT timerId, UINT delayMs) {
  // Posted rather than set here so a page can ask from any thread; a request made before Create
  // built the window is dropped.
  if (!m_workerWindow) return;
  m_workerWindow->PostRequest(entryIndex,
                              static_cast<LPARAM>(static_cast<std::uint64_t>(timerId) << 32 | delayMs));
}

void DevicePageHost::HandleEntryTimer(DeviceEntry& entry, UINT timerId) {
  // Every timer is killed as it fires: one instance of each is pending at most.
  m_pm->KillTimer(entry.entry, timerId);
  CZantroveUSBDevice* page = entry.page;
  switch (timerId) {
    // The device is read first; frame and power timers are armed only if the channel is still
    // connected after the read.
    case kTimerReadDevice:
      page->ReadDevice();
      if (page->CommandChannel().IsConnected()) {
        m_pm->SetTimer(entry.entry, kTimerLightFrame, kFirstFrameDelayMs);
        if (page->GetPowerPolling() != 0) m_pm->SetTimer(entry.entry, kTimerPowerState, kPowerStatePeriodMs);
      }
      break;
    case kTimerLightFrame:
      // A frame timer that fires after a disconnect ends the frame chain.
      if (!page->CommandChannel().IsConnected()) break;
      page->PushLightFrame();
      page->PushLightFrameZone2();
      page->PushLightFrameZone3();
      // The page's view is repainted where the frame changed it: every LED
      // button marked its own change above. Without the paint caches (the
      // previous way, kept for comparison) the whole view is repainted.
      if (entry.entry->IsDeviceSelected() && page->IsPreviewRepaint() && !CRenderEngine::PaintCaches())
        page->Invalidate();
      // Re-armed only while connected, so the chain stops by itself when the device goes.
      if (page->CommandChannel().IsConnected())
        m_pm->SetTimer(entry.entry, kTimerLightFrame, kLightFramePeriodMs);
      break;
    case kTimerReadProfile:
      page->ReadCurrentProfile();
      break;
    case kTimerPowerState:
      page->ReadPowerState();
      // Polling repeats only while the page asks for it and the device is connected.
      if (page->GetPowerPolling() != 0 && page->CommandChannel().IsConnected())
        m_pm->SetTimer(entry.entry, kTimerPowerState, kPowerStatePeriodMs);
      break;
    default:
      break;
  }
}

// ---- Scanner messages ----

void DevicePageHost::DeliverToWindow(UINT message, std::size_t slot) {
  {
    std::lock_guard<std::mutex> lock(m_deliveryMutex);
    // After a stop nothing more is posted, so the scanning thread never blocks during teardown.
    if (m_stopping) return;
    // Set before posting so a FinishDelivery from a fast handler cannot be lost.
    m_deliveryPending = true;
  }
  // A failed post clears the pending flag itself and returns without waiting.
  if (!PostMessage(m_mainWindow, message, slot, 0)) {
    FinishDelivery();
    return;
  }
  std::unique_lock<std::mutex> lock(m_deliveryMutex);
  // Waits until the handler's FinishDelivery, a stop or the 10-second bound; on timeout the flag
  // is cleared and logged, and a late FinishDelivery then only clears an already clear flag.
  if (!m_delivered.wait_for(lock, kDeliveryBound, [this] { return !m_deliveryPending || m_stopping; })) {
    m_deliveryPending = false;
    DebugPrintf("devices: message %u for slot %zu was not handled in time", message, slot);
  }
}

void DevicePageHost::FinishDelivery() {
  {
    std::lock_guard<std::mutex> lock(m_deliveryMutex);
    m_deliveryPending = false;
  }
  m_delivered.notify_all();
}

void DevicePageHost::StopWorkers() {
  {
    std::lock_guard<std::mutex> lock(m_deliveryMutex);
    m_stopping = true;
  }
  m_delivered.notify_all();
  // The stop flag and notify free a delivery wait; Signal then wakes the scanner so its bounded
  // stop can finish.
  m_scanner.Signal();
  bool timedOut = false;
  // A timed-out scanner stop is remembered and logged once the rest has stopped.
  timedOut |= m_scanner.Stop(kStopBound) == WorkerThread::StopResult::kTimedOut;
  // The synchronisation thread ends at once from any sleep.
  m_syncThread->Stop();
  m_sync.SetTargets({});
  for (DeviceEntry& entry : m_entries) {
    // Each page stops its own workers, and its entry timers are killed so none fires into a
    // stopped page.
    entry.page->StopWorkers();
    if (m_pm)
      for (UINT id : {kTimerReadDevice, kTimerLightFrame, kTimerPowerState, kTimerReadProfile})
        m_pm->KillTimer(entry.entry, id);
  }
  if (timedOut) OutputDebugString("所有对象处于非激发状态，超时");
  CloseResultRoute();
  // The route is closed first, so no page delivery posts to the hidden window while it is
  // destroyed.
  if (m_workerWindow) m_workerWindow->DestroyHidden();
}

}  // namespace ostrel
