/*
 * Exercises the message loop that drives UI windows. It covers registered message numbers, posting
 * and cross-thread SendMessage, window timers and timer procedures, caption buttons and keyboard
 * close, modal loops, and the painting of windows nobody can see. Tests build a window from
 * kSimple, act through the platform calls, Headless input and the CMessageLoop singleton, and read
 * results from what the window recorded in custom or handed to its hooks. Advance moves the tick
 * count by exactly the amount asked for and dispatches what falls due, so timer counts are exact.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "UiTestWindow.h"
#include "platform/ui/CPaintManagerUI.h"
#include "platform/ui/WindowApi.h"

namespace ostrel::test {
namespace {

// restorebtn starts hidden and, as the caption test checks, trades places with maxbtn once the
// window is maximised.
constexpr const char* kSimple = R"(<Window size="200,100"><VerticalLayout name="root">
    <Button name="closebtn" height="20"/><Button name="minbtn" height="20"/><Button name="maxbtn" height="20"/>
    <Button name="restorebtn" height="20" visible="false"/><Button name="ok" height="20"/>
  </VerticalLayout></Window>)";

class UiMessageLoop : public UiTest {
 protected:
  // Returns, in arrival order, the recorded messages whose numbers fall in the 256 values starting
  // at from; for from = WM_USER+0x800, that is WM_USER+0x800 through WM_USER+0x8FF.
  std::vector<UINT> CustomNumbers(const UiTestWindow& w, UINT from) const {
    std::vector<UINT> out;
    for (const MSG& m : w.custom)
      if (m.message >= from && m.message < from + 0x100) out.push_back(m.message);
    return out;
  }
};

// Registered numbers land in 0xC000..0xFFFF, differ between names, repeat for the same name, and
// an empty name yields 0.
TEST_F(UiMessageLoop, RegisteredMessagesAreStablePerName) {
  UINT a = RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF15}");
  UINT b = RegisterWindowMessage("Kestrane-test-other");
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_NE(a, b);
  EXPECT_EQ(RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF15}"), a);
  UINT fromThread = 0;
  // The number obtained on a second thread must equal b, so one name maps to one number across
  // threads.
  std::thread t([&] { fromThread = RegisterWindowMessage("Kestrane-test-other"); });
  t.join();
  EXPECT_EQ(fromThread, b);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

// The messages are posted out of numeric order, and the expected list follows posting order, so
// the queue must neither sort nor prioritise by message number.
TEST_F(UiMessageLoop, PostedMessagesArriveInOrderAtTheCustomHook) {
  UiTestWindow w(kSimple);
  ASSERT_NE(w.CreateShown(), nullptr);
  PostMessage(w.GetHWND(), WM_USER + 0x812, 3, 0);
  PostMessage(w.GetHWND(), WM_USER + 0x813, 4, 0);
  PostMessage(w.GetHWND(), WM_USER + 0x811, 1, 0);
  Pump();
  EXPECT_EQ(CustomNumbers(w, WM_USER + 0x800),
            (std::vector<UINT>{WM_USER + 0x812, WM_USER + 0x813, WM_USER + 0x811}));
}

TEST_F(UiMessageLoop, SendMessageFromAWorkerWaitsForTheUiThread) {
  UiTestWindow w(kSimple);
  ASSERT_NE(w.CreateShown(), nullptr);
  std::atomic<bool> handledOnUi{false};
  std::thread::id ui = std::this_thread::get_id();
  // The hook answers only WM_USER+0x812 and marks it handled; returning wp*10 lets the sender see
  // that its own call was answered, with 7 becoming 70.
  w.onCustom = [&](UINT msg, WPARAM wp, LPARAM, BOOL& handled) -> LRESULT {
    if (msg != WM_USER + 0x812) return 0;
    handled = TRUE;
    handledOnUi = std::this_thread::get_id() == ui;
    return static_cast<LRESULT>(wp * 10);
  };
  HWND h = w.GetHWND();
  LRESULT answer = -1;
  std::thread worker([&] {
    // The send blocks until the UI thread dispatches the message, and the quit is posted only
    // after the reply, so Run cannot end before the send is answered.
    answer = SendMessage(h, WM_USER + 0x812, 7, 0);
    PostQuitMessage(0);
  });
  // Run services the worker's send and returns the code passed to PostQuitMessage, here 0.
  int code = CMessageLoop::Instance().Run();
  worker.join();
  EXPECT_EQ(code, 0);
  EXPECT_EQ(answer, 70);
  EXPECT_TRUE(handledOnUi);
  // On the UI thread it calls straight through.
  EXPECT_EQ(SendMessage(h, WM_USER + 0x812, 2, 0), 20);
}

// The worker is blocked inside SendMessage when the target window is destroyed; the send must give
// up with 0 rather than wait for ever.
TEST_F(UiMessageLoop, ASendToAWindowThatGoesAwayReturnsZero) {
  UiTestWindow w(kSimple);
  ASSERT_NE(w.CreateShown(), nullptr);
  HWND h = w.GetHWND();
  std::atomic<bool> sent{false};
  LRESULT answer = -1;
  std::thread worker([&] {
    sent = true;
    answer = SendMessage(h, WM_USER + 0x812, 7, 0);
  });
  while (!sent) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  DestroyWindow(h);
  worker.join();
  EXPECT_EQ(answer, 0);
}

// With a 100 ms period, advancing 350 ms fires at 100, 200 and 300, giving three WM_TIMERs. After
// KillTimer, another 300 ms adds none, so the total stays 3.
TEST_F(UiMessageLoop, WindowTimersArriveAsWmTimer) {
  UiTestWindow w(kSimple);
  ASSERT_NE(w.CreateShown(), nullptr);
  SetTimer(w.GetHWND(), 1011, 100);
  Advance(350);
  int fired = 0;
  for (const MSG& m : w.custom)
    if (m.message == WM_TIMER && m.wParam == 1011) ++fired;
  EXPECT_EQ(fired, 3);
  KillTimer(w.GetHWND(), 1011);
  Advance(300);
  int after = 0;
  for (const MSG& m : w.custom)
    if (m.message == WM_TIMER && m.wParam == 1011) ++after;
  EXPECT_EQ(after, 3);
}

// Clicking each caption button drives the platform state: maxbtn maximises and swaps itself for
// restorebtn, restorebtn undoes it, minbtn minimises, and closebtn destroys the window.
TEST_F(UiMessageLoop, CaptionButtonsDriveTheWindowState) {
  UiTestWindow w(kSimple);
  ASSERT_NE(w.CreateShown(), nullptr);
  HWND h = w.GetHWND();
  POINT p = w.CenterOf("maxbtn");
  Headless()->Click(h, p.x, p.y);
  Pump();
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_FALSE(w.GetPaintManager()->FindControl("maxbtn")->IsVisible());
  EXPECT_TRUE(w.GetPaintManager()->FindControl("restorebtn")->IsVisible());
  p = w.CenterOf("restorebtn");
  Headless()->Click(h, p.x, p.y);
  Pump();
  EXPECT_FALSE(IsZoomed(h));
  p = w.CenterOf("minbtn");
  Headless()->Click(h, p.x, p.y);
  Pump();
  EXPECT_TRUE(IsIconic(h));
  // The window is restored first, so closebtn is clicked on a shown window.
  ShowWindow(h, SW_RESTORE);
  p = w.CenterOf("closebtn");
  Headless()->Click(h, p.x, p.y);
  Pump();
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(UiMessageLoop, AltF4ClosesThroughSysCommand) {
  UiTestWindow w(kSimple);
  ASSERT_NE(w.CreateShown(), nullptr);
  HWND h = w.GetHWND();
  // A lone posted WM_SYSKEYDOWN for F4 must be enough to destroy the window once pumped.
  PostMessage(h, WM_SYSKEYDOWN, VK_F4, 0);
  Pump();
  EXPECT_FALSE(IsWindow(h));
}

// The dialog is owned by the owner window. ShowModal runs a nested loop, during which the owner
// must be disabled, and returns the code passed to Close.
TEST_F(UiMessageLoop, ShowModalReturnsTheCloseCodeAndBlocksTheOwner) {
  UiTestWindow owner(kSimple);
  ASSERT_NE(owner.CreateShown(), nullptr);
  // Allocated on the heap and deleted only at the end, after its window is confirmed gone.
  auto* dialog = new UiTestWindow(kSimple);
  bool ownerDisabled = false;
  dialog->onNotify = [&](TNotifyUI& m) {
    if (m.sType == "click" && m.pSender->GetName() == "ok") {
      ownerDisabled = !IsWindowEnabled(owner.GetHWND());
      dialog->Close(1);
    }
  };
  dialog->Create(owner.GetHWND(), "dialog", WS_POPUP, 0, 0, 0, 0, 0);
  HWND dh = dialog->GetHWND();
  ASSERT_NE(dh, nullptr);
  // Input arrives once the modal loop runs it.
  Headless()->SetIdleHandler([&, done = false]() mutable {
    if (done) return false;
    done = true;
    POINT p = dialog->CenterOf("ok");
    Headless()->Click(dh, p.x, p.y);
    return true;
  });
  UINT result = dialog->ShowModal();
  // Cleared because the handler captures this test's locals by reference and must not run after
  // they are gone.
  Headless()->SetIdleHandler({});
  EXPECT_EQ(result, 1u);
  EXPECT_TRUE(ownerDisabled);
  // Once ShowModal returns, the owner is enabled again and the dialog window is destroyed.
  EXPECT_TRUE(IsWindowEnabled(owner.GetHWND()));
  EXPECT_FALSE(IsWindow(dh));
  delete dialog;
}

// A quit posted before ShowModal must end the modal loop without closing the window, and must stay
// pending, so the outer Run returns its code 3.
TEST_F(UiMessageLoop, QuitInsideAModalLoopReachesTheOuterLoop) {
  UiTestWindow w(kSimple);
  ASSERT_NE(w.CreateShown(), nullptr);
  PostQuitMessage(3);
  w.ShowModal();
  EXPECT_TRUE(IsWindow(w.GetHWND()));
  EXPECT_EQ(CMessageLoop::Instance().Run(), 3);
}

// A quit left for the real loop keeps timers from firing in a pump; the
// clock still reaches its target, and they fire once the quit is taken.
TEST_F(UiMessageLoop, TimersKeptBackByAPendingQuitDoNotHoldTheClock) {
  UiTestWindow w(kSimple);
  ASSERT_NE(w.CreateShown(), nullptr);
  auto fired = [&] {
    int n = 0;
    for (const MSG& m : w.custom)
      if (m.message == WM_TIMER && m.wParam == 1041) ++n;
    return n;
  };
  // A clock held by a kept-back timer pumps for ever: past many idle turns
  // the guard takes the quit itself, which lets the clock go on.
  int idleTurns = 0;
  bool quitTaken = false;
  Headless()->SetIdleHandler([&] {
    if (++idleTurns > 1000 && !quitTaken) {
      quitTaken = true;
      MSG m;
      while (CMessageLoop::Instance().GetMessage(&m)) CMessageLoop::Instance().Dispatch(m);
    }
    return false;
  });
  // The timer falls due at 100, 200 and 300, but the quit posted right after it holds each firing
  // back while it is pending.
  SetTimer(w.GetHWND(), 1041, 100);
  PostQuitMessage(4);
  const DWORD start = GetTickCount();
  Advance(350);
  Headless()->SetIdleHandler({});
  // If the guard had to act, the clock had stalled on a held-back timer instead of reaching its
  // target.
  ASSERT_FALSE(quitTaken) << "the clock waited for a timer the pump kept back";
  EXPECT_EQ(GetTickCount() - start, 350u);
  EXPECT_EQ(fired(), 0);
  // Run takes the pending quit and returns its code 4.
  EXPECT_EQ(CMessageLoop::Instance().Run(), 4);
  // Overdue now: it fires in the next pump, then keeps its period.
  Advance(0);
  EXPECT_EQ(fired(), 1);
  // The overdue timer fired at start+350, and its next firing comes 100 later, at +450; so 99 ms
  // falls one short and the next 1 ms fires it.
  Advance(99);
  EXPECT_EQ(fired(), 1);
  Advance(1);
  EXPECT_EQ(fired(), 2);
}

// A handler's modal loop jumps the clock to its own timers, past the target
// of the Advance that dispatched it; the clock stays there.
TEST_F(UiMessageLoop, AModalLoopInsideAdvanceNeverTurnsTheClockBack) {
  // Owner timer 1051 fires at +100 inside Advance(150). Its handler opens a modal dialog with a
  // 500 ms timer, so the modal loop moves the clock to 100+500 = 600, where the dialog closes.
  // Advance must then leave the clock at 600 rather than rewind it to its target of 150.
  UiTestWindow owner(kSimple);
  ASSERT_NE(owner.CreateShown(), nullptr);
  UiTestWindow dialog(kSimple);
  const DWORD start = GetTickCount();
  DWORD closedAt = 0;
  dialog.onCustom = [&](UINT m, WPARAM id, LPARAM, BOOL&) -> LRESULT {
    if (m == WM_TIMER && id == 1052) {
      closedAt = GetTickCount();
      dialog.Close(1);
    }
    return 0;
  };
  owner.onCustom = [&](UINT m, WPARAM id, LPARAM, BOOL&) -> LRESULT {
    if (m == WM_TIMER && id == 1051) {
      // Killed first, so the owner's timer does not fire again while the dialog's loop moves the
      // clock.
      KillTimer(owner.GetHWND(), 1051);
      dialog.Create(owner.GetHWND(), "dialog", WS_POPUP, 0, 0, 0, 0, 0);
      SetTimer(dialog.GetHWND(), 1052, 500);
      dialog.ShowModal();
    }
    return 0;
  };
  SetTimer(owner.GetHWND(), 1051, 100);
  Advance(150);
  EXPECT_EQ(closedAt - start, 600u);
  EXPECT_EQ(GetTickCount() - start, 600u);
  // Time goes on from there.
  SetTimer(owner.GetHWND(), 1053, 10);
  Advance(10);
  int later = 0;
  for (const MSG& m : owner.custom)
    if (m.message == WM_TIMER && m.wParam == 1053) ++later;
  EXPECT_EQ(later, 1);
}

}  // namespace
}  // namespace ostrel::test

namespace ostrel::test {
namespace {

int g_procCalls = 0;
UINT_PTR g_procId = 0;
// Counts the WM_TIMER calls made to it and records the id from its most recent call.
void CountTimer(HWND, UINT msg, UINT_PTR id, DWORD) {
  if (msg == WM_TIMER) ++g_procCalls;
  g_procId = id;
}

// A 50 ms period over 120 ms fires at 50 and 100, giving two procedure calls and no WM_TIMER
// recorded by the window.
TEST_F(UiMessageLoop, TimerProceduresAreCalledInsteadOfWmTimer) {
  UiTestWindow w(kSimple);
  ASSERT_NE(w.CreateShown(), nullptr);
  // The counter is a global that outlives each test, so it is reset before use.
  g_procCalls = 0;
  SetTimer(w.GetHWND(), 1031, 50, &CountTimer);
  Advance(120);
  EXPECT_EQ(g_procCalls, 2);
  EXPECT_EQ(g_procId, 1031u);
  for (const MSG& m : w.custom) EXPECT_FALSE(m.message == WM_TIMER && m.wParam == 1031);
  KillTimer(w.GetHWND(), 1031);
}

TEST_F(UiMessageLoop, TopmostFollowsSetWindowPos) {
  UiTestWindow w(kSimple);
  ASSERT_NE(w.CreateShown(), nullptr);
  // NOMOVE and NOSIZE leave the geometry alone, so the call only changes the topmost flag that the
  // loop keeps for the window.
  SetWindowPos(w.GetHWND(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(CMessageLoop::Instance().Find(w.GetHWND())->topmost);
  SetWindowPos(w.GetHWND(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(CMessageLoop::Instance().Find(w.GetHWND())->topmost);
}

}  // namespace
}  // namespace ostrel::test

namespace ostrel::test {
namespace {

// Four workers post 500 messages each, with wp as the worker index and lp as the sequence number.
// Only order within each worker is checked; how the workers interleave is free.
TEST_F(UiMessageLoop, PostsFromManyThreadsAllArriveInEachThreadsOrder) {
  UiTestWindow w(kSimple);
  ASSERT_NE(w.CreateShown(), nullptr);
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  std::vector<std::vector<int>> seen(kThreads);
  w.onCustom = [&](UINT msg, WPARAM wp, LPARAM lp, BOOL& handled) -> LRESULT {
    if (msg != WM_USER + 0x4C8) return 0;
    handled = TRUE;
    seen[wp].push_back(static_cast<int>(lp));
    int total = 0;
    for (const auto& s : seen) total += static_cast<int>(s.size());
    // The quit is posted only once all 4*500 = 2000 messages have arrived, so Run returns after
    // the last one.
    if (total == kThreads * kEach) PostQuitMessage(0);
    return 0;
  };
  HWND h = w.GetHWND();
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([h, t] {
      for (int i = 0; i < kEach; ++i) PostMessage(h, WM_USER + 0x4C8, static_cast<WPARAM>(t), i);
    });
  CMessageLoop::Instance().Run();
  for (auto& t : workers) t.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kEach));
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i);
  }
}

// A window nobody sees is not painted, whatever changes in it; the moment
// it shows again, what changed meanwhile is painted, all of it at once.
TEST_F(UiMessageLoop, AnUnseenWindowIsNotPaintedAndIsCurrentOnceSeenAgain) {
  // Each case pairs a way of putting the window out of sight with the matching way to bring it
  // back.
  struct Case {
    const char* name;
    std::function<void(HWND)> putAway;
    std::function<void(HWND)> bringBack;
  };
  CMessageLoop& loop = CMessageLoop::Instance();
  const Case cases[] = {
      {"hidden", [](HWND h) { ShowWindow(h, SW_HIDE); }, [](HWND h) { ShowWindow(h, SW_SHOWNORMAL); }},
      {"minimised", [](HWND h) { ShowWindow(h, SW_MINIMIZE); }, [](HWND h) { ShowWindow(h, SW_RESTORE); }},
      {"covered whole by another window", [&](HWND h) { loop.SetObscured(h, true); },
       [&](HWND h) { loop.SetObscured(h, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiTestWindow w(kSimple);
    ASSERT_NE(w.CreateShown(), nullptr);
    HWND h = w.GetHWND();
    CPaintManagerUI* pm = w.GetPaintManager();
    // This first Pump finishes the initial paint, so it is not counted against the baseline taken
    // later.
    Pump();
    c.putAway(h);
    Pump();
    // The baseline is taken after the window is already out of sight.
    const int presents = Headless()->PresentCount();
    CControlUI* ok = pm->FindControl("ok");
    CControlUI* first = pm->FindControl("closebtn");
    for (int frame = 0; frame < 5; ++frame) {
      // Five frames of changes; the last leaves ok at 0xFF000010+4 = 0xFF000014 and closebtn at
      // 0xFF100000+4 = 0xFF100004.
      ok->SetBkColor(0xFF000010u + frame);
      first->SetBkColor(0xFF100000u + frame);
      Pump();
    }
    EXPECT_EQ(Headless()->PresentCount(), presents) << "painted while nobody saw it";
    // The changes are kept as dirty rectangles rather than dropped while the window is unseen.
    EXPECT_FALSE(pm->GetDirtyRects().empty());

    c.bringBack(h);
    Pump();
    // Exactly one present covers every change, after which the dirty list is empty and both
    // controls show their last frame's colours.
    EXPECT_EQ(Headless()->PresentCount(), presents + 1) << "one paint for everything that changed";
    EXPECT_TRUE(pm->GetDirtyRects().empty());
    EXPECT_EQ(pm->GetPixel(ok->GetPos().left + 2, ok->GetPos().top + 2), 0xFF000014u);
    EXPECT_EQ(pm->GetPixel(first->GetPos().left + 2, first->GetPos().top + 2), 0xFF100004u);
  }
}

}  // namespace
}  // namespace ostrel::test
