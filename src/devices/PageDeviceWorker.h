#pragma once
// The device work of one page, off the window thread. A device that is
// silent, slow or answering the wrong thing holds a transfer for up to its
// time-out; that wait happens here, never on the window thread.
//
// Jobs run on the worker's own thread in the order they were given. A job
// has a device part (run here) and a result (run on the window thread, in
// the same order, when the page host's delivery asks for it). The lighting
// stream's frames take one slot of their own: a frame replaces the one still
// waiting there, so a slow device drops frames instead of piling them up,
// and a frame never goes before a job given ahead of it.
//
// Without a delivery (a page used on its own, as in the page tests, or
// before the page host started the worker) a job runs at once on the
// caller's thread, its result included.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace ostrel {

class PageDeviceWorker {
 public:
  static constexpr std::size_t kFrameBytes = 512;
  // Asks the window thread to call RunResults; safe from any thread.
  using Delivery = std::function<void()>;
  // Sends one lighting frame (on the worker thread).
  using FrameSender = std::function<void(const std::uint8_t* frame, std::size_t length)>;

  PageDeviceWorker() = default;
  ~PageDeviceWorker();
  PageDeviceWorker(const PageDeviceWorker&) = delete;
  PageDeviceWorker& operator=(const PageDeviceWorker&) = delete;

  // Starts the thread (a running one is stopped first).
  void Start(Delivery delivery);
  // Ends the thread after the job in progress; jobs not started and results
  // not run are dropped.
  void Stop();
  bool IsRunning() const { return running_.load(); }

  // Runs `work` on the worker, then `result` with its value on the window thread.
  template <typename R>
  void Post(std::function<R()> work, std::function<void(const R&)> result) {
    auto value = std::make_shared<R>();
    PostJob([work = std::move(work), value] { *value = work(); },
            result ? std::function<void()>([result = std::move(result), value] { result(*value); })
                   : std::function<void()>());
  }
  void PostJob(std::function<void()> work, std::function<void()> result = {});

  void SetFrameSender(FrameSender sender);
  // Copies the frame into the slot (replacing a frame not sent yet).
  void PostFrame(const std::uint8_t* frame, std::size_t length);

  // Window thread: runs the results that came back, in order.
  void RunResults();

  // Waits `pause` unless the worker is being stopped (the pause after a
  // failed transfer); a plain sleep without the thread.
  void Pause(std::chrono::milliseconds pause);

  // True while the calling thread is the worker's.
  bool OnWorkerThread() const { return std::this_thread::get_id() == workerId_.load(); }
  // Jobs and frames given and not yet done, results not yet run included.
  std::size_t Outstanding() const;
  // Frames dropped because a newer one replaced them before they went out.
  std::uint64_t FramesReplaced() const;

 private:
  struct Job {
    std::uint64_t order = 0;
    std::function<void()> work;
    std::function<void()> result;
  };

  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<std::thread::id> workerId_{};
  bool stopping_ = false;
  Delivery delivery_;
  std::deque<Job> jobs_;
  std::deque<std::function<void()>> results_;
  std::size_t inProgress_ = 0;
  std::uint64_t nextOrder_ = 0;

  FrameSender frameSender_;
  bool frameWaiting_ = false;
  std::uint64_t frameOrder_ = 0;
  std::size_t frameLength_ = 0;
  std::array<std::uint8_t, kFrameBytes> frame_{};
  std::array<std::uint8_t, kFrameBytes> sending_{};
  std::uint64_t framesReplaced_ = 0;
};

}  // namespace ostrel
