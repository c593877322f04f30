/*
 * Runs worker functions in fixed slots, each on its own thread with a shared Stop object that
 * holds the stop flag, a finished flag and one condition variable. A slot is free again once its
 * worker returns. StopAll sets every flag, then joins each thread that finishes in time and
 * detaches the rest.
 */
#include "shell/WorkerTable.h"

#include "platform/os/DebugLog.h"

namespace ostrel {

bool WorkerTable::Stop::IsSet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return set_;
}

bool WorkerTable::Stop::WaitFor(std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate returns true early only when set_ is true, so a spurious wake does not count as
  // a stop.
  return changed_.wait_for(lock, timeout, [this] { return set_; });
}

WorkerTable::~WorkerTable() { StopAll(); }

bool WorkerTable::Start(int slot, Worker worker) {
  if (slot < 0 || slot >= kSlots || !worker) return false;
  // A slot whose worker has ended is free again.
  if (slots_[slot].thread.joinable()) {
    // A running worker makes Start fail; an ended one is joined here so the slot can take a new
    // thread.
    if (IsRunning(slot)) return false;
    slots_[slot].thread.join();
  }
  auto stop = std::make_shared<Stop>();
  slots_[slot].stop = stop;
  // The lambda holds its own reference to stop, so a detached thread still reaches live state
  // after the slot lets go of it.
  slots_[slot].thread = std::thread([stop, worker = std::move(worker)] {
    worker(*stop);
    std::lock_guard<std::mutex> lock(stop->mutex_);
    stop->finished_ = true;
    stop->changed_.notify_all();
  });
  return true;
}

bool WorkerTable::IsRunning(int slot) const {
  if (slot < 0 || slot >= kSlots || !slots_[slot].stop) return false;
  std::lock_guard<std::mutex> lock(slots_[slot].stop->mutex_);
  return slots_[slot].thread.joinable() && !slots_[slot].stop->finished_;
}

int WorkerTable::StopAll(std::chrono::milliseconds timeout) {
  for (Slot& slot : slots_) {
    if (!slot.stop) continue;
    std::lock_guard<std::mutex> lock(slot.stop->mutex_);
    // All flags are set before any wait, so the threads wind down together. With 3 threads that
    // all overrun the default 1000 ms, StopAll waits about 3 s and returns 3.
    slot.stop->set_ = true;
    slot.stop->changed_.notify_all();
  }
  int overran = 0;
  for (Slot& slot : slots_) {
    if (!slot.thread.joinable()) continue;
    bool finished;
    {
      std::unique_lock<std::mutex> lock(slot.stop->mutex_);
      finished = slot.stop->changed_.wait_for(lock, timeout, [&] { return slot.stop->finished_; });
    }
    if (finished) {
      slot.thread.join();
    } else {
      OutputDebugString("所有对象处于非激发状态，超时");
      slot.thread.detach();
      ++overran;
    }
    slot.stop.reset();
  }
  return overran;
}

}  // namespace ostrel
