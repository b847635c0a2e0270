/*
 * Runs Execute on its own thread and records under one mutex whether it has started, finished or
 * failed. Other threads wait for the end on a condition variable. The main thread instead serves
 * or refuses synchronised calls while it waits, since the thread may itself be waiting for the
 * main thread.
 */
#include "platform/vcl/thread.h"

#include <poll.h>

TThread::TThread() = default;

TThread::~TThread() {
  bool running;
  {
    std::lock_guard lock(mutex_);
    running = started_ && !finished_;
  }
  if (running && !FreeOnTerminate) {
    Terminate();
    WaitFor();
  }
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) {
    // A thread cannot join itself.
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }
}

void TThread::Start() {
  // Run needs this lock before it may detach thread_, so it cannot get there before the assignment
  // below is complete.
  std::lock_guard lock(mutex_);
  if (started_) throw EThread("Thread already started");
  started_ = true;
  thread_ = std::thread([this] { Run(); });
}

bool TThread::Suspended() const {
  std::lock_guard lock(mutex_);
  return !started_;
}

bool TThread::Finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

std::exception_ptr TThread::FatalException() const {
  std::lock_guard lock(mutex_);
  return fatal_;
}

void TThread::Synchronize(TThread* thread, const TThreadMethod& method) { SynchronizeCall(thread, method); }

void TThread::Run() {
  std::exception_ptr fatal;
  try {
    Execute();
  } catch (...) {
    fatal = std::current_exception();
  }
  bool free_self;
  {
    std::lock_guard lock(mutex_);
    fatal_ = fatal;
    finished_ = true;
    free_self = FreeOnTerminate;
    // The destructor, run by this same thread, then finds nothing left to join.
    if (free_self) thread_.detach();
  }
  finished_changed_.notify_all();
  WakeMainThread();
  if (free_self) delete this;
}

void TThread::WaitFor(TPendingSync pending) {
  if (FreeOnTerminate) throw EThread("Cannot wait for a thread that frees itself");
  {
    std::unique_lock lock(mutex_);
    if (!started_) return;
    if (!IsMainThread()) finished_changed_.wait(lock, [this] { return finished_; });
  }
  if (IsMainThread()) WaitOnMainThread(pending);
  std::lock_guard lock(mutex_);
  // Run takes no lock after setting finished_, so joining with mutex_ held cannot block it. A
  // second WaitFor finds the thread no longer joinable.
  if (thread_.joinable()) thread_.join();
}

void TThread::WaitOnMainThread(TPendingSync pending) {
  if (pending == TPendingSync::Abandon) AbandonSynchronize(this);
  // The wake descriptor is emptied before each look, so an end or a call that comes after the
  // look leaves it readable for the poll.
  while (!Finished()) {
    if (CheckSynchronize() || Finished()) continue;
    pollfd wake{MainThreadWakeFd(), POLLIN, 0};
    poll(&wake, 1, -1);
  }
  // A later thread object at the same address would otherwise have its calls refused.
  if (pending == TPendingSync::Abandon) ForgetAbandoned(this);
}
