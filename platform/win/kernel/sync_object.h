// Events and semaphores: a count of tokens (token_pipe.h) with a maximum. An event is a count
// of at most 1 that a wait on a manual-reset event leaves in place. A named object is one of
// the machine: every process of the machine that names it shares it, and it goes with the last
// handle anywhere, as it would on the platform.
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/win/base/unique_fd.h"
#include "platform/win/kernel/internal/token_pipe.h"
#include "platform/win/kernel/kernel_object.h"

namespace win {

enum class SyncKind { kManualEvent, kAutoEvent, kSemaphore };

// What a named object is made with when it does not exist yet.
struct SyncSettings {
  SyncKind kind;
  DWORD initial;
  DWORD maximum;
  mode_t mode;  // host permission bits of its records
};

// The largest maximum count a semaphore can have here.
constexpr DWORD kLargestSemaphoreCount = 1 << 20;

class SyncObject : public WaitableObject {
 public:
  // An object of this process only; nullptr and the error when the host refuses.
  static std::shared_ptr<SyncObject> NewLocal(const SyncSettings& settings, DWORD* error);
  // The machine's object of that name, made from the settings when it does not exist. An
  // existing object keeps its own count and maximum; *existed tells which happened. An object of
  // the other family (event, semaphore) under the name fails with ERROR_INVALID_HANDLE.
  static std::shared_ptr<SyncObject> CreateNamed(const std::string& name, const SyncSettings& settings,
                                                 bool* existed, DWORD* error);
  // The machine's existing object; ERROR_FILE_NOT_FOUND when there is none.
  static std::shared_ptr<SyncObject> OpenNamed(const std::string& name, SyncKind family, DWORD* error);

  SyncObject(SyncKind kind, DWORD maximum, TokenPipe tokens, UniqueFd record);

  int WaitFd() const override { return tokens_.Fd(); }
  bool TryAcquire() override;
  void GiveBack() override;

  SyncKind Kind() const { return kind_; }
  // Adds n to the count: ERROR_TOO_MANY_POSTS when that passes the maximum (nothing changes).
  DWORD Release(DWORD n, DWORD* previous);
  void Set();
  void Reset();

 private:
  // Keeps changes of the count apart, between threads and, for a named object, processes.
  class Guard;

  SyncKind kind_;
  DWORD maximum_;
  std::mutex mutex_;
  UniqueFd record_;  // a named object's record, holding its presence lock; closed last
  TokenPipe tokens_;
};

}  // namespace win
