// The timers of one thread. A due timer turns into one WM_TIMER message when the thread looks
// for a message and nothing else is waiting; it does not pile up while nobody looks.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "platform/win/windows/internal/message_filter.h"
#include "platform/win/windows/win_messages.h"

namespace win {

class ThreadTimers {
 public:
  using Clock = std::chrono::steady_clock;

  // SetTimer's rules (win_messages.h); the caller has checked the window.
  UINT_PTR Start(HWND hwnd, UINT_PTR id, UINT period_ms, TIMERPROC callback);
  bool Stop(HWND hwnd, UINT_PTR id);
  void StopAllOf(HWND hwnd);
  // The callback of a running timer, or null.
  TIMERPROC Callback(HWND hwnd, UINT_PTR id) const;

  // The WM_TIMER of the timer due longest that passes the filter; with `restart` it is next
  // due one period from now.
  std::optional<MSG> TakeDue(const MessageFilter& filter, bool restart);
  // Milliseconds until a timer that passes the filter is due (0 when one is), INFINITE when none.
  DWORD MillisecondsToNextDue(const MessageFilter& filter) const;

 private:
  struct Timer {
    HWND hwnd;
    UINT_PTR id;
    Clock::duration period;
    Clock::time_point due;
    TIMERPROC callback;
  };
  Timer* Find(HWND hwnd, UINT_PTR id);
  const Timer* Find(HWND hwnd, UINT_PTR id) const;
  UINT_PTR FreeThreadTimerId();

  std::vector<Timer> timers_;
  UINT_PTR last_thread_timer_id_ = 0;
};

}  // namespace win
