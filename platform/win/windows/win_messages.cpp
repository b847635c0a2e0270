#include "platform/win/windows/win_messages.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/base/ascii.h"
#include "platform/win/base/last_error.h"
#include "platform/win/files/machine.h"
#include "platform/win/kernel/thread_ids.h"
#include "platform/win/kernel/win_time.h"
#include "platform/win/windows/internal/thread_queue.h"

using win::LocalWindow;
using win::MessageFilter;
using win::ThreadQueue;
using win::WindowRecord;
using win::WindowRecords;

namespace {

struct WindowClass {
  std::string name;
  WNDPROC proc;
};

// Window classes belong to the process that registers them.
class ClassTable {
 public:
  ATOM Add(const std::string& name, WNDPROC proc) {
    std::lock_guard lock(mutex_);
    if (FindLocked(name)) return 0;
    classes_.push_back({name, proc});
    // The atom is 0xC000 plus the position in the list, so the third class gets 0xC002. Classes
    // are never removed, which keeps atoms unique.
    return static_cast<ATOM>(0xC000 + classes_.size() - 1);
  }
  // Returns a copy, since a later Add on another thread may move the vector's elements.
  std::optional<WindowClass> Find(const std::string& name) {
    std::lock_guard lock(mutex_);
    const WindowClass* found = FindLocked(name);
    return found ? std::optional<WindowClass>(*found) : std::nullopt;
  }

 private:
  // The caller holds mutex_. Names match without regard to case, so Edit and EDIT are the same
  // class.
  const WindowClass* FindLocked(const std::string& name) const {
    for (const WindowClass& window_class : classes_) {
      if (win::EqualsNoCase(window_class.name, name)) return &window_class;
    }
    return nullptr;
  }
  std::mutex mutex_;
  std::vector<WindowClass> classes_;
};

ClassTable& Classes() {
  static ClassTable classes;
  return classes;
}

// Both settings apply to the whole process and are read by PeekMessageA on whatever thread calls
// it. Relaxed order is enough, because no other data is handed over through them.
std::atomic<bool> peek_yields{false};
std::atomic<void (*)()> outside_events_hook{nullptr};

// Goes to the record files directly, so asking about windows does not need a message queue for the
// calling thread.
WindowRecords MachineRecords() { return WindowRecords(win::CurrentMachine().Dir()); }

// A window of the calling thread; sets ERROR_INVALID_WINDOW_HANDLE or ERROR_ACCESS_DENIED and
// gives null for any other.
LocalWindow* OwnWindow(ThreadQueue& queue, HWND hwnd) {
  // The thread's own windows settle the question; the record files are read only to choose the
  // error.
  if (LocalWindow* window = queue.Window(hwnd)) return window;
  SetLastError(queue.Records().Find(hwnd) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

LRESULT SendToWindow(ThreadQueue& queue, const WindowRecord& target, UINT message, WPARAM wParam,
                     LPARAM lParam) {
  // A thread's own window is called directly, like a function. Through SendTo the thread would be
  // waiting for an answer that only it can give.
  if (queue.Owns(target)) return queue.CallProcedure(target.handle, message, wParam, lParam);
  return queue.SendTo(target, message, wParam, lParam);
}

BOOL PostToWindow(ThreadQueue& queue, const WindowRecord& target, UINT message, WPARAM wParam,
                  LPARAM lParam) {
  if (queue.Owns(target)) {
    if (queue.PostHere(target.handle, message, wParam, lParam)) return TRUE;
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  // The owner's thread id is the address of its queue; the handle travels along so that the owner
  // knows which window is meant.
  DWORD error = queue.PostTo(static_cast<DWORD>(target.owner.tid), target.handle, message, wParam, lParam);
  if (error == 0) return TRUE;
  SetLastError(error);
  return FALSE;
}

// A filter for a window the thread does not own matches nothing, ever.
bool ValidFilter(ThreadQueue& queue, HWND hwnd) {
  // Zero and HWND_THREAD_ONLY are filters that name no window, so there is no ownership to check.
  if (hwnd == 0 || hwnd == HWND_THREAD_ONLY || queue.Window(hwnd)) return true;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* wndClass) {
  if (!wndClass || !wndClass->lpfnWndProc || !wndClass->lpszClassName || !*wndClass->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ATOM atom = Classes().Add(wndClass->lpszClassName, wndClass->lpfnWndProc);
  if (atom == 0) SetLastError(ERROR_CLASS_ALREADY_EXISTS);
  return atom;
}

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                     LPVOID lpParam) {
  // Only top-level windows without a menu can be made; a parent or menu is refused before anything
  // is filed.
  if (hWndParent != 0 || hMenu != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::optional<WindowClass> window_class = Classes().Find(lpClassName ? lpClassName : "");
  if (!window_class) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return 0;
  }
  ThreadQueue& queue = ThreadQueue::Current();
  std::string caption = lpWindowName ? lpWindowName : "";
  // The record and the local entry must both exist before WM_CREATE runs, because the procedure
  // may already use its handle, for example to store user data. From here on other processes can
  // find the window too.
  HWND hwnd = queue.Records().Add(queue.Thread(), window_class->name, caption);
  if (hwnd == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  queue.AddWindow(hwnd, window_class->proc);
  // The fields follow the order of CREATESTRUCTA, with height before width and y before x. The two
  // strings belong to this call, so a procedure that wants them after WM_CREATE must copy them.
  CREATESTRUCTA create{lpParam,
                       hInstance,
                       hMenu,
                       hWndParent,
                       nHeight,
                       nWidth,
                       y,
                       x,
                       static_cast<LONG>(dwStyle),
                       caption.c_str(),
                       window_class->name.c_str(),
                       dwExStyle};
  // A procedure refuses its window by returning -1. The window is then taken back without
  // WM_DESTROY or WM_NCDESTROY, so the procedure must release by itself what it had set up.
  if (queue.CallProcedure(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    queue.Records().Remove(hwnd);
    queue.RemoveWindow(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  ThreadQueue& queue = ThreadQueue::Current();
  LocalWindow* window = OwnWindow(queue, hwnd);
  // The flag stops a procedure that calls DestroyWindow again from within WM_DESTROY: the inner
  // call returns FALSE and the outer one finishes the work.
  if (!window || window->destroying) return FALSE;
  window->destroying = true;
  // Both messages run while the record and the local entry still exist, so the procedure can still
  // read its user data and caption. Only then is the window forgotten, along with its timers and
  // posted messages.
  queue.CallProcedure(hwnd, WM_DESTROY, 0, 0);
  queue.CallProcedure(hwnd, WM_NCDESTROY, 0, 0);
  queue.Records().Remove(hwnd);
  queue.RemoveWindow(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return MachineRecords().Find(hwnd) ? TRUE : FALSE; }

HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  for (const WindowRecord& record : MachineRecords().All()) {
    // A null class or caption matches every window. Records come in order of handle, so the lowest
    // matching handle wins.
    if (lpClassName && !win::EqualsNoCase(record.class_name, lpClassName)) continue;
    if (lpWindowName && !win::EqualsNoCase(record.caption, lpWindowName)) continue;
    return record.handle;
  }
  return 0;
}

int GetWindowTextA(HWND hwnd, LPSTR lpString, int nMaxCount) {
  if (!lpString || nMaxCount <= 0) return 0;
  std::optional<WindowRecord> record = MachineRecords().Find(hwnd);
  if (!record) {
    lpString[0] = '\0';
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // One byte is kept for the terminator: with nMaxCount 5, a caption of 10 bytes gives 4 bytes and
  // the result 4.
  size_t n = std::min(record->caption.size(), static_cast<size_t>(nMaxCount - 1));
  std::memcpy(lpString, record->caption.data(), n);
  lpString[n] = '\0';
  return static_cast<int>(n);
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR lpString) {
  // Changes the record itself, also for a window of another thread or process; the window's
  // procedure is not called.
  if (MachineRecords().SetCaption(hwnd, lpString ? lpString : "")) return TRUE;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int nIndex) {
  LocalWindow* window = OwnWindow(ThreadQueue::Current(), hwnd);
  if (!window) return 0;
  switch (nIndex) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_USERDATA:
      // User data may itself be 0, so the result alone does not tell a stored 0 from a failure.
      return window->user_data;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int nIndex, LONG_PTR dwNewLong) {
  LocalWindow* window = OwnWindow(ThreadQueue::Current(), hwnd);
  if (!window) return 0;
  switch (nIndex) {
    case GWLP_WNDPROC:
      // A null procedure is refused like an unknown index, and the old one stays in place.
      if (dwNewLong == 0) break;
      return reinterpret_cast<LONG_PTR>(std::exchange(window->proc, reinterpret_cast<WNDPROC>(dwNewLong)));
    case GWLP_USERDATA:
      return std::exchange(window->user_data, dwNewLong);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* lpdwProcessId) {
  std::optional<WindowRecord> record = MachineRecords().Find(hwnd);
  // An unknown window gives 0 for both the process and the thread, without setting an error.
  if (lpdwProcessId) *lpdwProcessId = record ? static_cast<DWORD>(record->owner.pid) : 0;
  return record ? static_cast<DWORD>(record->owner.tid) : 0;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ThreadQueue& queue = ThreadQueue::Current();
  if (hwnd == HWND_BROADCAST) {
    // Works through a list read once at the start, so windows made by the handlers are not
    // reached. Each send finishes before the next begins, and the results are dropped.
    for (const WindowRecord& target : queue.Records().All()) {
      SendToWindow(queue, target, message, wParam, lParam);
    }
    return 0;
  }
  std::optional<WindowRecord> target = queue.Records().Find(hwnd);
  if (!target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return SendToWindow(queue, *target, message, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ThreadQueue& queue = ThreadQueue::Current();
  // Without a window the message goes to the calling thread itself, with hwnd 0.
  if (hwnd == 0) return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
  if (hwnd == HWND_BROADCAST) {
    for (const WindowRecord& target : queue.Records().All()) {
      PostToWindow(queue, target, message, wParam, lParam);
    }
    // The result is TRUE whatever the single posts gave; a full queue shows only in the last
    // error.
    return TRUE;
  }
  std::optional<WindowRecord> target = queue.Records().Find(hwnd);
  if (!target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostToWindow(queue, *target, message, wParam, lParam);
}

BOOL PostThreadMessageA(DWORD idThread, UINT message, WPARAM wParam, LPARAM lParam) {
  ThreadQueue& queue = ThreadQueue::Current();
  DWORD error = 0;
  // The thread's own queue is filled directly; only other threads are reached through a
  // connection.
  if (idThread == GetCurrentThreadId()) {
    if (!queue.PostHere(0, message, wParam, lParam)) error = ERROR_NOT_ENOUGH_QUOTA;
  } else {
    error = queue.PostTo(idThread, 0, message, wParam, lParam);
  }
  if (error == 0) return TRUE;
  SetLastError(error);
  return FALSE;
}

void PostQuitMessage(int nExitCode) { ThreadQueue::Current().PostQuit(nExitCode); }

BOOL PeekMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  // The hook runs before the queue is looked at, so a message it posts to this thread can be
  // returned by this same call.
  if (auto hook = outside_events_hook.load(std::memory_order_relaxed)) hook();
  ThreadQueue& queue = ThreadQueue::Current();
  if (!ValidFilter(queue, hWnd)) return FALSE;
  MessageFilter filter{hWnd, wMsgFilterMin, wMsgFilterMax};
  bool remove = (wRemoveMsg & PM_REMOVE) != 0;
  if (queue.Take(lpMsg, filter, remove)) return TRUE;
  if (!peek_yields.load(std::memory_order_relaxed)) return FALSE;
  // An empty peek sleeps for up to 1 ms and then looks once more, so a program that polls in a
  // loop does not keep a processor busy. An arrival ends the sleep early.
  queue.Wait(1);
  return queue.Take(lpMsg, filter, remove) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  ThreadQueue& queue = ThreadQueue::Current();
  // A bad filter gives -1, not FALSE, so that it differs from WM_QUIT; a loop that only tests for
  // nonzero takes it for a message.
  if (!ValidFilter(queue, hWnd)) return -1;
  // The loop below works out the wait time anew on each turn, since a sent message that ran
  // meanwhile may have started or stopped a timer. An arrival that does not pass the filter just
  // leads to another wait.
  MessageFilter filter{hWnd, wMsgFilterMin, wMsgFilterMax};
  while (!queue.Take(lpMsg, filter, true)) queue.Wait(queue.WaitTime(filter));
  // WM_QUIT is still stored in lpMsg, where wParam holds the exit code.
  return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  ThreadQueue& queue = ThreadQueue::Current();
  if (lpMsg->message == WM_TIMER && lpMsg->lParam != 0) {
    // Only a callback this thread gave SetTimer is called: a posted WM_TIMER can name any address.
    TIMERPROC callback = queue.Timers().Callback(lpMsg->hwnd, lpMsg->wParam);
    // A timer stopped or given another callback after its message was taken no longer matches, and
    // the message is dropped.
    if (callback && reinterpret_cast<LPARAM>(callback) == lpMsg->lParam) {
      callback(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
    }
    return 0;
  }
  // A message posted to the thread has no window and so no procedure; the program's own loop has
  // to handle it before dispatching.
  if (lpMsg->hwnd == 0) return 0;
  return queue.CallProcedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

// Zero also lets WM_CREATE succeed, since only -1 refuses a window.
LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  ThreadQueue& queue = ThreadQueue::Current();
  // Timers live in the calling thread's queue, so only its own windows can have them here;
  // OwnWindow has set the error.
  if (hWnd != 0 && !OwnWindow(queue, hWnd)) return 0;
  return queue.Timers().Start(hWnd, nIDEvent, uElapse, lpTimerFunc);
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  // Only this thread's timers are searched; one started by another thread counts as unknown.
  if (ThreadQueue::Current().Timers().Stop(hWnd, uIDEvent)) return TRUE;
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

namespace win {

PumpResult PumpOneMessage() {
  MSG message;
  if (!PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) return PumpResult::kQueueEmpty;
  if (message.message == WM_QUIT) {
    // Taking WM_QUIT used it up, so it is posted again: when pumps are nested, each outer loop
    // also gets to see it and ends.
    PostQuitMessage(static_cast<int>(message.wParam));
    return PumpResult::kQuit;
  }
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return PumpResult::kDispatched;
}

void SetPeekMessageYield(bool on) { peek_yields.store(on, std::memory_order_relaxed); }

// A null hook switches the call off. The hook runs on whichever thread peeks.
void SetOutsideEventsHook(void (*hook)()) { outside_events_hook.store(hook, std::memory_order_relaxed); }

// The descriptor belongs to the calling thread's queue and signals arrivals from other threads.
// Timers do not signal it, so whoever polls it must limit the wait to MessageQueueWaitTime.
int MessageQueueWaitFd() { return ThreadQueue::Current().WaitFd(); }

DWORD MessageQueueWaitTime() { return ThreadQueue::Current().WaitTime(MessageFilter{}); }

}  // namespace win
