/*
 * Keeps one thread's timers in a plain list and makes messages from them on demand. Nothing runs
 * in the background: a deadline is only compared with the clock when TakeDue or
 * MillisecondsToNextDue is called, so the owner thread must keep asking.
 */
#include "platform/win/windows/internal/thread_timers.h"

#include <algorithm>

#include "platform/win/kernel/win_time.h"

namespace win {

namespace {

std::chrono::milliseconds PeriodOf(UINT period_ms) {
  constexpr UINT kLongest = 0x7FFFFFFF;
  return std::chrono::milliseconds(std::clamp(period_ms, USER_TIMER_MINIMUM, kLongest));
}

}  // namespace

UINT_PTR ThreadTimers::Start(HWND hwnd, UINT_PTR id, UINT period_ms, TIMERPROC callback) {
  Clock::duration period = PeriodOf(period_ms);
  // Without a window, an id counts only when it names a running timer, which is then restarted;
  // any other is replaced by a fresh one.
  if (hwnd == 0 && (id == 0 || !Find(0, id))) id = FreeThreadTimerId();
  if (Timer* timer = Find(hwnd, id)) {
    *timer = {hwnd, id, period, Clock::now() + period, callback};
  } else {
    timers_.push_back({hwnd, id, period, Clock::now() + period, callback});
  }
  // Zero would read as failure, so a window's timer 0 reports 1, though it stays filed under 0.
  if (hwnd != 0 && id == 0) return 1;
  return id;
}

bool ThreadTimers::Stop(HWND hwnd, UINT_PTR id) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& timer) { return timer.hwnd == hwnd && timer.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

void ThreadTimers::StopAllOf(HWND hwnd) {
  std::erase_if(timers_, [&](const Timer& timer) { return timer.hwnd == hwnd; });
}

TIMERPROC ThreadTimers::Callback(HWND hwnd, UINT_PTR id) const {
  const Timer* timer = Find(hwnd, id);
  return timer ? timer->callback : nullptr;
}

std::optional<MSG> ThreadTimers::TakeDue(const MessageFilter& filter, bool restart) {
  Clock::time_point now = Clock::now();
  Timer* due = nullptr;
  for (Timer& timer : timers_) {
    if (timer.due <= now && filter.Passes(timer.hwnd, WM_TIMER) && (!due || timer.due < due->due)) {
      due = &timer;
    }
  }
  if (!due) return std::nullopt;
  // Counting from now drops missed periods: a 100 ms timer due at 1000 and taken at 1350 gives one
  // message and is next due at 1450.
  if (restart) due->due = now + due->period;
  MSG msg{};
  msg.hwnd = due->hwnd;
  msg.message = WM_TIMER;
  msg.wParam = due->id;
  msg.lParam = reinterpret_cast<LPARAM>(due->callback);
  msg.time = GetTickCount();
  return msg;
}

DWORD ThreadTimers::MillisecondsToNextDue(const MessageFilter& filter) const {
  std::optional<Clock::time_point> next;
  for (const Timer& timer : timers_) {
    if (filter.Passes(timer.hwnd, WM_TIMER) && (!next || timer.due < *next)) next = timer.due;
  }
  if (!next) return INFINITE;
  Clock::duration left = *next - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  // Rounded up, so that a wait of this length finds the timer due.
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  // The cap keeps a finite wait from being read as INFINITE.
  return static_cast<DWORD>(std::min<int64_t>(ms, INFINITE - 1));
}

ThreadTimers::Timer* ThreadTimers::Find(HWND hwnd, UINT_PTR id) {
  for (Timer& timer : timers_) {
    if (timer.hwnd == hwnd && timer.id == id) return &timer;
  }
  return nullptr;
}

const ThreadTimers::Timer* ThreadTimers::Find(HWND hwnd, UINT_PTR id) const {
  return const_cast<ThreadTimers*>(this)->Find(hwnd, id);
}

UINT_PTR ThreadTimers::FreeThreadTimerId() {
  do {
    // Ids run from 1 to 0x7FFF and wrap to 1, so 0 is never given; ids still running are skipped.
    last_thread_timer_id_ = last_thread_timer_id_ >= 0x7FFF ? 1 : last_thread_timer_id_ + 1;
  } while (Find(0, last_thread_timer_id_));
  return last_thread_timer_id_;
}

}  // namespace win
