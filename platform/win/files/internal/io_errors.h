// The run time's input/output error numbers; every host failure maps onto one of them.
#pragma once

namespace rtl {

enum IoError : int {
  kIoOk = 0,
  kIoFileNotFound = 2,
  kIoPathNotFound = 3,
  kIoTooManyOpenFiles = 4,
  kIoAccessDenied = 5,
  kIoReadPastEnd = 100,
  kIoDiskFull = 101,
  kIoFileNotOpen = 103,
};

// What the failing call was doing: a host error while writing is a full disk.
enum class IoOperation { kOpen, kRead, kWrite, kOther };

// Maps a host errno onto the run time's number for the operation that failed.
int IoErrorFromErrno(int host_errno, IoOperation operation);

}  // namespace rtl
