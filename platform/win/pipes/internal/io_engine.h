// How file operations run. Each operation is a step that never blocks: it either ends or
// names the descriptor to wait for. A blocking call repeats it around poll(); an overlapped
// one is handed to the process's I/O thread, which repeats it when the descriptor is ready,
// fills the OVERLAPPED record and signals its event, as the platform's kernel would.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/win/kernel/kernel_object.h"
#include "platform/win/kernel/sync_object.h"
#include "platform/win/pipes/io_api.h"

namespace win {

struct IoStep {
  bool pending = false;
  DWORD error = 0;  // when ended
  DWORD bytes = 0;
  int fd = -1;  // when pending: what to wait for
  short events = 0;

  static IoStep Done(DWORD error, DWORD bytes = 0) { return {false, error, bytes, -1, 0}; }
  static IoStep Wait(int fd, short events) { return {true, 0, 0, fd, events}; }
};

using IoAttempt = std::function<IoStep()>;

// What every file object owns besides its own descriptors.
struct IoFileParts {
  std::shared_ptr<SyncObject> own_event;
  TokenPipe closed;
  // Nothing (and the error) when the host has no descriptors left.
  static std::optional<IoFileParts> Make(DWORD* error);
};

// A file object: what ReadFile, WriteFile and GetOverlappedResult need of it.
class IoFile : public KernelObject {
 public:
  IoFile(bool overlapped, IoFileParts parts);

  // The event of a record: its hEvent, else the file's own, which operations whose record
  // names no event signal; nullptr when hEvent is no event.
  std::shared_ptr<SyncObject> EventFor(const OVERLAPPED* overlapped) const;

  virtual IoAttempt ReadAttempt(void* buffer, DWORD length) = 0;
  virtual IoAttempt WriteAttempt(const void* buffer, DWORD length) = 0;

  // Runs an operation as ReadFile and WriteFile do (see io_api.h).
  BOOL Run(const IoAttempt& attempt, OVERLAPPED* overlapped, DWORD* bytes);
  // Ends every queued operation of this file with the error.
  void Cancel(DWORD error);
  // Wakes blocking calls on the file for good: the handle is closed.
  void WakeForClose();

 private:
  IoStep RunBlocking(const IoAttempt& attempt) const;

  bool overlapped_;
  std::shared_ptr<SyncObject> own_event_;
  TokenPipe closed_;
};

// Records the end of an operation and signals its event.
void CompleteOverlapped(OVERLAPPED* overlapped, const std::shared_ptr<SyncObject>& event, const IoStep& step);

}  // namespace win
