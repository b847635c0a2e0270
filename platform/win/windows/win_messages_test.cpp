// Windows, queues and timers within one process: the calling thread and threads beside it.
#include "platform/win/windows/win_messages.h"

#include <poll.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/base/last_error.h"
#include "platform/win/kernel/thread_ids.h"
#include "platform/win/windows/internal/win_messages_test_support.h"

namespace {

using namespace win_messages_test;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

using Windows = MachineTest;
using Messages = MachineTest;
using Timers = MachineTest;

// One recorded message without its window; the defaulted comparison lets whole lists of calls be
// compared at once.
struct Call {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Call&) const = default;
};

// Runs the thread's messages until `done` holds; false when it does not within ten seconds.
template <typename Done>
bool PumpUntil(Done done) {
  auto give_up = steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    // The condition is asked before the clock, so one that comes true late still counts as
    // success.
    if (steady_clock::now() > give_up) return false;
    MSG msg;
    if (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&msg);
    } else {
      // Sleeps only when nothing is queued. Messages sent by other threads are run by the
      // PeekMessageA above, even on passes where it returns FALSE.
      std::this_thread::sleep_for(milliseconds(1));
    }
  }
  return true;
}

TEST_F(Windows, SendToAWindowOfTheSameThreadCallsItsProcedureAtOnce) {
  std::vector<Call> calls;
  // Captured by reference and set only after MakeWindow returns; the handler's nested send needs
  // it only for the WM_USER sent later.
  HWND hwnd = 0;
  Handler handler = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // Recorded before the nested send, so the outer call stands ahead of the inner one in the
    // list.
    calls.push_back({message, wParam, lParam});
    // A procedure may send to its own window again.
    if (message == WM_USER && wParam == 1) return SendMessageA(hwnd, WM_USER, 2, 0) + 10;
    return static_cast<LRESULT>(wParam) + lParam;
  };
  hwnd = MakeWindow("TestWindow", "Main", &handler);
  ASSERT_NE(hwnd, 0);
  calls.clear();

  EXPECT_EQ(SendMessageA(hwnd, WM_USER + 7, 20, 22), 42);
  // The inner send has wParam 2 and lParam 0 and returns 2; the outer one adds 10, which gives 12.
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 1, 0), 12);
  EXPECT_EQ(calls, (std::vector<Call>{{WM_USER + 7, 20, 22}, {WM_USER, 1, 0}, {WM_USER, 2, 0}}));
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) << "a sent message is never queued";
}

TEST_F(Windows, FindWindowMatchesClassAndCaptionWithoutRegardToCase) {
  HWND client = MakeWindow("TPUtilWindow", "\\\\.\\pipe\\DoRizAru");
  HWND other = MakeWindow("OtherWindow", "Fax");
  ASSERT_NE(client, 0);
  ASSERT_NE(other, 0);
  // Class and caption must fit the same window: "TPUtilWindow" with "Fax" finds none although each
  // exists. The whole caption counts, so one more character is a miss. Two nulls give the window
  // made first.
  struct Case {
    const char* class_name;
    const char* caption;
    HWND expected;
  } cases[] = {
      {"TPUtilWindow", "\\\\.\\pipe\\DoRizAru", client},
      {"tputilwindow", "\\\\.\\PIPE\\dorizaru", client},
      {nullptr, "Fax", other},
      {"OtherWindow", nullptr, other},
      {nullptr, nullptr, client},
      {"TPUtilWindow", "Fax", 0},
      {"TPUtilWindow", "\\\\.\\pipe\\DoRizAru2", 0},
      {"NoSuchClass", nullptr, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindWindowA(c.class_name, c.caption), c.expected)
        << (c.class_name ? c.class_name : "null") << " / " << (c.caption ? c.caption : "null");
  }
  // A caption that changes hides the window from a search by the old one.
  ASSERT_TRUE(SetWindowTextA(client, "Report.doc"));
  EXPECT_EQ(FindWindowA("TPUtilWindow", "\\\\.\\pipe\\DoRizAru"), 0);
  EXPECT_EQ(FindWindowA("TPUtilWindow", "report.DOC"), client);
}

TEST_F(Windows, CaptionsHoldAtMost255BytesAndReadsLeaveRoomForTheTerminator) {
  HWND hwnd = MakeWindow("TestWindow", "");
  ASSERT_NE(hwnd, 0);
  // The text is cut to 255 bytes when set, then to buffer - 1 when read: 300 into 256 gives 255,
  // 255 into 255 gives 254, and a buffer of 1 holds only the terminator.
  struct Case {
    size_t set;
    int buffer;
    int expected;
  } cases[] = {{300, 256, 255}, {255, 255, 254}, {10, 256, 10}, {10, 1, 0}, {0, 256, 0}};
  for (const Case& c : cases) {
    // Bytes of a double-byte code page pass unchanged.
    std::string text;
    for (size_t i = 0; i < c.set; ++i) text += static_cast<char>(i % 2 ? 0xB4 : 'a' + i % 26);
    ASSERT_TRUE(SetWindowTextA(hwnd, text.c_str()));
    // Filled with 'x' beyond the largest buffer, so a terminator that was missing or misplaced
    // would show up in the comparison below.
    std::string read(300, 'x');
    EXPECT_EQ(GetWindowTextA(hwnd, read.data(), c.buffer), c.expected) << c.set << "/" << c.buffer;
    EXPECT_EQ(std::string(read.c_str()), text.substr(0, static_cast<size_t>(c.expected)));
  }
}

TEST_F(Windows, CreationAndDestructionReachTheProcedureAndEndTheWindow) {
  std::vector<Call> calls;
  std::string created_caption;
  Handler handler = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_CREATE) created_caption = reinterpret_cast<CREATESTRUCTA*>(lParam)->lpszName;
    // The lParam of WM_CREATE is an address that cannot be known beforehand; 0 is stored instead
    // so that the expected list can be fixed.
    calls.push_back({message, wParam, message == WM_CREATE ? 0 : lParam});
    return 0;
  };
  HWND hwnd = MakeWindow("TestWindow", "Created", &handler);
  ASSERT_NE(hwnd, 0);
  EXPECT_EQ(created_caption, "Created");
  EXPECT_TRUE(IsWindow(hwnd));
  DWORD process = 0;
  EXPECT_EQ(GetWindowThreadProcessId(hwnd, &process), GetCurrentThreadId());
  EXPECT_EQ(process, GetCurrentProcessId());

  ASSERT_TRUE(DestroyWindow(hwnd));
  EXPECT_EQ(calls, (std::vector<Call>{{WM_CREATE, 0, 0}, {WM_DESTROY, 0, 0}, {WM_NCDESTROY, 0, 0}}));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(FindWindowA("TestWindow", "Created"), 0);
  // Starts non-empty, so the empty string below shows that a failed read still writes a
  // terminator.
  char caption[16] = "x";
  EXPECT_EQ(GetWindowTextA(hwnd, caption, sizeof caption), 0);
  EXPECT_STREQ(caption, "");
  EXPECT_FALSE(SetWindowTextA(hwnd, "Again"));
  // The handler answers 0 as well, so only the error code tells the failed send from an answered
  // one; it is cleared first to leave no earlier error behind.
  SetLastError(0);
  EXPECT_EQ(SendMessageA(hwnd, WM_USER, 0, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(DestroyWindow(hwnd));
}

TEST_F(Windows, ClassesAndCreationFailures) {
  EXPECT_EQ(CreateWindowExA(0, "NeverRegistered", "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);

  // The class must exist before the second registration, which spells it in lower case: class
  // names collide without regard to case.
  EnsureClass("TestWindow");
  WNDCLASSA again{};
  again.lpfnWndProc = DefWindowProcA;
  again.lpszClassName = "testwindow";
  EXPECT_EQ(RegisterClassA(&again), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  // A procedure that answers WM_CREATE with -1 refuses the window.
  Handler refuse = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    return message == WM_CREATE ? -1 : 0;
  };
  EXPECT_EQ(MakeWindow("TestWindow", "Refused", &refuse), 0);
  EXPECT_EQ(FindWindowA(nullptr, "Refused"), 0);
}

TEST_F(Windows, OnlyTheOwnerThreadDestroysOrTimesAWindow) {
  HWND hwnd = MakeWindow("TestWindow", "Mine");
  ASSERT_NE(hwnd, 0);
  // Each of the three starts at a value that the checks below reject, so a variable the thread
  // left untouched fails the test.
  BOOL destroyed = TRUE;
  UINT_PTR timer = 1;
  DWORD error = 0;
  std::thread([&] {
    destroyed = DestroyWindow(hwnd);
    error = GetLastError();
    timer = SetTimer(hwnd, 1, 10, nullptr);
  }).join();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(error, ERROR_ACCESS_DENIED);
  EXPECT_EQ(timer, 0u);
  EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(Messages, PostedMessagesComeInOrderThroughFiltersAndTheQuitComesLast) {
  HWND hwnd = MakeWindow("TestWindow", "Queue");
  ASSERT_NE(hwnd, 0);
  ASSERT_TRUE(PostMessageA(hwnd, WM_USER + 1, 11, 12));
  ASSERT_TRUE(PostMessageA(hwnd, WM_USER + 2, 21, 22));
  // The quit does not hold a place in the queue: the two messages posted after it are still
  // returned before it.
  PostQuitMessage(9);
  ASSERT_TRUE(PostMessageA(hwnd, WM_USER + 3, 31, 32));
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER + 4, 41, 42));

  MSG msg;
  for (int look = 0; look < 2; ++look) {
    ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1u) << "PM_NOREMOVE leaves the message where it is";
  }
  ASSERT_TRUE(PeekMessageA(&msg, HWND_THREAD_ONLY, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 4u);
  EXPECT_EQ(msg.hwnd, 0);
  // Equal bounds select a single message number; the two earlier messages stay queued in their
  // order.
  ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 3u);

  std::vector<Call> taken;
  // When the loop ends, msg holds the WM_QUIT itself, which is how its exit code 9 can be read
  // afterwards.
  while (GetMessageA(&msg, 0, 0, 0)) {
    EXPECT_EQ(msg.hwnd, hwnd);
    taken.push_back({msg.message, msg.wParam, msg.lParam});
  }
  EXPECT_EQ(taken, (std::vector<Call>{{WM_USER + 1, 11, 12}, {WM_USER + 2, 21, 22}}));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 9u);
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) << "a quit is taken once";
}

// A global because a window procedure is a plain function pointer that captures nothing; the
// counts expected below start from its initial 0.
int pumped = 0;
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) ++pumped;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(Messages, ThePumpDispatchesOneMessageAtATime) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = CountingProc;
  window_class.lpszClassName = "PumpTest";
  RegisterClassA(&window_class);
  HWND window = CreateWindowExA(0, "PumpTest", "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(window, 0);
  PostMessageA(window, WM_USER, 0, 0);
  PostMessageA(window, WM_USER, 0, 0);
  EXPECT_EQ(win::PumpOneMessage(), win::PumpResult::kDispatched);
  EXPECT_EQ(pumped, 1);
  EXPECT_EQ(win::PumpOneMessage(), win::PumpResult::kDispatched);
  EXPECT_EQ(pumped, 2);
  EXPECT_EQ(win::PumpOneMessage(), win::PumpResult::kQueueEmpty);
  DestroyWindow(window);
}

TEST_F(Messages, AQuitPutBackByAPollingLoopReachesTheMainLoop) {
  PostQuitMessage(4);
  // Each pass takes the quit and posts it again, so all three report it and the code 4 is still
  // there for GetMessageA.
  for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(win::PumpOneMessage(), win::PumpResult::kQuit);
  MSG msg;
  EXPECT_FALSE(GetMessageA(&msg, 0, 0, 0));
  EXPECT_EQ(msg.wParam, 4u);
}

TEST_F(Messages, AnotherThreadSendsOnTheOwnerThreadAndPostsToIt) {
  DWORD main_thread = GetCurrentThreadId();
  DWORD ran_on = 0;
  Handler handler = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message != WM_USER + 5) return 0;
    ran_on = GetCurrentThreadId();
    return static_cast<LRESULT>(wParam) + lParam;
  };
  HWND hwnd = MakeWindow("TestWindow", "Owner", &handler);
  ASSERT_NE(hwnd, 0);
  LRESULT result = 0;
  std::thread worker([&] {
    // The send has to be answered before the post is made, so WM_USER + 6 can end the main loop
    // only once the result is known.
    result = SendMessageA(hwnd, WM_USER + 5, 20, 22);
    PostThreadMessageA(main_thread, WM_USER + 6, 1, 2);
  });
  MSG msg;
  while (GetMessageA(&msg, 0, 0, 0) && msg.message != WM_USER + 6) DispatchMessageA(&msg);
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(ran_on, main_thread);
  EXPECT_EQ(msg.message, WM_USER + 6u);
  EXPECT_EQ(msg.hwnd, 0);
  EXPECT_EQ(msg.wParam, 1u);
}

TEST_F(Messages, TheWaitDescriptorWakesALoopOfAnotherLibrary) {
  DWORD main_thread = GetCurrentThreadId();
  // Must be asked for on the thread that will wait, since the descriptor reports what arrives for
  // the calling thread.
  int fd = win::MessageQueueWaitFd();
  EXPECT_EQ(win::MessageQueueWaitTime(), INFINITE);
  std::thread worker([&] {
    std::this_thread::sleep_for(milliseconds(20));
    PostThreadMessageA(main_thread, WM_USER + 8, 0, 0);
  });
  pollfd readable{fd, POLLIN, 0};
  EXPECT_EQ(poll(&readable, 1, 10000), 1);
  worker.join();
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 8u);
  EXPECT_EQ(win::MessageQueueWaitTime(), 0u) << "a message is waiting";
  // The peek has emptied the descriptor although the message is still queued. A loop that went by
  // the descriptor alone would sleep over it; the wait time of 0 tells it not to.
  EXPECT_EQ(poll(&readable, 1, 0), 0) << "nothing more to read";
}

TEST_F(Messages, PostsToAThreadWithoutQueueFail) {
  SetLastError(0);
  // Process 1's thread never runs a queue of this machine.
  EXPECT_FALSE(PostThreadMessageA(1, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST_F(Messages, APeekOfTheDriverSideYieldsWhenTheQueueIsEmpty) {
  win::SetPeekMessageYield(true);
  MSG msg;
  auto start = steady_clock::now();
  // Each of these peeks finds nothing and gives the processor away for about a millisecond, which
  // adds up to the 100 ms checked below.
  for (int pass = 0; pass < 100; ++pass) EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_GE(steady_clock::now() - start, milliseconds(100));
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0));
  EXPECT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  win::SetPeekMessageYield(false);
}

TEST_F(Messages, AMachineInADeepFolderStillCarriesMessages) {
  fs::path deep = NewMachine(std::string(90, 'd') + "/" + std::string(40, 'e'));
  // The two folder names alone come to 90 + 1 + 40 = 131 characters, so the path is longer than
  // 108 wherever the test folder lies.
  ASSERT_GT((deep / "messages/queues/4194304").string().size(), 108u);
  UseMachine(deep);
  Handler handler = [](HWND, UINT, WPARAM wParam, LPARAM) -> LRESULT { return wParam * 2; };
  HWND hwnd = MakeWindow("TestWindow", "Deep", &handler);
  ASSERT_NE(hwnd, 0);
  LRESULT result = 0;
  std::atomic<bool> done = false;
  std::thread worker([&] {
    result = SendMessageA(hwnd, WM_USER, 21, 0);
    done = true;
  });
  // The worker's send is answered from within this pumping; a join without it would wait for a
  // thread that is itself waiting for this one.
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(result, 42);
}

TEST_F(Messages, AForkedChildSendsToItsParentWithAQueueOfItsOwn) {
  std::vector<DWORD> ran_in;
  Handler handler = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> LRESULT {
    if (message != WM_USER) return 0;
    ran_in.push_back(GetCurrentProcessId());
    return static_cast<LRESULT>(wParam) * 2;
  };
  HWND hwnd = MakeWindow("TestWindow", "Parent", &handler);
  ASSERT_NE(hwnd, 0);
  // From here the child has its own copy of ran_in, so a procedure run in the child would leave no
  // entry in the parent's list.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit code, 0 when both checks hold, and leaves with _exit so
  // that it runs neither the rest of the test nor the exit handlers copied from the parent.
  if (child == 0) _exit(SendMessageA(hwnd, WM_USER, 21, 0) == 42 && IsWindow(hwnd) ? 0 : 1);
  int status = -1;
  // WNOHANG keeps the pump going between looks; a blocking wait would leave the child's send
  // unanswered and both processes stuck.
  EXPECT_TRUE(PumpUntil([&] { return waitpid(child, &status, WNOHANG) == child; }));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ran_in, std::vector<DWORD>{GetCurrentProcessId()}) << "the owner ran the procedure";
  EXPECT_TRUE(IsWindow(hwnd));
}

int timer_ticks = 0;
// Starts at -1 because 0 is the value expected from a thread timer.
HWND tick_hwnd = -1;
UINT tick_message = 0;
UINT_PTR tick_id = 0;
void CountTick(HWND hwnd, UINT message, UINT_PTR id, DWORD) {
  ++timer_ticks;
  tick_hwnd = hwnd;
  tick_message = message;
  tick_id = id;
}

bool trap_called = false;
void Trap(HWND, UINT, UINT_PTR, DWORD) { trap_called = true; }

TEST_F(Timers, AThreadTimerCallbackRunsFromTheDispatchOfItsMessage) {
  timer_ticks = 0;
  // Id 0 without a window asks for a new timer, so the id to use later must be taken from the
  // result.
  UINT_PTR id = SetTimer(0, 0, 10, CountTick);
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(PumpUntil([] { return timer_ticks >= 3; }));
  EXPECT_EQ(tick_hwnd, 0);
  EXPECT_EQ(tick_message, WM_TIMER);
  EXPECT_EQ(tick_id, id);
  EXPECT_EQ(SetTimer(0, id, 10, CountTick), id) << "a running thread timer is restarted";

  EXPECT_TRUE(KillTimer(0, id));
  EXPECT_FALSE(KillTimer(0, id));
  // Three periods of 10 ms, so a timer that was still running would be due by the peek.
  std::this_thread::sleep_for(milliseconds(30));
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
}

TEST_F(Timers, AWindowTimerWaitsBehindPostedMessagesAndDoesNotPileUp) {
  std::vector<Call> calls;
  Handler handler = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    calls.push_back({message, wParam, lParam});
    return 0;
  };
  HWND hwnd = MakeWindow("TestWindow", "Timed", &handler);
  ASSERT_NE(hwnd, 0);
  ASSERT_NE(SetTimer(hwnd, 7, 100, nullptr), 0u);
  ASSERT_TRUE(PostMessageA(hwnd, WM_USER, 0, 0));
  // The timer falls due at 100, 200 and 300 ms; waking at 350 leaves about 50 ms for the peeks
  // below before the fourth period.
  std::this_thread::sleep_for(milliseconds(350));

  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(msg.lParam, 0);
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE)) << "three periods gave one message";

  calls.clear();
  // Waits for the next period; as the timer has no callback, the dispatch then goes to the window
  // procedure with id 7 and lParam 0.
  ASSERT_TRUE(GetMessageA(&msg, hwnd, WM_TIMER, WM_TIMER));
  DispatchMessageA(&msg);
  EXPECT_EQ(calls, (std::vector<Call>{{WM_TIMER, 7, 0}}));

  ASSERT_TRUE(DestroyWindow(hwnd));
  EXPECT_FALSE(KillTimer(hwnd, 7)) << "the window's timers end with it";
}

TEST_F(Timers, APostedTimerMessageNamingAnyOtherCallbackCallsNothing) {
  trap_called = false;
  // With a period of 100 seconds it does not fall due during the test, so the WM_TIMER messages
  // taken below are the two posted ones.
  UINT_PTR id = SetTimer(0, 0, 100000, CountTick);
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_TIMER, 5, reinterpret_cast<LPARAM>(Trap)));
  // Here the id is that of a running timer, but its callback is CountTick, so the address of Trap
  // does not match.
  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_TIMER, id, reinterpret_cast<LPARAM>(Trap)));
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_FALSE(trap_called);
  KillTimer(0, id);
}

}  // namespace
