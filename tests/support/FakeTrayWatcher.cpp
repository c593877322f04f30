/*
 * Acts as a tray watcher on the user session bus for tests. The constructor exports
 * RegisterStatusNotifierItem, claims the watcher name, and starts a thread that processes bus
 * traffic until destruction. OnRegister runs on that thread: it records each registering service
 * under the mutex and wakes any waiters. ClickItem waits for the first registration, then calls
 * the item over a separate connection.
 */
#include "support/FakeTrayWatcher.h"

#include <chrono>

namespace ostrel::test {

FakeTrayWatcher::FakeTrayWatcher() {
  // If the bus cannot be opened, no thread is started and ok() stays false.
  if (sd_bus_open_user(&bus_) < 0) return;
  static const sd_bus_vtable vtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", &FakeTrayWatcher::OnRegister,
                    SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END,
  };
  sd_bus_add_object_vtable(bus_, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher", vtable,
                           this);
  // ok() reports only whether the watcher name was obtained.
  ok_ = sd_bus_request_name(bus_, "org.kde.StatusNotifierWatcher", 0) >= 0;
  thread_ = std::thread([this] {
    while (!stop_) {
      // Drains every pending message, then blocks for at most 50 ms, given in microseconds, so
      // that stop_ is checked regularly.
      while (sd_bus_process(bus_, nullptr) > 0) {
      }
      sd_bus_wait(bus_, 50'000);
    }
  });
}

FakeTrayWatcher::~FakeTrayWatcher() {
  // The thread is stopped and joined before the bus it uses is closed.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  sd_bus_flush_close_unref(bus_);
}

bool FakeTrayWatcher::WaitForRegistration(std::string* service) {
  std::unique_lock<std::mutex> lock(mutex_);
  bool got = cv_.wait_for(lock, std::chrono::seconds(5), [&] { return !services_.empty(); });
  if (got) *service = services_.front();
  return got;
}

bool FakeTrayWatcher::ClickItem(const char* method) {
  std::string service;
  if (!WaitForRegistration(&service)) return false;
  // A connection of its own: the watcher's belongs to its thread.
  sd_bus* host = nullptr;
  if (sd_bus_open_user(&host) < 0) return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  // The "ii" signature carries the click position, sent here as 0, 0.
  int r = sd_bus_call_method(host, service.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", method,
                             &error, nullptr, "ii", 0, 0);
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(host);
  return r >= 0;
}

int FakeTrayWatcher::OnRegister(sd_bus_message* m, void* userdata, sd_bus_error*) {
  auto* self = static_cast<FakeTrayWatcher*>(userdata);
  const char* service = nullptr;
  sd_bus_message_read(m, "s", &service);
  {
    std::lock_guard<std::mutex> lock(self->mutex_);
    // A service that could not be read is recorded as an empty string.
    self->services_.emplace_back(service ? service : "");
  }
  self->cv_.notify_all();
  // The empty reply lets the item's registration call return.
  return sd_bus_reply_method_return(m, "");
}

}  // namespace ostrel::test
