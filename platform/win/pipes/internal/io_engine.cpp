/*
 * Drives I/O attempts to their end, either on the calling thread or on one background thread.
 * IoFile::Run makes the first attempt; if an overlapped one must wait, it is queued on IoThread,
 * whose loop polls its descriptor and repeats it until it ends. Other calls loop in RunBlocking.
 * Both ways report into the OVERLAPPED record, if there is one, through CompleteOverlapped. The
 * queue is guarded by IoThread's mutex, which is held while attempts run there, so an attempt must
 * not call back into Queue or Cancel.
 */
#include "platform/win/pipes/internal/io_engine.h"

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win/base/last_error.h"

namespace win {

namespace {

// One queued attempt with the descriptor it waits for. The file pointer is only compared, in
// Cancel; the shared event stays alive until the operation completes. The overlapped record is the
// caller's and must outlive the operation.
struct Operation {
  unsigned long long id;
  const IoFile* file;
  IoAttempt attempt;
  OVERLAPPED* overlapped;
  std::shared_ptr<SyncObject> event;
  int fd;
  short events;
};

// The process's I/O thread: it sleeps in poll() on the descriptors of every queued operation
// and on a wake-up pipe, and runs an operation's next step when its descriptor is ready. Steps
// run under the lock, so a cancel never meets a step half done.
class IoThread {
 public:
  static IoThread& Get() {
    // Never destroyed: the thread runs until the process ends.
    static IoThread* io_thread = new IoThread;
    return *io_thread;
  }

  void Queue(const IoFile* file, IoAttempt attempt, OVERLAPPED* overlapped, std::shared_ptr<SyncObject> event,
             const IoStep& waiting) {
    std::lock_guard lock(mutex_);
    operations_.push_back(
        {++last_id_, file, std::move(attempt), overlapped, std::move(event), waiting.fd, waiting.events});
    // The thread may already be asleep on a list without this operation; the token makes it return
    // and build a new one.
    wake_->Put(1);
  }

  // Takes the lock that Step holds while running attempts. An attempt may lock its file, so a
  // caller must not hold that file's lock here, or the two threads could wait for each other.
  void Cancel(const IoFile* file, DWORD error) {
    std::lock_guard lock(mutex_);
    for (auto it = operations_.begin(); it != operations_.end();) {
      if (it->file == file) {
        CompleteOverlapped(it->overlapped, it->event, IoStep::Done(error));
        it = operations_.erase(it);
      } else {
        ++it;
      }
    }
    wake_->Put(1);
  }

 private:
  IoThread() : wake_(TokenPipe::Anonymous()) {
    std::thread([this] { Run(); }).detach();
  }

  [[noreturn]] void Run() {
    std::vector<pollfd> fds;
    std::vector<unsigned long long> ids;
    for (;;) {
      // Entry 0 is the wake-up pipe. Its id 0 is a placeholder that keeps fds and ids in step;
      // operation ids start at 1.
      fds.assign(1, pollfd{wake_->Fd(), POLLIN, 0});
      ids.assign(1, 0);
      {
        std::lock_guard lock(mutex_);
        for (const Operation& operation : operations_) {
          fds.push_back({operation.fd, operation.events, 0});
          ids.push_back(operation.id);
        }
      }
      // Polls without the lock so that Queue and Cancel can get in meanwhile. On failure, such as
      // an interrupting signal, the lists are built afresh.
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;
      // Draining before the next rebuild loses no wake-up: what was queued before it is in the new
      // list, and a later token ends the next poll.
      wake_->Drain();
      std::lock_guard lock(mutex_);
      for (size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents != 0) Step(ids[i]);
      }
    }
  }

  // Runs the next step of an operation that is still queued.
  void Step(unsigned long long id) {
    for (auto it = operations_.begin(); it != operations_.end(); ++it) {
      if (it->id != id) continue;
      IoStep step = it->attempt();
      if (step.pending) {
        // The next wait can differ from the last: a transaction may go from waiting to write to
        // waiting to read.
        it->fd = step.fd;
        it->events = step.events;
      } else {
        CompleteOverlapped(it->overlapped, it->event, step);
        operations_.erase(it);
      }
      return;
    }
  }

  std::mutex mutex_;
  std::list<Operation> operations_;
  unsigned long long last_id_ = 0;
  std::optional<TokenPipe> wake_;
};

// Resets the event before the attempt runs, so a signal left from an earlier operation cannot pass
// for this one's end.
void StartRecord(OVERLAPPED* overlapped, const std::shared_ptr<SyncObject>& event) {
  if (event) event->Reset();
  overlapped->InternalHigh = 0;
  std::atomic_ref<ULONG_PTR>(overlapped->Internal).store(STATUS_PENDING, std::memory_order_release);
}

// An operation that ended at once signals its event only when it did what was asked.
bool SignalsAtOnce(DWORD error) { return error == ERROR_SUCCESS || error == ERROR_MORE_DATA; }

}  // namespace

void CompleteOverlapped(OVERLAPPED* overlapped, const std::shared_ptr<SyncObject>& event,
                        const IoStep& step) {
  // The order matters: the byte count is stored before the status is released, so whoever acquires
  // a finished status also sees the count. The event comes last, so a woken waiter finds the
  // record complete.
  overlapped->InternalHigh = step.bytes;
  std::atomic_ref<ULONG_PTR>(overlapped->Internal).store(step.error, std::memory_order_release);
  if (event) event->Set();
}

std::optional<IoFileParts> IoFileParts::Make(DWORD* error) {
  std::shared_ptr<SyncObject> own_event = SyncObject::NewLocal({SyncKind::kManualEvent, 0, 1, 0600}, error);
  std::optional<TokenPipe> closed = TokenPipe::Anonymous();
  if (!own_event || !closed) {
    *error = ERROR_TOO_MANY_OPEN_FILES;
    return std::nullopt;
  }
  return IoFileParts{std::move(own_event), std::move(*closed)};
}

IoFile::IoFile(bool overlapped, IoFileParts parts)
    : overlapped_(overlapped), own_event_(std::move(parts.own_event)), closed_(std::move(parts.closed)) {}

std::shared_ptr<SyncObject> IoFile::EventFor(const OVERLAPPED* overlapped) const {
  if (overlapped->hEvent == 0) return own_event_;
  std::shared_ptr<SyncObject> event = ObjectAs<SyncObject>(overlapped->hEvent);
  if (!event || event->Kind() == SyncKind::kSemaphore) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return event;
}

BOOL IoFile::Run(const IoAttempt& attempt, OVERLAPPED* overlapped, DWORD* bytes) {
  if (bytes) *bytes = 0;
  std::shared_ptr<SyncObject> event;
  if (overlapped) {
    event = EventFor(overlapped);
    if (!event) return FALSE;
    StartRecord(overlapped, event);
  }
  IoStep step;
  if (overlapped && overlapped_) {
    step = attempt();
    if (step.pending) {
      IoThread::Get().Queue(this, attempt, overlapped, event, step);
      SetLastError(ERROR_IO_PENDING);
      return FALSE;
    }
    // With other errors the record is still filled, but the event stays reset and the caller
    // learns of the failure from FALSE and the last error.
    CompleteOverlapped(overlapped, SignalsAtOnce(step.error) ? event : nullptr, step);
  } else {
    // Reached without a record, or with one on a file not opened as overlapped; the latter is
    // completed and signalled before the call returns, whatever the error.
    step = RunBlocking(attempt);
    if (overlapped) CompleteOverlapped(overlapped, event, step);
  }
  // Set before the error check because ERROR_MORE_DATA returns FALSE and still delivers bytes.
  if (bytes) *bytes = step.bytes;
  if (step.error != ERROR_SUCCESS) {
    SetLastError(step.error);
    return FALSE;
  }
  return TRUE;
}

void IoFile::Cancel(DWORD error) { IoThread::Get().Cancel(this, error); }

void IoFile::WakeForClose() { closed_.Put(1); }

// Tries first and sleeps only when the attempt has to wait. The closing token is polled but not
// taken, so it stays there for every other blocking call. If both descriptors are ready, closing
// wins. After an interrupted poll the attempt is repeated.
IoStep IoFile::RunBlocking(const IoAttempt& attempt) const {
  for (;;) {
    IoStep step = attempt();
    if (!step.pending) return step;
    pollfd fds[2] = {{step.fd, step.events, 0}, {closed_.Fd(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return IoStep::Done(ERROR_INVALID_HANDLE);
    if (fds[1].revents != 0) return IoStep::Done(ERROR_OPERATION_ABORTED);
  }
}

}  // namespace win
