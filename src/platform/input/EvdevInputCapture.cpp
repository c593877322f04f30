#include "platform/input/EvdevInputCapture.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/input/KeyRecordMapper.h"
#include "platform/input/MouseRecordMapper.h"
#include "platform/os/DebugLog.h"

namespace ostrel {

struct EvdevInputCapture::Device {
  std::string path;
  int fd = -1;
  // A read may end inside a record (a node that is a plain file).
  std::vector<unsigned char> pending;

  ~Device() {
    if (fd >= 0) close(fd);
  }
};

namespace {

bool IsEventNode(const char* name) { return std::strncmp(name, "event", 5) == 0; }

int OpenNode(const std::string& path) { return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

// A node that says which event types it has must have keys; a node that
// cannot say (not an input device, as in a folder of recorded streams) is
// read for whatever keys it holds.
bool MayReportKeys(int fd) {
  unsigned long types = 0;
  if (ioctl(fd, EVIOCGBIT(0, sizeof types), &types) < 0) return true;
  return (types & (1UL << EV_KEY)) != 0;
}

std::uint32_t Milliseconds(const input_event& event) {
  return static_cast<std::uint32_t>(event.input_event_sec * 1000ULL + event.input_event_usec / 1000);
}

}  // namespace

EvdevInputCapture::EvdevInputCapture() = default;

EvdevInputCapture::~EvdevInputCapture() { Stop(); }

std::vector<std::string> EvdevInputCapture::ReadableDevices(const std::string& folder) {
  std::vector<std::string> found;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return found;
  while (dirent* entry = readdir(dir)) {
    if (!IsEventNode(entry->d_name)) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    const int fd = OpenNode(path);
    if (fd < 0) continue;
    if (MayReportKeys(fd)) found.push_back(path);
    close(fd);
  }
  closedir(dir);
  std::sort(found.begin(), found.end());
  return found;
}

EvdevInputCapture::StartResult EvdevInputCapture::Start(KeyHandler keys, MouseHandler buttons,
                                                        const std::string& folder) {
  std::lock_guard<std::mutex> lock(lifecycle_);
  if (running_.load()) return StartResult::kAlreadyRunning;
  for (const std::string& path : ReadableDevices(folder)) {
    auto device = std::make_unique<Device>();
    device->path = path;
    device->fd = OpenNode(path);
    if (device->fd >= 0) devices_.push_back(std::move(device));
  }
  if (devices_.empty()) {
    DebugPrintf("input capture: no readable input device in %s", folder.c_str());
    return StartResult::kNotAvailable;
  }
  stopEvent_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stopEvent_ < 0) {
    devices_.clear();
    return StartResult::kNotAvailable;
  }
  DebugPrintf("input capture: reading %zu input devices in %s", devices_.size(), folder.c_str());
  keys_ = std::move(keys);
  buttons_ = std::move(buttons);
  running_.store(true);
  thread_ = std::thread([this] { Run(); });
  return StartResult::kStarted;
}

std::size_t EvdevInputCapture::DeviceCount() const { return devices_.size(); }

void EvdevInputCapture::Deliver(unsigned type, unsigned code, int value, std::uint32_t time) {
  if (type != EV_KEY) return;
  // 1 press, 2 the key repeating (a further press, as the X server gives
  // it), 0 release.
  const bool pressed = value != 0;
  if (auto key = KeyRecordMapper::FromInputCode(code, pressed, time)) {
    if (keys_) keys_(*key);
  } else if (auto button = MouseRecordMapper::FromInputCode(code, pressed, time)) {
    if (buttons_) buttons_(*button);
  }
}

bool EvdevInputCapture::ReadDevice(Device& device) {
  unsigned char buffer[64 * sizeof(input_event)];
  for (;;) {
    const ssize_t got = read(device.fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) return true;
      DebugPrintf("input capture: %s: %s", device.path.c_str(), std::strerror(errno));
      return false;  // ENODEV: unplugged
    }
    if (got == 0) return false;  // a recorded stream has ended
    device.pending.insert(device.pending.end(), buffer, buffer + got);
    std::size_t used = 0;
    for (; used + sizeof(input_event) <= device.pending.size(); used += sizeof(input_event)) {
      input_event event{};
      std::memcpy(&event, device.pending.data() + used, sizeof event);
      Deliver(event.type, event.code, event.value, Milliseconds(event));
    }
    device.pending.erase(device.pending.begin(), device.pending.begin() + static_cast<std::ptrdiff_t>(used));
  }
}

void EvdevInputCapture::Run() {
  std::vector<Device*> open;
  for (auto& device : devices_) open.push_back(device.get());
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    fds.push_back({stopEvent_, POLLIN, 0});
    for (Device* device : open) fds.push_back({device->fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0) break;
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      Device* device = open[i - 1];
      if (!ReadDevice(*device) || (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        DebugPrintf("input capture: %s ended", device->path.c_str());
        open[i - 1] = nullptr;
      }
    }
    open.erase(std::remove(open.begin(), open.end(), nullptr), open.end());
  }
}

void EvdevInputCapture::Stop() {
  std::lock_guard<std::mutex> lock(lifecycle_);
  StopLocked();
}

void EvdevInputCapture::StopLocked() {
  if (!running_.load()) return;
  const std::uint64_t one = 1;
  if (write(stopEvent_, &one, sizeof one) < 0) OutputDebugString("input capture: cannot stop");
  if (thread_.joinable()) thread_.join();
  close(stopEvent_);
  stopEvent_ = -1;
  devices_.clear();
  keys_ = nullptr;
  buttons_ = nullptr;
  running_.store(false);
}

}  // namespace ostrel
