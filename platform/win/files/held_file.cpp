#include "platform/win/files/held_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace win {

namespace {

bool SameStamp(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

HeldFile::HeldFile(const std::filesystem::path& host) {
  fd_ = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ >= 0 && ::fstat(fd_, &opened_) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

HeldFile::~HeldFile() {
  if (fd_ >= 0) ::close(fd_);
}

HeldFile::HeldFile(HeldFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), opened_(other.opened_) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    opened_ = other.opened_;
  }
  return *this;
}

// One look at the path is enough: the held file's identity names no other file, so a file there
// with that identity is the held one, with its size and time stamps as they are now.
bool HeldFile::StillAt(const std::filesystem::path& host) const {
  if (fd_ < 0) return false;
  struct stat named {};
  return ::stat(host.c_str(), &named) == 0 && SameStamp(named, opened_);
}

}  // namespace win
