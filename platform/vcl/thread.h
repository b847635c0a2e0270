// Threads of the component library: a derived class overrides Execute, hands work for the main
// thread to Synchronize, and watches Terminated.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/vcl/object.h"
#include "platform/vcl/synchronize.h"

enum class TPendingSync {
  Run,      // run the calls that threads synchronise meanwhile (their callers wait for them)
  Abandon,  // refuse this thread's calls: they raise EThread in it without running
};

class TThread : public TObject {
 public:
  // Made suspended: Execute is a virtual of the derived class, which must exist before the
  // thread may run it. Start it once constructed.
  TThread();
  // Asks a running thread to end and waits for it. A derived class that Execute depends on
  // stops the thread in its own destructor, before its parts go.
  ~TThread() override;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Runs Execute on a new thread; EThread "Thread already started" the second time.
  void Start();
  void Resume() { Start(); }

  // Sets Terminated; Execute decides when to look at it.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  bool Suspended() const;
  // Execute has returned.
  bool Finished() const;

  // The thread deletes itself once Execute has returned; nobody may wait for it then.
  std::atomic<bool> FreeOnTerminate{false};

  // Waits until Execute has returned; at once for a thread never started. On the main thread it
  // meanwhile runs or abandons synchronised calls, so it never deadlocks with the thread that
  // waits for it: a component's destructor abandons, since its handlers are going away.
  void WaitFor(TPendingSync pending = TPendingSync::Run);

  // The exception that ended Execute, or null.
  std::exception_ptr FatalException() const;

  // Runs the method on the main thread and waits for it (see SynchronizeCall).
  static void Synchronize(TThread* thread, const TThreadMethod& method);

 protected:
  virtual void Execute() = 0;
  void Synchronize(const TThreadMethod& method) { Synchronize(this, method); }

 private:
  void Run();
  void WaitOnMainThread(TPendingSync pending);

  mutable std::mutex mutex_;
  std::condition_variable finished_changed_;
  std::thread thread_;
  bool started_ = false;
  bool finished_ = false;
  std::atomic<bool> terminated_{false};
  std::exception_ptr fatal_;
};
