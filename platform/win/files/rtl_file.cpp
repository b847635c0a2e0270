/*
 * Carries the untyped file calls out on POSIX descriptors. Create and Open share OpenHost, which
 * turns the Windows name into a host path and fills the File; calls that use an open File answer
 * kIoFileNotOpen while its descriptor is negative. Host failures come back as run-time numbers
 * translated from errno, and Win32ErrorFromIoError turns such a number into a system error code.
 * Erase, Rename and Exists work from names alone.
 */
#include "platform/win/files/rtl_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/win/base/last_error.h"
#include "platform/win/files/internal/io_errors.h"
#include "platform/win/files/win_path.h"

namespace rtl {

namespace {

int OpenHost(File& file, const std::string& win_name, int flags, bool must_exist) {
  // The old descriptor goes first, so after a failed open the File is closed, not still attached
  // to its former file.
  if (file.fd >= 0) Close(file);
  win::ResolvedPath path = win::ResolveWinPath(win_name);
  if (path.error != 0) return path.error;
  // ResolveWinPath reports no error when just the last component is missing. That lets Create make
  // the file, so Open has to refuse it here.
  if (must_exist && !path.exists) return kIoFileNotFound;
  int fd = ::open(path.host.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return IoErrorFromErrno(errno, IoOperation::kOpen);
  struct stat info {};
  // A folder can be opened read-only on the host, so the type is checked on the descriptor before
  // the File takes it over.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return kIoAccessDenied;
  }
  file.fd = fd;
  file.name = win_name;
  return kIoOk;
}

}  // namespace

File::~File() {
  if (fd >= 0) ::close(fd);
}

int Create(File& file, const std::string& win_name) {
  return OpenHost(file, win_name, O_WRONLY | O_CREAT | O_TRUNC, false);
}

int Open(File& file, const std::string& win_name, FileMode mode) {
  return OpenHost(file, win_name, mode == FileMode::kRead ? O_RDONLY : O_RDWR, true);
}

int Write(File& file, const void* bytes, uint32_t n) {
  if (file.fd < 0) return kIoFileNotOpen;
  const char* at = static_cast<const char*>(bytes);
  while (n > 0) {
    ssize_t written = ::write(file.fd, at, n);
    // An interrupted call has moved no bytes and is repeated as it was. A short write moves on: 4
    // of 10 bytes written leaves 6 for the next turn.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return IoErrorFromErrno(errno, IoOperation::kWrite);
    if (written == 0) return kIoDiskFull;
    at += written;
    n -= static_cast<uint32_t>(written);
  }
  return kIoOk;
}

int Read(File& file, void* bytes, uint32_t n, uint32_t* done) {
  if (file.fd < 0) return kIoFileNotOpen;
  char* at = static_cast<char*>(bytes);
  uint32_t total = 0;
  while (total < n) {
    ssize_t got = ::read(file.fd, at + total, n - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return IoErrorFromErrno(errno, IoOperation::kRead);
    if (got == 0) break;
    total += static_cast<uint32_t>(got);
  }
  // On a 3-byte file a request for 8 from the start stores 3 and succeeds; without `done` the same
  // read gives kIoReadPastEnd.
  if (done) {
    *done = total;
    return kIoOk;
  }
  return total == n ? kIoOk : kIoReadPastEnd;
}

int Seek(File& file, uint32_t offset) {
  if (file.fd < 0) return kIoFileNotOpen;
  if (::lseek(file.fd, offset, SEEK_SET) < 0) return IoErrorFromErrno(errno, IoOperation::kOther);
  return kIoOk;
}

int Position(const File& file, uint32_t* offset) {
  if (file.fd < 0) return kIoFileNotOpen;
  off_t at = ::lseek(file.fd, 0, SEEK_CUR);
  if (at < 0) return IoErrorFromErrno(errno, IoOperation::kOther);
  *offset = static_cast<uint32_t>(at);
  return kIoOk;
}

int Size(const File& file, uint32_t* size) {
  if (file.fd < 0) return kIoFileNotOpen;
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return IoErrorFromErrno(errno, IoOperation::kOther);
  *size = static_cast<uint32_t>(info.st_size);
  return kIoOk;
}

int Stamp(const File& file, FileStamp* stamp) {
  if (file.fd < 0) return kIoFileNotOpen;
  struct stat info {};
  // Taken from the descriptor, so it describes the open file even if its name now leads to another
  // one.
  if (::fstat(file.fd, &info) != 0) return IoErrorFromErrno(errno, IoOperation::kOther);
  *stamp = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
            static_cast<uint64_t>(info.st_size),
            int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
  return kIoOk;
}

DWORD Win32ErrorFromIoError(int io_error) {
  switch (io_error) {
    case kIoOk:
      return ERROR_SUCCESS;
    case kIoReadPastEnd:
      return ERROR_HANDLE_EOF;
    case kIoDiskFull:
      return ERROR_DISK_FULL;
    case kIoFileNotOpen:
      return ERROR_INVALID_HANDLE;
    default:  // the others share the system's numbers
      return static_cast<DWORD>(io_error);
  }
}

int Close(File& file) {
  if (file.fd < 0) return kIoFileNotOpen;
  int result = ::close(file.fd);
  // Marked closed whatever close returned, since the number may soon belong to another file and
  // must not be closed again by the destructor.
  file.fd = -1;
  return result == 0 ? kIoOk : IoErrorFromErrno(errno, IoOperation::kWrite);
}

int Erase(const std::string& win_name) {
  win::ResolvedPath path = win::ResolveWinPath(win_name);
  if (path.error != 0) return path.error;
  if (!path.exists) return kIoFileNotFound;
  struct stat info {};
  // lstat looks at the entry itself, so a link to a folder is not refused, and unlink removes just
  // the link.
  if (::lstat(path.host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return kIoAccessDenied;
  if (::unlink(path.host.c_str()) != 0) return IoErrorFromErrno(errno, IoOperation::kOther);
  return kIoOk;
}

int Rename(const std::string& old_win_name, const std::string& new_win_name) {
  win::ResolvedPath from = win::ResolveWinPath(old_win_name);
  if (from.error != 0) return from.error;
  if (!from.exists) return kIoFileNotFound;
  win::ResolvedPath to = win::ResolveWinPath(new_win_name);
  if (to.error != 0) return to.error;
  // The run time never renames over an existing file; only the same file in another case.
  if (to.exists && to.host != from.host) return kIoAccessDenied;
  if (::rename(from.host.c_str(), to.host.c_str()) != 0) {
    return IoErrorFromErrno(errno, IoOperation::kOther);
  }
  return kIoOk;
}

bool Exists(const std::string& win_name) {
  win::ResolvedPath path = win::ResolveWinPath(win_name);
  struct stat info {};
  // stat follows links, so a dangling link or a link to a folder does not count as a file.
  return path.error == 0 && path.exists && ::stat(path.host.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace rtl
