/*
 * Runs a page's device jobs and lighting frames on one thread and hands their results back to the
 * window thread. PostJob and PostFrame fill a job queue and a single frame slot under one mutex
 * and wake Run. Run takes whichever of the next job and the waiting frame got the lower value of
 * the shared order counter. Finished results queue in results_, and RunResults drains that queue
 * on the window thread. While the worker is not running, work, results and frames run on the
 * caller's thread.
 */
#include "devices/PageDeviceWorker.h"

#include <algorithm>
#include <cstring>

namespace ostrel {

PageDeviceWorker::~PageDeviceWorker() { Stop(); }

void PageDeviceWorker::Start(Delivery delivery) {
  Stop();
  std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = false;
  delivery_ = std::move(delivery);
  thread_ = std::thread([this] { Run(); });
  running_ = true;
}

void PageDeviceWorker::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A worker that was never started or is already stopped returns here, so the destructor and
    // Start can always call Stop.
    if (!running_.load()) return;
    stopping_ = true;
  }
  wake_.notify_all();
  // Joining outside the lock lets Run take the mutex, see stopping_ and return.
  thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = false;
  thread_ = std::thread();
  delivery_ = nullptr;
  jobs_.clear();
  results_.clear();
  frameWaiting_ = false;
  inProgress_ = 0;
}

void PageDeviceWorker::PostJob(std::function<void()> work, std::function<void()> result) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_.load() && !stopping_) {
      jobs_.push_back(Job{nextOrder_++, std::move(work), std::move(result)});
      wake_.notify_all();
      return;
    }
  }
  if (work) work();
  if (result) result();
}

void PageDeviceWorker::SetFrameSender(FrameSender sender) {
  std::lock_guard<std::mutex> lock(mutex_);
  frameSender_ = std::move(sender);
}

void PageDeviceWorker::PostFrame(const std::uint8_t* frame, std::size_t length) {
  length = std::min(length, kFrameBytes);
  FrameSender inlineSender;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!frameSender_) return;
    if (running_.load() && !stopping_) {
      if (frameWaiting_) {
        ++framesReplaced_;
      } else {
        frameWaiting_ = true;
        // A replacing frame keeps the order of the first frame waiting, so the slot keeps its
        // place before later jobs.
        frameOrder_ = nextOrder_++;
      }
      std::memcpy(frame_.data(), frame, length);
      frameLength_ = length;
      wake_.notify_all();
      return;
    }
    inlineSender = frameSender_;
  }
  inlineSender(frame, length);
}

void PageDeviceWorker::Run() {
  workerId_ = std::this_thread::get_id();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty() || frameWaiting_; });
    if (stopping_) return;
    const bool frameFirst = frameWaiting_ && (jobs_.empty() || frameOrder_ < jobs_.front().order);
    if (frameFirst) {
      frameWaiting_ = false;
      const std::size_t length = frameLength_;
      // The frame is copied to sending_ before unlocking, so PostFrame can overwrite frame_ while
      // the send runs.
      std::copy_n(frame_.begin(), length, sending_.begin());
      FrameSender sender = frameSender_;
      ++inProgress_;
      lock.unlock();
      if (sender) sender(sending_.data(), length);
      lock.lock();
      --inProgress_;
      continue;
    }
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    ++inProgress_;
    lock.unlock();
    if (job.work) job.work();
    lock.lock();
    --inProgress_;
    if (job.result && !stopping_) {
      const bool first = results_.empty();
      results_.push_back(std::move(job.result));
      // Delivery is asked for only when the queue was empty; later results are run by the
      // RunResults call that this triggers.
      if (first && delivery_) {
        Delivery delivery = delivery_;
        lock.unlock();
        delivery();
        lock.lock();
      }
    }
  }
}

void PageDeviceWorker::RunResults() {
  std::deque<std::function<void()>> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The swap empties results_, so the next result asks for delivery again; results run outside
    // the lock.
    ready.swap(results_);
  }
  for (auto& result : ready) result();
}

void PageDeviceWorker::Pause(std::chrono::milliseconds pause) {
  if (!OnWorkerThread()) {
    std::this_thread::sleep_for(pause);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // On the worker thread the wait ends early when Stop sets stopping_ and notifies, so Stop's join
  // is not held up for the full pause.
  wake_.wait_for(lock, pause, [this] { return stopping_; });
}

std::size_t PageDeviceWorker::Outstanding() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.size() + results_.size() + inProgress_ + (frameWaiting_ ? 1 : 0);
}

std::uint64_t PageDeviceWorker::FramesReplaced() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return framesReplaced_;
}

}  // namespace ostrel
