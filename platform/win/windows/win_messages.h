// Windows, message queues and timers, shared by every process of the machine.
//
// A window belongs to the thread that created it; only that thread runs its window procedure.
// Any process of the same machine can find a window by class and caption, read and set its
// caption, and send or post messages to it. Handles are small machine-unique numbers
// (0x100 to 0xFFFE), so they can travel in decimal through a settings file.
//
// What blocks and what yields:
// - SendMessageA to a window of the calling thread calls its procedure at once. To a window of
//   another thread or process it waits until the owner thread has run the procedure, and meanwhile
//   runs the messages sent to the caller's own windows (two threads sending to each other do not
//   hang). It returns 0 when the owner dies first.
// - Messages sent by other threads run inside the owner's PeekMessageA, GetMessageA and
//   SendMessageA; they are never returned as messages.
// - PostMessageA, PostThreadMessageA and PostQuitMessage never wait.
// - GetMessageA sleeps until a message arrives or a timer is due.
// - PeekMessageA does not wait, unless the process switched on SetPeekMessageYield.
//
// Across threads and processes only the integers of a message travel, with one exception: the
// text that lParam points to in a sent WM_WININICHANGE (a null lParam stays null; a posted one
// arrives with lParam 0). The messages whose parameters point at the sender's data (WM_CREATE,
// WM_NCCREATE, WM_SETTEXT, WM_GETTEXT) are not taken from other threads at all.
#pragma once

#include <cstdint>

#include "platform/win/base/last_error.h"
#include "platform/win/base/win_types.h"

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using HWND = intptr_t;
using HMENU = intptr_t;
using HINSTANCE = intptr_t;
using HICON = intptr_t;
using HCURSOR = intptr_t;
using HBRUSH = intptr_t;
using ATOM = WORD;
using LPCSTR = const char*;
using LPSTR = char*;
using LPVOID = void*;

using WNDPROC = LRESULT (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND hwnd, UINT message, UINT_PTR idEvent, DWORD time);

struct POINTL {
  LONG x;
  LONG y;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINTL pt;
};

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

// What WM_CREATE's lParam points to.
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_WININICHANGE = 0x001A;
constexpr UINT WM_SETTINGCHANGE = WM_WININICHANGE;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;

constexpr HWND HWND_BROADCAST = 0xFFFF;
// As a PeekMessageA/GetMessageA filter: only messages posted to the thread itself.
constexpr HWND HWND_THREAD_ONLY = -1;

constexpr DWORD WS_POPUP = 0x80000000;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_USERDATA = -21;

// The shortest timer period; shorter ones are raised to it.
constexpr UINT USER_TIMER_MINIMUM = 10;

// Registers a window class for this process; 0 when the name is taken (ERROR_CLASS_ALREADY_EXISTS)
// or the class has no name or no procedure.
ATOM RegisterClassA(const WNDCLASSA* wndClass);

// Creates a top-level window owned by the calling thread, whose caption (at most 255 bytes) and
// class are seen by the whole machine. The procedure gets WM_CREATE first (a result of -1 fails
// the creation). Parent and menu must be 0; 0 for an unknown class (ERROR_CANNOT_FIND_WND_CLASS).
HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                     LPVOID lpParam);

// Destroys a window of the calling thread (WM_DESTROY, then WM_NCDESTROY, then it is gone with
// its timers and posted messages). A window of another thread: FALSE and ERROR_ACCESS_DENIED.
BOOL DestroyWindow(HWND hwnd);

// True while the window exists and its owner thread lives.
BOOL IsWindow(HWND hwnd);

// The first window whose class and caption match (letters a to z without regard to case); a null
// class or caption matches any. 0 when none.
HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);

// Copies at most nMaxCount - 1 bytes of the caption and a terminator; returns the bytes copied.
int GetWindowTextA(HWND hwnd, LPSTR lpString, int nMaxCount);
// Sets the caption, cut to 255 bytes.
BOOL SetWindowTextA(HWND hwnd, LPCSTR lpString);

// The procedure or the user data of a window of the calling thread; SetWindowLongPtrA returns
// the old value. Other windows: 0 and ERROR_ACCESS_DENIED.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int nIndex);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int nIndex, LONG_PTR dwNewLong);

// The owner thread of a window (0 when there is none), and its process when asked for.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* lpdwProcessId);

// See the top of this file. HWND_BROADCAST sends to every top-level window of the machine in
// turn, waiting for each, and returns 0. 0 with ERROR_INVALID_WINDOW_HANDLE when the window is
// gone, also when its owner ends before it answered.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Puts a message at the end of the owner thread's queue. hwnd 0 posts to the calling thread,
// HWND_BROADCAST to every top-level window. FALSE for a window that is gone
// (ERROR_INVALID_WINDOW_HANDLE) or a queue that is full (ERROR_NOT_ENOUGH_QUOTA).
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Posts a message with hwnd 0 to a thread of the machine that has a queue; FALSE and
// ERROR_INVALID_THREAD_ID otherwise.
BOOL PostThreadMessageA(DWORD idThread, UINT message, WPARAM wParam, LPARAM lParam);
// Makes the calling thread's queue return WM_QUIT with this exit code once its posted messages
// have been taken; it stays until it is taken.
void PostQuitMessage(int nExitCode);

// Runs the messages sent to the thread, then takes the first posted message that passes the
// filter (hwnd: 0 any, HWND_THREAD_ONLY only thread messages, else that window; message range
// min..max, both 0 for all), else WM_QUIT, else a due timer. PM_NOREMOVE leaves it queued.
BOOL PeekMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Waits for a message that passes the filter and removes it; FALSE when it is WM_QUIT.
BOOL GetMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
// No keyboard here: nothing to translate, always FALSE.
BOOL TranslateMessage(const MSG* lpMsg);
// Runs the window procedure of a message of the calling thread's window and returns its result.
// A WM_TIMER whose lParam is the callback of one of the thread's timers runs that callback
// instead; an lParam that is no such callback is never called.
LRESULT DispatchMessageA(const MSG* lpMsg);
// The default handling: nothing is done and the result is 0.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Starts or restarts a timer of the calling thread, due every uElapse milliseconds (at least
// USER_TIMER_MINIMUM). With a window (of this thread) the timer is (hwnd, nIDEvent) and the
// result is nonzero; without one the result is a new thread-timer id, or nIDEvent when that
// names a thread timer already running. A due timer yields one WM_TIMER (wParam the id, lParam
// the callback) when no other message is waiting; periods missed meanwhile are not added up.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

namespace win {

enum class PumpResult { kDispatched, kQueueEmpty, kQuit };

// Takes at most one message of the calling thread's queue, as the system's polling loops do: it
// is translated and dispatched; a quit message is posted again, so that the thread's own loop
// still ends, and reported.
PumpResult PumpOneMessage();

// As on 16-bit Windows: a PeekMessageA of this process that finds nothing to take gives the
// processor away for about a millisecond (returning early when a message arrives), so loops
// counted in passes leave other programs time to run. Off unless switched on; the driver side
// switches it on.
void SetPeekMessageYield(bool on);

// For a loop that waits in another library (a GUI toolkit) instead of GetMessageA: a descriptor
// that becomes readable when another thread or process sends or posts to the calling thread,
// and the milliseconds that loop may sleep before it must call PeekMessageA again (0 when a
// message is waiting already, INFINITE when no timer runs). Such a loop takes messages with
// PeekMessageA until it returns FALSE before it waits.
//
// Other threads of the process wake the thread's loop the same way: SendMessageA to one of its
// windows runs a call on that thread and waits for it; PostMessageA / PostThreadMessageA queue a
// message without waiting.
int MessageQueueWaitFd();
DWORD MessageQueueWaitTime();

// What on Windows would arrive through the same queue but arrives elsewhere here (a GUI
// toolkit's input and paint events, calls handed over by other threads): a hook that every
// PeekMessageA runs first, so that a long job yielding with PeekMessageA serves them too and its
// window stays alive. One per process; null removes it.
void SetOutsideEventsHook(void (*hook)());

}  // namespace win
