// Locks on single bytes of a file, held by one open file description, so that they exclude
// other descriptions of the same process as well as other processes, and die with the process.
#pragma once

#include <sys/types.h>

namespace win {

enum class LockKind { kShared, kExclusive };
enum class LockWait { kNo, kYes };

// False when another description holds a conflicting lock (and kNo was given) or on error.
bool LockByte(int fd, off_t byte, LockKind kind, LockWait wait);
void UnlockByte(int fd, off_t byte);
// True when some other description holds any lock on the byte.
bool ByteIsLocked(int fd, off_t byte);

// Holds a lock on one byte for a scope, waiting for it.
class ByteLock {
 public:
  ByteLock(int fd, off_t byte, LockKind kind = LockKind::kExclusive) : fd_(fd), byte_(byte) {
    locked_ = LockByte(fd, byte, kind, LockWait::kYes);
  }
  ~ByteLock() {
    if (locked_) UnlockByte(fd_, byte_);
  }
  ByteLock(const ByteLock&) = delete;
  ByteLock& operator=(const ByteLock&) = delete;

 private:
  int fd_;
  off_t byte_;
  bool locked_;
};

}  // namespace win
