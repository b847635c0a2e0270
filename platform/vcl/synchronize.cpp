/*
 * Passes calls from other threads to the main thread through a locked queue and an event
 * descriptor. A caller queues its call, wakes the main thread and sleeps until the call is marked
 * done, either run by CheckSynchronize or refused by AbandonSynchronize. The outcome travels back
 * in the queued record and is raised again in the caller's thread.
 */
#include "platform/vcl/synchronize.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace {

constexpr const char* kAbandoned = "Synchronized call abandoned";

// Static initialisation runs on the thread that starts the program.
const std::thread::id main_thread_id = std::this_thread::get_id();

// Lives on the waiting caller's stack, so the queue holds plain pointers that are valid only until
// done is set.
struct PendingCall {
  const TThread* caller = nullptr;
  const TThreadMethod* method = nullptr;
  std::exception_ptr error;
  bool done = false;
  bool abandoned = false;
};

struct CallQueue {
  std::mutex mutex;
  std::condition_variable finished;
  std::deque<PendingCall*> pending;
  std::set<const TThread*> abandoned;
};

CallQueue& Calls() {
  static CallQueue* calls = new CallQueue;  // threads may still wait in it while the program ends
  return *calls;
}

// Non-blocking, so that DrainWake's loop ends once the counter is back at zero.
int CreateWakeFd() { return eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }
const int wake_fd = CreateWakeFd();

void DrainWake() {
  uint64_t count = 0;
  while (read(wake_fd, &count, sizeof count) == sizeof count) {
  }
}

// Once done is set and the lock released, the caller may return and its record vanish, so the call
// must not be touched after the block.
void Finish(CallQueue& calls, PendingCall* call, bool abandoned) {
  {
    std::lock_guard lock(calls.mutex);
    call->done = true;
    call->abandoned = abandoned;
  }
  calls.finished.notify_all();
}

}  // namespace

bool IsMainThread() { return std::this_thread::get_id() == main_thread_id; }

int MainThreadWakeFd() { return wake_fd; }

void WakeMainThread() {
  uint64_t one = 1;
  ssize_t written = write(wake_fd, &one, sizeof one);
  (void)written;  // a full counter wakes the loop as well
}

void SynchronizeCall(const TThread* caller, const TThreadMethod& method) {
  if (IsMainThread()) {
    method();
    return;
  }
  CallQueue& calls = Calls();
  PendingCall call;
  call.caller = caller;
  call.method = &method;
  {
    // Test and insertion share one lock, so AbandonSynchronize either finds the call in the queue
    // or has already marked its caller. A null caller is not refused.
    std::lock_guard lock(calls.mutex);
    if (caller && calls.abandoned.count(caller)) throw EThread(kAbandoned);
    calls.pending.push_back(&call);
  }
  WakeMainThread();
  {
    std::unique_lock lock(calls.mutex);
    calls.finished.wait(lock, [&call] { return call.done; });
  }
  if (call.abandoned) throw EThread(kAbandoned);
  if (call.error) std::rethrow_exception(call.error);
}

bool CheckSynchronize() {
  // Emptied before the queue is looked at: a call queued later makes the descriptor readable
  // again.
  DrainWake();
  CallQueue& calls = Calls();
  bool ran = false;
  for (;;) {
    PendingCall* call = nullptr;
    {
      // The lock ends before the method runs, so other threads can queue calls meanwhile.
      std::lock_guard lock(calls.mutex);
      if (calls.pending.empty()) break;
      call = calls.pending.front();
      calls.pending.pop_front();
    }
    try {
      (*call->method)();
    } catch (...) {
      call->error = std::current_exception();
    }
    Finish(calls, call, false);
    ran = true;
  }
  return ran;
}

void AbandonSynchronize(const TThread* caller) {
  CallQueue& calls = Calls();
  std::vector<PendingCall*> refused;
  {
    std::lock_guard lock(calls.mutex);
    calls.abandoned.insert(caller);
    for (PendingCall* call : calls.pending) {
      if (call->caller == caller) refused.push_back(call);
    }
    std::erase_if(calls.pending, [caller](PendingCall* call) { return call->caller == caller; });
  }
  // Finish locks the same mutex, so it has to wait until the block above has released it.
  for (PendingCall* call : refused) Finish(calls, call, true);
}

void ForgetAbandoned(const TThread* caller) {
  std::lock_guard lock(Calls().mutex);
  Calls().abandoned.erase(caller);
}
