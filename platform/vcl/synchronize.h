// Calls that other threads hand to the main thread, and the wake-up of the main thread's loop.
#pragma once

#include <functional>

#include "platform/vcl/exceptions.h"

class TThread;

using TThreadMethod = std::function<void()>;

// Thread errors: a synchronised call that the main thread abandoned, misuse of a thread.
class EThread : public Exception {
 public:
  using Exception::Exception;
};

// The thread that started the program: the one that runs forms and the message loop.
bool IsMainThread();

// Readable while the main thread has something to do: a synchronised call, a thread that ended,
// a close request. Its loop waits on it beside the platform's message queue.
int MainThreadWakeFd();
// Safe in a signal handler.
void WakeMainThread();

// Runs `method` on the main thread and waits for it; on the main thread it runs at once. An
// exception the method raises is raised again here. `caller` names the thread for
// AbandonSynchronize (may be null).
void SynchronizeCall(const TThread* caller, const TThreadMethod& method);

// On the main thread: runs the calls waiting for it, in order. True when it ran any.
bool CheckSynchronize();

// On the main thread: the waiting calls of `caller` and every later one until
// ForgetAbandoned raise EThread "Synchronized call abandoned" in their thread without running.
void AbandonSynchronize(const TThread* caller);
void ForgetAbandoned(const TThread* caller);
