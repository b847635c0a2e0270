#include "platform/win/files/host_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win/base/last_error.h"

namespace win {

namespace fs = std::filesystem;

namespace {

void LockRetrying(int fd, int operation) {
  while (::flock(fd, operation) != 0 && errno == EINTR) {
  }
}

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

}  // namespace

DWORD ReplaceHostFile(const fs::path& target, const std::string& bytes) {
  std::string temp = (target.parent_path() / (ReplacementPrefix(target) + "XXXXXX")).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return Win32ErrorFromErrno(errno);
  // Held while it is written: a fresh file without the lock is one whose writer died.
  ::flock(fd, LOCK_EX);
  struct stat old_info {};
  mode_t mode = ::stat(target.c_str(), &old_info) == 0 ? (old_info.st_mode & 07777) : 0644;
  bool written = ::fchmod(fd, mode) == 0 && WriteWholeFile(fd, bytes);
  int error = written ? 0 : errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && ::rename(temp.c_str(), target.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    ::unlink(temp.c_str());
    return error == 0 ? ERROR_DISK_FULL : Win32ErrorFromErrno(error);
  }
  return ERROR_SUCCESS;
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
  fd_ = -1;
}

FileUseLock::FileUseLock(FileUseLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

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
