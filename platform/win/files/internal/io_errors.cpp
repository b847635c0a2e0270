/*
 * Reduces host errno values to the small set of run-time error numbers; the operation matters only
 * for values that the switch does not list.
 */
#include "platform/win/files/internal/io_errors.h"

#include <cerrno>

namespace rtl {

int IoErrorFromErrno(int host_errno, IoOperation operation) {
  switch (host_errno) {
    case ENOENT:
      return kIoFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kIoPathNotFound;
    case EMFILE:
    case ENFILE:
      return kIoTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case EEXIST:
      return kIoAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kIoDiskFull;
    case EBADF:
      return kIoFileNotOpen;
    default:
      // EIO, for example, is not listed: it gives 101 for a write and 5 for a read.
      return operation == IoOperation::kWrite ? kIoDiskFull : kIoAccessDenied;
  }
}

}  // namespace rtl
