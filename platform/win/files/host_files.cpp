#include "platform/win/files/host_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "platform/win/base/last_error.h"

namespace win {

namespace fs = std::filesystem;

namespace {

void LockRetrying(int fd, int operation) {
  while (::flock(fd, operation) != 0 && errno == EINTR) {
  }
}

// A write that took nothing without saying why ran out of room.
DWORD WriteError() { return errno == 0 ? ERROR_DISK_FULL : Win32ErrorFromErrno(errno); }

}  // namespace

// Written over from the start and then cut to its length: a file first cut to nothing makes
// ext4 write it out to the disk when it is closed, as if it had been replaced.
bool WriteWholeFile(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

std::optional<std::string> ReadHostFile(const fs::path& host) {
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char block[4096];
  ssize_t got;
  while ((got = ::read(fd, block, sizeof block)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    bytes.append(block, static_cast<size_t>(got));
  }
  ::close(fd);
  return bytes;
}

namespace {

// The fresh file a replacement writes first: "." + the target's name + "." + six characters.
std::string ReplacementPrefix(const fs::path& target) { return "." + target.filename().string() + "."; }

// The process's file mode mask, read without setting it: umask(2) would change it for a moment
// under the process's other threads.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

}  // namespace

HostFileReplacement::HostFileReplacement(const fs::path& target) : target_(target) {
  std::string temp = (target.parent_path() / (ReplacementPrefix(target) + "XXXXXX")).string();
  fd_ = ::mkstemp(temp.data());
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  path_ = temp;
  // Held while it is written: a fresh file without the lock is one whose writer died.
  ::flock(fd_, LOCK_EX);
  // mkstemp makes the file private.
  struct stat old_info {};
  const mode_t mode =
      ::stat(target.c_str(), &old_info) == 0 ? (old_info.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (::fchmod(fd_, mode) != 0) error_ = errno;
}

HostFileReplacement::~HostFileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty() && !committed_) ::unlink(path_.c_str());
}

bool HostFileReplacement::Commit() {
  if (error_ != 0 || fd_ < 0) return false;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 || ::rename(path_.c_str(), target_.c_str()) != 0) {
    error_ = errno;
    return false;
  }
  committed_ = true;
  return true;
}

DWORD ReplaceHostFile(const fs::path& target, const std::string& bytes) {
  HostFileReplacement file(target);
  if (file.Error() != 0) return Win32ErrorFromErrno(file.Error());
  if (!WriteWholeFile(file.Fd(), bytes)) return WriteError();
  return file.Commit() ? ERROR_SUCCESS : Win32ErrorFromErrno(file.Error());
}

namespace {

enum class KernelCopy { kDone, kFailed, kUnsupported };

// Copies all the source holds into the fresh file with copy_file_range. kUnsupported, with
// nothing written, where the kernel cannot copy between these two files (other file systems).
KernelCopy CopyInKernel(int source, int target) {
  for (bool started = false;; started = true) {
    const ssize_t copied = ::copy_file_range(source, nullptr, target, nullptr, 1 << 30, 0);
    if (copied == 0) return KernelCopy::kDone;
    if (copied > 0) continue;
    if (errno == EINTR) continue;
    const bool unsupported = errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
    if (!started && unsupported) return KernelCopy::kUnsupported;
    return KernelCopy::kFailed;
  }
}

}  // namespace

DWORD ReplaceHostFileWithCopy(const fs::path& target, const fs::path& source) {
  const int source_fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (source_fd < 0) return ERROR_ACCESS_DENIED;
  HostFileReplacement file(target);
  if (file.Error() != 0) {
    ::close(source_fd);
    return Win32ErrorFromErrno(file.Error());
  }
  errno = 0;
  const KernelCopy copy = CopyInKernel(source_fd, file.Fd());
  const int copy_errno = errno;
  std::optional<std::string> bytes;
  if (copy == KernelCopy::kUnsupported) bytes = ReadHostFile(source);
  ::close(source_fd);
  if (copy == KernelCopy::kFailed) {
    errno = copy_errno;
    return WriteError();
  }
  if (copy == KernelCopy::kUnsupported) {
    if (!bytes) return ERROR_ACCESS_DENIED;
    if (!WriteWholeFile(file.Fd(), *bytes)) return WriteError();
  }
  return file.Commit() ? ERROR_SUCCESS : Win32ErrorFromErrno(file.Error());
}

void RemoveUnfinishedReplacements(const fs::path& target) {
  const std::string prefix = ReplacementPrefix(target);
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(target.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(entry.path().c_str());
    ::close(fd);
  }
}

FolderLock::FolderLock(const fs::path& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ >= 0) LockRetrying(fd_, LOCK_EX);
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

FileUseLock::FileUseLock(const fs::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (fd_ >= 0) LockRetrying(fd_, LOCK_SH);
}

FileUseLock::~FileUseLock() { Release(); }

void FileUseLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a second Release, or the destructor after it, harmless: the descriptor number may by
  // then belong to another file.
  fd_ = -1;
}

FileUseLock::FileUseLock(FileUseLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

// Never waits: EWOULDBLOCK means another open description holds a lock. If the exclusive lock is
// obtained, closing fd gives it up again. A file that cannot be opened counts as not in use.
bool HostFileInUse(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int locked;
  while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  bool in_use = locked != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return in_use;
}

}  // namespace win
