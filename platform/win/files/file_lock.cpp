/*
 * Locks, unlocks and queries one byte at a time through fcntl's open file description commands,
 * with ByteRange building the request for each.
 */
#include "platform/win/files/file_lock.h"

#include <fcntl.h>

#include <cerrno>

namespace win {

namespace {

struct flock ByteRange(short type, off_t byte) {
  // Zeroed because the F_OFD commands require l_pid to be 0.
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = byte;
  range.l_len = 1;
  return range;
}

}  // namespace

bool LockByte(int fd, off_t byte, LockKind kind, LockWait wait) {
  struct flock range = ByteRange(kind == LockKind::kShared ? F_RDLCK : F_WRLCK, byte);
  int command = wait == LockWait::kYes ? F_OFD_SETLKW : F_OFD_SETLK;
  int result;
  do {
    result = ::fcntl(fd, command, &range);
  } while (result < 0 && errno == EINTR);
  return result == 0;
}

void UnlockByte(int fd, off_t byte) {
  struct flock range = ByteRange(F_UNLCK, byte);
  ::fcntl(fd, F_OFD_SETLK, &range);
}

bool ByteIsLocked(int fd, off_t byte) {
  // A write lock conflicts with shared and exclusive locks alike, so asking for one reveals
  // either; l_type comes back as F_UNLCK when nothing conflicts.
  struct flock range = ByteRange(F_WRLCK, byte);
  if (::fcntl(fd, F_OFD_GETLK, &range) < 0) return false;
  return range.l_type != F_UNLCK;
}

}  // namespace win
