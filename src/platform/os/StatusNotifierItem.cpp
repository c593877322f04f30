/*
 * Publishes a tray icon on the user's session bus. Create opens the bus, exports the item object
 * through a vtable of property and method handlers, takes a per-process unique service name,
 * registers it with the watcher service and starts a thread that processes bus traffic. Title,
 * icon, tool tip and click handler are shared between that thread and callers under a recursive
 * mutex, which RegisterWithWatcher takes again while Create already holds it. A NameOwnerChanged
 * match re-registers whenever a watcher appears. Destroy, also run by the destructor, wakes the
 * thread through an eventfd, joins it and releases the bus.
 */
#include "platform/os/StatusNotifierItem.h"

#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstring>

#include "platform/os/BusWait.h"
#include "platform/os/DebugLog.h"

namespace ostrel {
namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// Keeps service names distinct within the process: the second item of process 4242 is named
// "...-4242-2".
std::atomic<int> g_itemCounter{0};

}  // namespace

// Static functions handed to sd-bus as C callbacks; each gets the StatusNotifierItem as userdata.
struct StatusNotifierItemBus {
  static int AppendPixmaps(sd_bus_message* reply, const StatusNotifierItem::Pixmap& icon);
  static int GetProperty(sd_bus* bus, const char* path, const char* interface, const char* property,
                         sd_bus_message* reply, void* userdata, sd_bus_error* error);
  static int OnMethod(sd_bus_message* message, void* userdata, sd_bus_error* error);
  static int OnWatcherOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error* error);
};

StatusNotifierItem::StatusNotifierItem() = default;

StatusNotifierItem::~StatusNotifierItem() { Destroy(); }

int StatusNotifierItemBus::AppendPixmaps(sd_bus_message* reply, const StatusNotifierItem::Pixmap& icon) {
  // An array is always written; it holds one (width, height, bytes) entry only when the data has
  // exactly width*height*4 bytes, e.g. 1024 for 16x16, and is empty otherwise.
  int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
  if (r < 0) return r;
  if (icon.width > 0 && icon.height > 0 &&
      icon.argb.size() == static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4) {
    r = sd_bus_message_open_container(reply, 'r', "iiay");
    if (r < 0) return r;
    r = sd_bus_message_append(reply, "ii", icon.width, icon.height);
    if (r < 0) return r;
    r = sd_bus_message_append_array(reply, 'y', icon.argb.data(), icon.argb.size());
    if (r < 0) return r;
    r = sd_bus_message_close_container(reply);
    if (r < 0) return r;
  }
  return sd_bus_message_close_container(reply);
}

int StatusNotifierItemBus::GetProperty(sd_bus*, const char*, const char*, const char* property,
                                       sd_bus_message* reply, void* userdata, sd_bus_error*) {
  auto* self = static_cast<StatusNotifierItem*>(userdata);
  // The lock keeps the fields from changing while they are written into the reply.
  std::lock_guard<std::recursive_mutex> lock(self->mutex_);
  if (std::strcmp(property, "Category") == 0) return sd_bus_message_append(reply, "s", "Hardware");
  if (std::strcmp(property, "Id") == 0) return sd_bus_message_append(reply, "s", self->id_.c_str());
  if (std::strcmp(property, "Title") == 0) return sd_bus_message_append(reply, "s", self->title_.c_str());
  if (std::strcmp(property, "Status") == 0) return sd_bus_message_append(reply, "s", "Active");
  if (std::strcmp(property, "WindowId") == 0) return sd_bus_message_append(reply, "i", 0);
  if (std::strcmp(property, "IconName") == 0) return sd_bus_message_append(reply, "s", "");
  if (std::strcmp(property, "ItemIsMenu") == 0) return sd_bus_message_append(reply, "b", 0);
  if (std::strcmp(property, "Menu") == 0) return sd_bus_message_append(reply, "o", "/NO_DBUSMENU");
  if (std::strcmp(property, "IconPixmap") == 0) return AppendPixmaps(reply, self->icon_);
  // The struct carries an empty string, an empty pixmap list, the tool tip text and another empty
  // string.
  if (std::strcmp(property, "ToolTip") == 0) {
    int r = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
    if (r < 0) return r;
    r = sd_bus_message_append(reply, "s", "");
    if (r < 0) return r;
    r = AppendPixmaps(reply, StatusNotifierItem::Pixmap{});
    if (r < 0) return r;
    r = sd_bus_message_append(reply, "ss", self->toolTip_.c_str(), "");
    if (r < 0) return r;
    return sd_bus_message_close_container(reply);
  }
  // Properties outside this list fail the read with -ENOENT.
  return -ENOENT;
}

int StatusNotifierItemBus::OnMethod(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* self = static_cast<StatusNotifierItem*>(userdata);
  const char* member = sd_bus_message_get_member(message);
  int x = 0;
  int y = 0;
  using Click = StatusNotifierItem::Click;
  Click click = Click::Activate;
  // Scroll carries an int and a string rather than two coordinates, so it is acknowledged without
  // reading arguments or calling the handler.
  if (std::strcmp(member, "Scroll") == 0) {
    return sd_bus_reply_method_return(message, "");
  }
  // An unreadable call still gets an empty reply, and the handler is not called.
  if (sd_bus_message_read(message, "ii", &x, &y) < 0) return sd_bus_reply_method_return(message, "");
  if (std::strcmp(member, "SecondaryActivate") == 0) click = Click::SecondaryActivate;
  if (std::strcmp(member, "ContextMenu") == 0) click = Click::ContextMenu;
  // The handler is copied under the lock and invoked after it is released, so it runs without
  // holding mutex_.
  StatusNotifierItem::ClickHandler handler;
  {
    std::lock_guard<std::recursive_mutex> lock(self->mutex_);
    handler = self->onClick_;
  }
  if (handler) handler(click, x, y);
  return sd_bus_reply_method_return(message, "");
}

int StatusNotifierItemBus::OnWatcherOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* self = static_cast<StatusNotifierItem*>(userdata);
  const char* name = nullptr;
  const char* oldOwner = nullptr;
  const char* newOwner = nullptr;
  if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
  // A non-empty new owner means a watcher has appeared, so the item registers again; an empty one
  // means it left.
  if (newOwner != nullptr && *newOwner != '\0') {
    self->RegisterWithWatcher();
  } else {
    self->registered_ = false;
  }
  // Returning 0 leaves the signal to any other match handlers.
  return 0;
}

void StatusNotifierItem::RegisterWithWatcher() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (bus_ == nullptr) return;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  // A blocking call under mutex_; it also runs while Create holds the lock, which the recursive
  // mutex allows.
  int r = sd_bus_call_method(bus_, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                             &error, &reply, "s", service_.c_str());
  registered_ = r >= 0;
  if (r >= 0) DebugPrintf("tray: the tray host shows the icon");
  // ServiceUnknown means no watcher is running yet; it is not logged, since the NameOwnerChanged
  // match registers the item once one starts.
  if (r < 0 && !sd_bus_error_has_name(&error, "org.freedesktop.DBus.Error.ServiceUnknown")) {
    DebugPrintf("tray: registration refused: %s", error.message ? error.message : std::strerror(-r));
  }
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
}

namespace {
// Getters and handlers are null here and patched in by ItemVtable; the flags tell sd-bus which
// properties never change and which may be announced as changed.
const sd_bus_vtable kItemVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Category", "s", nullptr, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Id", "s", nullptr, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Title", "s", nullptr, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("Status", "s", nullptr, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("WindowId", "i", nullptr, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconName", "s", nullptr, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", nullptr, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", nullptr, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("ItemIsMenu", "b", nullptr, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Menu", "o", nullptr, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("Activate", "ii", "", nullptr, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", nullptr, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ContextMenu", "ii", "", nullptr, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Scroll", "is", "", nullptr, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END,
};

// The vtable above cannot name static members in a constant expression, so
// the handlers are filled in once at first use.
const sd_bus_vtable* ItemVtable(sd_bus_property_get_t getter, sd_bus_message_handler_t method) {
  static sd_bus_vtable table[sizeof kItemVtable / sizeof kItemVtable[0]];
  static std::once_flag once;
  // The copy and patch happen once; later calls return the same table and ignore their arguments.
  std::call_once(once, [&] {
    std::memcpy(table, kItemVtable, sizeof table);
    for (auto& entry : table) {
      if (entry.type == _SD_BUS_VTABLE_PROPERTY) entry.x.property.get = getter;
      if (entry.type == _SD_BUS_VTABLE_METHOD) entry.x.method.handler = method;
    }
  });
  return table;
}
}  // namespace

bool StatusNotifierItem::Create(const std::string& id, const std::string& title, const Pixmap& icon,
                                const std::string& toolTip, ClickHandler onClick) {
  // A second Create first tears down the previous item, so one object exports at most one icon.
  Destroy();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  id_ = id;
  title_ = title;
  icon_ = icon;
  toolTip_ = toolTip;
  onClick_ = std::move(onClick);

  // On failure the fields set above stay, but bus_ is null, so IsCreated reports false.
  int r = sd_bus_open_user(&bus_);
  if (r < 0) {
    DebugPrintf("tray: no session bus (%s), no icon", std::strerror(-r));
    bus_ = nullptr;
    return false;
  }
  service_ =
      "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" + std::to_string(++g_itemCounter);
  // this becomes userdata for every callback, so the object must stay at this address until
  // Destroy.
  r = sd_bus_add_object_vtable(
      bus_, &objectSlot_, kItemPath, kItemInterface,
      ItemVtable(&StatusNotifierItemBus::GetProperty, &StatusNotifierItemBus::OnMethod), this);
  // The object is exported before the name is taken, so it is in place when the name shows up on
  // the bus.
  if (r >= 0) r = sd_bus_request_name(bus_, service_.c_str(), 0);
  if (r >= 0) {
    // Register again whenever a watcher (a tray host) appears.
    std::string rule =
        std::string("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',arg0='") +
        kWatcherName + "'";
    r = sd_bus_add_match(bus_, &matchSlot_, rule.c_str(), &StatusNotifierItemBus::OnWatcherOwnerChanged,
                         this);
  }
  // A failure in any of the three steps undoes all of them and leaves bus_ null.
  if (r < 0) {
    DebugPrintf("tray: cannot export the icon (%s)", std::strerror(-r));
    sd_bus_slot_unref(matchSlot_);
    sd_bus_slot_unref(objectSlot_);
    matchSlot_ = objectSlot_ = nullptr;
    sd_bus_flush_close_unref(bus_);
    bus_ = nullptr;
    return false;
  }
  // The first registration runs here, before the thread starts; later ones come from the match
  // handler.
  RegisterWithWatcher();
  // Nonblocking and closed on exec; Destroy writes to it to wake WaitOnBus.
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void StatusNotifierItem::Run() {
  for (;;) {
    BusPollPlan plan;
    {
      std::lock_guard<std::recursive_mutex> lock(mutex_);
      // ProcessBus runs under the lock; a false result or a null bus ends the thread.
      if (bus_ == nullptr || !ProcessBus(bus_, plan)) return;
    }
    // The wait happens outside the lock, so setters and getters can take it while the thread
    // sleeps.
    switch (WaitOnBus(plan, wakeFd_)) {
      case BusWaitResult::kReady:
        break;
      case BusWaitResult::kClosed:
        DebugPrintf("tray: session bus closed");
        registered_ = false;
        return;
      // Woken means Destroy asked the thread to stop; a failed wait ends it as well.
      case BusWaitResult::kWoken:
      case BusWaitResult::kFailed:
        return;
    }
  }
}

void StatusNotifierItem::Destroy() {
  // Wake first and join before taking the lock: the thread takes mutex_ every round, so holding it
  // while joining could block the thread forever.
  if (thread_.joinable()) {
    std::uint64_t one = 1;
    ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
    (void)ignored;
    thread_.join();
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (wakeFd_ >= 0) {
    ::close(wakeFd_);
    wakeFd_ = -1;
  }
  if (bus_ != nullptr) {
    sd_bus_slot_unref(matchSlot_);
    sd_bus_slot_unref(objectSlot_);
    matchSlot_ = objectSlot_ = nullptr;
    // The name is released and pending messages flushed before the connection is closed and freed.
    sd_bus_release_name(bus_, service_.c_str());
    sd_bus_flush_close_unref(bus_);
    bus_ = nullptr;
  }
  // Each step checks its own state, so Destroy before Create or a second Destroy does nothing
  // more.
  registered_ = false;
}

bool StatusNotifierItem::IsCreated() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return bus_ != nullptr;
}

bool StatusNotifierItem::IsRegistered() const { return registered_; }

std::string StatusNotifierItem::ServiceName() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return service_;
}

// Callers hold mutex_, which guards bus_. The signals carry no data; a host reacting to them reads
// the new value through GetProperty. The flush sends the signal now instead of at the thread's
// next round.
void StatusNotifierItem::EmitSignal(const char* member) {
  if (bus_ == nullptr) return;
  sd_bus_emit_signal(bus_, kItemPath, kItemInterface, member, "");
  sd_bus_flush(bus_);
}

void StatusNotifierItem::SetToolTip(const std::string& toolTip) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  toolTip_ = toolTip;
  EmitSignal("NewToolTip");
}

// The icon is not checked here; one whose byte count does not match its size is published as an
// empty pixmap list.
void StatusNotifierItem::SetIcon(const Pixmap& icon) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  icon_ = icon;
  EmitSignal("NewIcon");
}

}  // namespace ostrel
