/*
 * Runs the process's windows on top of a replaceable backend, with a table from handle to
 * WindowRecord, one mutex-guarded queue of posted and cross-thread sent messages, a list of window
 * timers, and a clock that reads either steady time or a virtual time that only moves when told
 * to. TakeReady picks the next piece of work in a fixed order: queued messages, then a pending
 * quit, then one paint for a window that can be seen, then the earliest due timer. GetMessage
 * waits on the backend only when TakeReady finds nothing, and Dispatch hands each message to the
 * window's WindowProcedure. Run, RunModal, PumpPending and AdvanceClock all drive that same path.
 * The queue, quit flag and registered names sit behind mutexes so workers may post and send; the
 * window table, timers and active window are used without a lock.
 */
#include "platform/ui/CMessageLoop.h"

#include <algorithm>
#include <chrono>

#include "platform/os/DebugLog.h"
#include "platform/ui/CHeadlessBackend.h"
#include "platform/ui/CWindowWnd.h"
#include "platform/ui/WindowApi.h"

namespace ostrel {

namespace {
// Monotonic milliseconds, so changes to the wall clock never move Now().
std::uint64_t SteadyMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
// Guards PumpPending against timers that are always due.
constexpr int kMaxPumpSteps = 100000;
}  // namespace

// Keeps the overlap of the two rectangles. For a={0,0,10,10} and b={5,5,20,20} it gives
// {5,5,10,10} and true. When IsRectEmpty rejects the overlap, the output is zeroed and the result
// is false.
bool IntersectRect(RECT* out, const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (IsRectEmpty(r)) {
    *out = RECT{};
    return false;
  }
  *out = r;
  return true;
}

// An empty side is skipped rather than merged. Paint starts from RECT{} and unions {5,5,10,10}
// into it; the result is {5,5,10,10}, not {0,0,10,10} pulled toward the origin.
void UnionRect(RECT* out, const RECT& a, const RECT& b) {
  if (IsRectEmpty(a)) {
    *out = b;
    return;
  }
  if (IsRectEmpty(b)) {
    *out = a;
    return;
  }
  *out = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// The first call builds the loop, and the constructor records the calling thread as the UI thread.
CMessageLoop& CMessageLoop::Instance() {
  static CMessageLoop* loop = new CMessageLoop();  // lives for the whole process
  return *loop;
}

// Starts with a headless backend, and sets start_ms_ so that Now() counts from 0.
CMessageLoop::CMessageLoop()
    : backend_(std::make_unique<CHeadlessBackend>()),
      ui_thread_(std::this_thread::get_id()),
      start_ms_(SteadyMs()) {}

// A null backend is ignored, so backend_ is never null.
void CMessageLoop::SetBackend(std::unique_ptr<IWindowBackend> backend) {
  if (backend) backend_ = std::move(backend);
}

std::uint64_t CMessageLoop::Now() const {
  return virtual_clock_ ? virtual_now_.load() : SteadyMs() - start_ms_;
}

DWORD CMessageLoop::GetTickCount() const { return static_cast<DWORD>(Now()); }

// Keeps time continuous across the switch. If real Now() is 5000 when the virtual clock turns on,
// virtual_now_ starts at 5000. If it is turned off at virtual 8000, start_ms_ is shifted so real
// time resumes at 8000.
void CMessageLoop::UseVirtualClock(bool on) {
  if (on == virtual_clock_) return;
  std::uint64_t now = Now();
  virtual_clock_ = on;
  if (on) {
    virtual_now_ = now;
  } else {
    start_ms_ = SteadyMs() - now;
  }
}

// Handles are plain counters that start at 0x100 and step by 0x10. Reset does not rewind them, so
// a handle is not reused. WS_VISIBLE is stripped, so every window starts hidden until ShowWindow.
HWND CMessageLoop::CreateWindowHandle(CWindowWnd* wnd, const WindowCreateParams& params) {
  HWND hwnd = reinterpret_cast<HWND>(next_handle_);
  next_handle_ += 0x10;
  WindowRecord& rec = windows_[hwnd];
  rec.wnd = wnd;
  rec.owner = params.owner;
  rec.title = params.title;
  rec.class_name = params.class_name;
  rec.style = params.style & ~WS_VISIBLE;
  rec.ex_style = params.ex_style;
  rec.rect = params.rect;
  rec.restore_rect = params.rect;
  rec.topmost = (params.ex_style & WS_EX_TOPMOST) != 0;
  // If the backend refuses, the record made above is erased, so the table never holds a handle
  // without a native window.
  if (!backend_->CreateNativeWindow(hwnd, params)) {
    windows_.erase(hwnd);
    OutputDebugString("ui: the window backend refused to create a window");
    return nullptr;
  }
  return hwnd;
}

WindowRecord* CMessageLoop::Find(HWND hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

// Returns a snapshot, so callers may destroy windows while walking it without touching the map
// under iteration.
std::vector<HWND> CMessageLoop::Windows() const {
  std::vector<HWND> out;
  for (const auto& [h, rec] : windows_) out.push_back(h);
  return out;
}

// Returns the first match in handle order, which is creation order. A null or empty class matches
// any class. A null title matches any title, but an empty title matches only windows with an empty
// title. Windows being destroyed are skipped.
HWND CMessageLoop::FindWindow(const char* class_name, const char* title) const {
  for (const auto& [h, rec] : windows_) {
    if (rec.destroying) continue;
    if (class_name && *class_name && rec.class_name != class_name) continue;
    if (title && rec.title != title) continue;
    return h;
  }
  return nullptr;
}

// The destroying flag makes re-entrant calls return false and hides the window from FindWindow.
// The order is: owned windows, hide, WM_DESTROY, drop its timers, WM_NCDESTROY, native destroy,
// erase the record, clear active_ if needed, and finally drop its queued messages, with any
// waiting senders answered 0.
bool CMessageLoop::DestroyWindow(HWND hwnd) {
  WindowRecord* rec = Find(hwnd);
  if (!rec || rec->destroying) return false;
  rec->destroying = true;
  // Owned windows go first, as on Windows.
  for (HWND other : Windows()) {
    WindowRecord* o = Find(other);
    if (o && o->owner == hwnd) DestroyWindow(other);
  }
  // Looked up again because the owned windows' handlers have run in between.
  rec = Find(hwnd);
  if (rec->visible) backend_->ShowNativeWindow(hwnd, SW_HIDE);
  rec->visible = false;
  Send(hwnd, WM_DESTROY, 0, 0);
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
      timers_.end());
  // WM_NCDESTROY goes straight to the window object, after its timers are already gone.
  CWindowWnd* wnd = Find(hwnd)->wnd;
  if (wnd) wnd->WindowProcedure(WM_NCDESTROY, 0, 0);
  backend_->DestroyNativeWindow(hwnd);
  windows_.erase(hwnd);
  if (active_ == hwnd) active_ = nullptr;
  DropMessagesFor(hwnd);
  return true;
}

// stable_partition keeps the surviving messages in order. Senders of dropped messages are answered
// with 0 after the lock is released, which wakes the worker threads waiting in Send.
void CMessageLoop::DropMessagesFor(HWND hwnd) {
  std::deque<Queued> dropped;
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    auto keep = std::stable_partition(queue_.begin(), queue_.end(),
                                      [&](const Queued& q) { return q.msg.hwnd != hwnd; });
    dropped.assign(std::make_move_iterator(keep), std::make_move_iterator(queue_.end()));
    queue_.erase(keep, queue_.end());
  }
  for (auto& q : dropped)
    if (q.reply) q.reply->set_value(0);
}

// Destroys unowned windows first, so each takes its owned windows with it. The second pass removes
// whatever is left. Handle numbering, registered messages and the clock mode are kept.
void CMessageLoop::Reset() {
  for (HWND h : Windows()) {
    WindowRecord* rec = Find(h);
    if (rec && !rec->owner) DestroyWindow(h);
  }
  for (HWND h : Windows()) DestroyWindow(h);
  std::deque<Queued> dropped;
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    dropped.swap(queue_);
    quit_posted_ = false;
    exit_code_ = 0;
  }
  for (auto& q : dropped)
    if (q.reply) q.reply->set_value(0);
  timers_.clear();
  close_codes_.clear();
  active_ = nullptr;
}

// restore_rect follows the rect only in the normal state, so leaving maximised returns to the last
// normal rect. With notify on, moving {0,0,100,50} to {10,0,110,50} sends WM_MOVE with (10,0) but
// no WM_SIZE, because the size is unchanged.
void CMessageLoop::SetWindowRect(HWND hwnd, const RECT& rect, bool notify) {
  WindowRecord* rec = Find(hwnd);
  if (!rec) return;
  RECT old = rec->rect;
  rec->rect = rect;
  if (!rec->maximized && !rec->minimized) rec->restore_rect = rect;
  backend_->SetNativeRect(hwnd, rect);
  if (!notify) return;
  if (old.left != rect.left || old.top != rect.top) Send(hwnd, WM_MOVE, 0, MAKELPARAM(rect.left, rect.top));
  int w = rect.right - rect.left;
  int h = rect.bottom - rect.top;
  if (old.right - old.left != w || old.bottom - old.top != h) {
    // Looked up again because the WM_MOVE handler may have destroyed the window. wParam 2 marks a
    // maximised size.
    WindowRecord* again = Find(hwnd);
    WPARAM kind = again && again->maximized ? 2 : 0;
    Send(hwnd, WM_SIZE, kind, MAKELPARAM(w, h));
  }
}

// Returns the visibility from before the call. A minimised window stays visible but is not Seen,
// so it gets no WM_PAINT. Maximise saves the normal rect and moves to the monitor rect. Restore of
// a minimised window keeps its rect; restore of a maximised window returns to restore_rect. Any
// other show code only makes the window visible.
bool CMessageLoop::ShowWindow(HWND hwnd, int show) {
  WindowRecord* rec = Find(hwnd);
  if (!rec) return false;
  bool was_visible = rec->visible;
  switch (show) {
    case SW_HIDE:
      rec->visible = false;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      rec->visible = true;
      rec->minimized = true;
      break;
    case SW_MAXIMIZE: {
      rec->visible = true;
      rec->minimized = false;
      if (!rec->maximized) {
        rec->restore_rect = rec->rect;
        rec->maximized = true;
        SetWindowRect(hwnd, backend_->GetMonitorRect(hwnd), true);
      }
      break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      rec->visible = true;
      if (rec->minimized) {
        rec->minimized = false;
      } else if (rec->maximized) {
        rec->maximized = false;
        SetWindowRect(hwnd, rec->restore_rect, true);
      }
      break;
    default:
      rec->visible = true;
      break;
  }
  // Handlers run by SetWindowRect may have destroyed the window.
  rec = Find(hwnd);
  if (!rec) return was_visible;
  // Hide, no-activate and minimised shows leave the active window alone.
  if (show != SW_HIDE && show != SW_SHOWNOACTIVATE && !rec->minimized) SetActiveWindow(hwnd);
  backend_->ShowNativeWindow(hwnd, show);
  if (was_visible != rec->visible) Send(hwnd, WM_SHOWWINDOW, rec->visible ? 1 : 0, 0);
  // This only marks a paint as pending; TakeReady turns it into WM_PAINT once the window is seen.
  if (rec->visible) InvalidateWindow(hwnd);
  return was_visible;
}

// active_ changes before either message, so both handlers see the new state. Each side gets the
// other window's handle in lParam. A null handle just deactivates the old window.
void CMessageLoop::SetActiveWindow(HWND hwnd) {
  if (active_ == hwnd) return;
  HWND old = active_;
  active_ = hwnd;
  if (old && IsWindow(old)) Send(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
  if (hwnd && IsWindow(hwnd)) Send(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
}

// Sets a flag only. Any number of invalidations before the next paint become a single WM_PAINT.
void CMessageLoop::InvalidateWindow(HWND hwnd) {
  WindowRecord* rec = Find(hwnd);
  if (rec) rec->paint_pending = true;
}

void CMessageLoop::SetObscured(HWND hwnd, bool obscured) {
  if (WindowRecord* rec = Find(hwnd)) rec->obscured = obscured;
}

namespace {
bool Seen(const WindowRecord& rec) { return rec.visible && !rec.minimized && !rec.obscured; }
}  // namespace

bool CMessageLoop::PaintDue(HWND hwnd) const {
  auto it = windows_.find(hwnd);
  return it != windows_.end() && it->second.paint_pending && Seen(it->second);
}

// Always returns true, even for an unknown window; that case is caught at dispatch. The backend is
// woken after the lock is released.
bool CMessageLoop::Post(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    queue_.push_back(Queued{MSG{hwnd, message, w, l, GetTickCount()}, nullptr});
  }
  backend_->Wake();
  return true;
}

// On the UI thread the call goes straight to the window and returns 0 for an unknown window. From
// any other thread the message goes behind earlier sent messages but ahead of all posted ones, and
// the caller blocks until the UI thread answers or drops the message.
LRESULT CMessageLoop::Send(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (IsUIThread()) {
    WindowRecord* rec = Find(hwnd);
    if (!rec || !rec->wnd) return 0;
    return rec->wnd->WindowProcedure(message, w, l);
  }
  auto reply = std::make_shared<std::promise<LRESULT>>();
  std::future<LRESULT> result = reply->get_future();
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    // Sent messages go before posted ones, as on Windows.
    auto pos = std::find_if(queue_.begin(), queue_.end(), [](const Queued& q) { return !q.reply; });
    queue_.insert(pos, Queued{MSG{hwnd, message, w, l, GetTickCount()}, reply});
  }
  backend_->Wake();
  return result.get();
}

// Only a flag is set. TakeReady reports WM_QUIT after the queue has emptied, and a second PostQuit
// before then just replaces the exit code.
void CMessageLoop::PostQuit(int exit_code) {
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    quit_posted_ = true;
    exit_code_ = exit_code;
  }
  backend_->Wake();
}

// The same name always gets the same number. An empty name gets 0. Numbers count up from
// kFirstRegisteredMessage, and once they pass 0xFFFF every new name gets 0.
UINT CMessageLoop::RegisterWindowMessage(const std::string& name) {
  if (name.empty()) return 0;
  std::lock_guard<std::mutex> lock(registered_mutex_);
  auto it = registered_.find(name);
  if (it != registered_.end()) return it->second;
  if (next_registered_ > 0xFFFF) return 0;
  UINT number = next_registered_++;
  registered_[name] = number;
  return number;
}

// A null hwnd is allowed; a dead window is refused with 0. The period is at least 1 ms. Setting an
// existing (hwnd, id) pair restarts it with the new period and proc instead of adding a second
// timer. The result is the id, with 1 returned for id 0.
UINT_PTR CMessageLoop::SetTimer(HWND hwnd, UINT_PTR id, UINT period_ms, TIMERPROC proc) {
  if (hwnd && !IsWindow(hwnd)) return 0;
  UINT period = std::max<UINT>(period_ms, 1);
  std::uint64_t due = Now() + period;
  for (Timer& t : timers_) {
    if (t.hwnd == hwnd && t.id == id) {
      t.period = period;
      t.due = due;
      t.proc = proc;
      return id == 0 ? 1 : id;
    }
  }
  timers_.push_back(Timer{hwnd, id, period, due, proc});
  return id == 0 ? 1 : id;
}

bool CMessageLoop::KillTimer(HWND hwnd, UINT_PTR id) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

bool CMessageLoop::HasTimer(HWND hwnd, UINT_PTR id) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

// Ready work is taken in order: queue, quit, then at most one paint per call, then one timer. The
// queue lock is released before paints and timers are scanned. Among due timers the earliest wins,
// and ties keep list order.
bool CMessageLoop::TakeReady(Queued* out) {
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    if (!queue_.empty()) {
      *out = std::move(queue_.front());
      queue_.pop_front();
      return true;
    }
    if (quit_posted_) {
      quit_posted_ = false;
      *out = Queued{MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exit_code_), 0, GetTickCount()}, nullptr};
      return true;
    }
  }
  for (auto& [h, rec] : windows_) {
    if (rec.paint_pending && Seen(rec)) {
      rec.paint_pending = false;
      *out = Queued{MSG{h, WM_PAINT, 0, 0, GetTickCount()}, nullptr};
      return true;
    }
  }
  std::uint64_t now = Now();
  Timer* earliest = nullptr;
  for (Timer& t : timers_)
    if (t.due <= now && (!earliest || t.due < earliest->due)) earliest = &t;
  if (earliest) {
    ++timers_taken_;
    // The next due time counts from now, not from the missed time, so a late timer fires once
    // instead of in a burst. With period 100, due 1000 and taken at 1350, it fires once and is
    // next due at 1450.
    earliest->due = now + earliest->period;
    *out = Queued{MSG{earliest->hwnd, WM_TIMER, earliest->id, 0, GetTickCount()}, nullptr, earliest->proc};
    return true;
  }
  return false;
}

// Returns -1 when there are no timers and 0 when one is overdue. Otherwise it returns the
// milliseconds until the earliest timer, capped at 0x7FFFFFFF.
int CMessageLoop::NextTimeout() const {
  if (timers_.empty()) return -1;
  std::uint64_t now = Now();
  std::uint64_t due = timers_.front().due;
  for (const Timer& t : timers_) due = std::min(due, t.due);
  return due <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(due - now, 0x7FFFFFFF));
}

// Loops until TakeReady yields something. With the virtual clock and a future timer, the backend
// is polled without waiting and, if still nothing is ready, time jumps by exactly the timeout so
// that timer becomes due. With no timers the loop still blocks on the backend.
bool CMessageLoop::GetMessage(MSG* msg) {
  Queued q;
  for (;;) {
    if (TakeReady(&q)) break;
    int timeout = NextTimeout();
    if (virtual_clock_ && timeout > 0) {
      // Let the backend offer input first; with none, jump to the next timer.
      backend_->WaitForEvents(0);
      if (TakeReady(&q)) break;
      virtual_now_ += static_cast<std::uint64_t>(timeout);
      continue;
    }
    if (idle_hook_) {
      int cap = idle_hook_();
      // The idle hook can only shorten the wait. A timeout of 500 with a hook result of 16 waits
      // 16. A timeout of -1 with 16 also waits 16. A hook result of -1 changes nothing.
      if (cap >= 0 && (timeout < 0 || cap < timeout)) timeout = cap;
    }
    backend_->WaitForEvents(timeout);
  }
  // Sent messages and TIMERPROC timers are handled inside GetMessage. The caller gets WM_NULL,
  // which Dispatch ignores.
  if (q.reply) {
    // A cross-thread SendMessage: answer it here and look for the next one.
    WindowRecord* rec = Find(q.msg.hwnd);
    LRESULT r = (rec && rec->wnd) ? rec->wnd->WindowProcedure(q.msg.message, q.msg.wParam, q.msg.lParam) : 0;
    q.reply->set_value(r);
    *msg = MSG{q.msg.hwnd, WM_NULL, 0, 0, q.msg.time};
    return true;
  }
  if (q.proc) {
    q.proc(q.msg.hwnd, WM_TIMER, q.msg.wParam, q.msg.time);
    *msg = MSG{q.msg.hwnd, WM_NULL, 0, 0, q.msg.time};
    return true;
  }
  *msg = q.msg;
  // Only WM_QUIT returns false, and its wParam carries the exit code.
  return msg->message != WM_QUIT;
}

// The pre-translate hook runs before the close code is recorded, so a WM_CLOSE it swallows leaves
// no code for RunModal. Activation on a button press is skipped for WS_EX_NOACTIVATE and disabled
// windows. A timer message whose timer was killed after TakeReady is dropped.
LRESULT CMessageLoop::Dispatch(const MSG& msg) {
  if (msg.message == WM_NULL) return 0;
  if (pre_translate_ && pre_translate_(msg)) return 0;
  if (msg.message == WM_CLOSE && msg.hwnd)
    close_codes_[reinterpret_cast<std::uintptr_t>(msg.hwnd)] = static_cast<UINT>(msg.wParam);
  WindowRecord* rec = Find(msg.hwnd);
  if (!rec || !rec->wnd) return 0;
  // Pressing a button in a window makes it the active one, as on a desktop.
  if ((msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN) &&
      active_ != msg.hwnd && !(rec->ex_style & WS_EX_NOACTIVATE) && rec->enabled) {
    SetActiveWindow(msg.hwnd);
    rec = Find(msg.hwnd);
    if (!rec || !rec->wnd) return 0;
  }
  if (msg.message == WM_TIMER && !HasTimer(msg.hwnd, msg.wParam)) return 0;  // killed meanwhile
  return rec->wnd->WindowProcedure(msg.message, msg.wParam, msg.lParam);
}

int CMessageLoop::Run() {
  MSG msg;
  while (GetMessage(&msg)) Dispatch(msg);
  return static_cast<int>(msg.wParam);
}

// Clears any earlier close code, disables the owner and runs a nested loop until the window is
// gone. A WM_QUIT ends that loop and is posted again for the outer loop. The owner's previous
// enabled state and activation come back only if it still exists. The result is the last WM_CLOSE
// wParam, or 0.
UINT CMessageLoop::RunModal(HWND hwnd) {
  auto key = reinterpret_cast<std::uintptr_t>(hwnd);
  close_codes_.erase(key);
  WindowRecord* rec = Find(hwnd);
  HWND owner = rec ? rec->owner : nullptr;
  WindowRecord* owner_rec = Find(owner);
  bool owner_was_enabled = owner_rec && owner_rec->enabled;
  if (owner_rec) owner_rec->enabled = false;
  MSG msg;
  while (IsWindow(hwnd)) {
    if (!GetMessage(&msg)) {
      PostQuit(static_cast<int>(msg.wParam));  // the outer loop must see it too
      break;
    }
    Dispatch(msg);
  }
  if (IsWindow(owner)) {
    Find(owner)->enabled = owner_was_enabled;
    SetActiveWindow(owner);
  }
  UINT code = 0;
  auto it = close_codes_.find(key);
  if (it != close_codes_.end()) {
    code = it->second;
    close_codes_.erase(it);
  }
  return code;
}

// Works through ready messages, paints and timers without blocking. It stops once only a quit is
// left, so TakeReady never consumes it, and gives the backend one more zero-wait poll before
// stopping. The count covers answered sends, TIMERPROC calls and dispatched messages.
int CMessageLoop::PumpPending() {
  int count = 0;
  Queued q;
  backend_->WaitForEvents(0);
  for (int step = 0; step < kMaxPumpSteps; ++step) {
    {
      std::lock_guard<std::mutex> lock(queue_mutex_);
      // WM_QUIT stays pending for the real loop.
      if (queue_.empty() && quit_posted_) break;
    }
    if (!TakeReady(&q)) {
      backend_->WaitForEvents(0);
      if (!TakeReady(&q)) break;
    }
    ++count;
    if (q.reply) {
      WindowRecord* rec = Find(q.msg.hwnd);
      LRESULT r =
          (rec && rec->wnd) ? rec->wnd->WindowProcedure(q.msg.message, q.msg.wParam, q.msg.lParam) : 0;
      q.reply->set_value(r);
      continue;
    }
    if (q.proc) {
      q.proc(q.msg.hwnd, WM_TIMER, q.msg.wParam, q.msg.time);
      continue;
    }
    Dispatch(q.msg);
  }
  return count;
}

// Does nothing on the real clock. Take a timer due at 100 with period 50, virtual now 0, and
// AdvanceClock(200). The first pump fires nothing, so the clock jumps to 100 and the timer fires.
// After that firing pump, timers still due keep the clock in place for one more pump. The clock
// then moves to 150 and finally 200, firing each time. The loop ends with the timer due at 250.
void CMessageLoop::AdvanceClock(DWORD ms) {
  if (!virtual_clock_) return;
  const std::uint64_t target = virtual_now_ + ms;
  std::uint64_t taken = timers_taken_;
  PumpPending();
  bool fired = timers_taken_ != taken;
  // Never backwards: a modal loop run by a handler may have moved the clock
  // past the target already.
  while (virtual_now_ < target) {
    const std::uint64_t now = virtual_now_;
    // A pump fires every timer that is due unless something keeps it back (a
    // quit left for the real loop, the step limit). After a pump that fired
    // none, those do not hold the clock: it goes on to the next later due
    // time, and they fire, earliest first, once the loop takes them.
    std::uint64_t next = target;
    for (const Timer& t : timers_)
      if (t.due > now || fired) next = std::min(next, std::max(t.due, now));
    virtual_now_ = next;
    taken = timers_taken_;
    PumpPending();
    fired = timers_taken_ != taken;
  }
}

}  // namespace ostrel
