/*
 * Tests threads together with the calls they synchronise, with the test body acting as the main
 * thread. Workers run a lambda, so each case spells out both sides of the exchange. Covered are
 * results and errors that cross threads, waiting while a call is pending, and the life of a thread
 * from suspended to freed.
 */
#include "platform/vcl/thread.h"

#include <poll.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "platform/vcl/application.h"
#include "tests/support/platform/temp_machine.h"

namespace {

using test_support::TempMachine;

class TWorker : public TThread {
 public:
  explicit TWorker(std::function<void(TWorker*)> body) : body_(std::move(body)) {}
  // Execute uses body_, which goes before the base destructor runs, so the thread has to be
  // stopped here.
  ~TWorker() override {
    Terminate();
    WaitFor();
  }
  using TThread::Synchronize;

 protected:
  void Execute() override { body_(this); }

 private:
  std::function<void(TWorker*)> body_;
};

// Waits until a thread has handed the main thread a call (or ended).
bool MainThreadWoken() {
  // Only polls and leaves the descriptor readable, so the later wait still finds the call. Ten
  // seconds without a wake counts as failure.
  pollfd wake{MainThreadWakeFd(), POLLIN, 0};
  return poll(&wake, 1, 10000) == 1;
}

// A null pointer, or an error not derived from Exception, gives "" or passes through respectively.
std::string MessageOf(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.Message;
  }
  return "";
}

TEST(Thread, SynchronizedCallsRunOnTheMainThreadAndTheirErrorsComeBack) {
  TempMachine machine;
  bool ran_on_main = false;
  int error_code = 0;
  std::string error_message;
  TWorker worker([&](TWorker* self) {
    self->Synchronize([&] { ran_on_main = IsMainThread(); });
    try {
      // The error is thrown on the main thread and must arrive in the worker with its type and
      // code intact.
      self->Synchronize([] { throw EInOutError("File not found", 2); });
    } catch (const EInOutError& e) {
      error_code = e.ErrorCode;
      error_message = e.Message;
    }
    TThread::Synchronize(nullptr, [] { Application->Terminate(); });
  });
  worker.Start();
  Application->Run();  // ends when the worker's last call has run
  worker.WaitFor();
  EXPECT_TRUE(ran_on_main);
  EXPECT_EQ(error_code, 2);
  EXPECT_EQ(error_message, "File not found");
  EXPECT_EQ(worker.FatalException(), nullptr);
}

TEST(Thread, WaitingOnTheMainThreadRunsOrAbandonsTheCallAThreadWaitsIn) {
  struct Case {
    TPendingSync pending;
    bool runs;
    const char* fatal;
  };
  const Case cases[] = {
      {TPendingSync::Run, true, ""},
      {TPendingSync::Abandon, false, "Synchronized call abandoned"},
  };
  for (const Case& c : cases) {
    // A wake left by the previous case's ending thread would make MainThreadWoken return too
    // early.
    CheckSynchronize();  // nothing left from before
    bool ran = false;
    bool later_call_refused = false;
    TWorker worker([&](TWorker* self) {
      self->Synchronize([&] { ran = true; });
      if (self->Terminated()) return;
      try {
        self->Synchronize([] {});
      } catch (const EThread&) {
        later_call_refused = true;
      }
    });
    worker.Start();
    ASSERT_TRUE(MainThreadWoken());  // the worker waits for the main thread now
    // Set while the worker is still held in its first call, so in the Run case it returns right
    // after that call.
    worker.Terminate();
    worker.WaitFor(c.pending);  // as a component's destructor does: no loop runs meanwhile
    EXPECT_TRUE(worker.Finished());
    EXPECT_EQ(ran, c.runs);
    // The second call is not reached in either case: Run leaves at the Terminated test, and
    // Abandon raises out of the first call, which ends Execute and becomes the fatal exception.
    EXPECT_FALSE(later_call_refused);
    EXPECT_EQ(MessageOf(worker.FatalException()), c.fatal);
  }
}

TEST(Thread, StartsOnceEndsWhenAskedAndCanFreeItself) {
  TWorker idle([](TWorker*) {});
  EXPECT_TRUE(idle.Suspended());
  idle.WaitFor();  // never started: nothing to wait for
  idle.Start();
  try {
    idle.Start();
    ADD_FAILURE() << "started twice";
  } catch (const EThread& e) {
    EXPECT_EQ(e.Message, "Thread already started");
  }

  TWorker looping([](TWorker* self) {
    while (!self->Terminated()) std::this_thread::yield();
  });
  looping.Start();
  looping.Terminate();
  looping.WaitFor();
  EXPECT_TRUE(looping.Finished());

  // Static because a local class cannot use the function's automatic variables.
  static std::atomic<bool> freed{false};
  struct TSelfFreeing : TThread {
    ~TSelfFreeing() override { freed = true; }
    void Execute() override {}
  };
  auto* self_freeing = new TSelfFreeing;
  self_freeing->FreeOnTerminate = true;
  // The refusal depends on FreeOnTerminate alone, so it comes even before Start.
  EXPECT_THROW(self_freeing->WaitFor(), EThread);
  self_freeing->Start();
  while (!freed) std::this_thread::yield();
}

}  // namespace
