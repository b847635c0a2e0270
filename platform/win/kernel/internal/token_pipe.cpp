/*
 * Stores a count as unread bytes in a non-blocking pipe or FIFO: Put writes bytes, Take reads one,
 * and Count asks the kernel how many are left. The object owns its descriptors, and -1 marks one
 * it no longer holds.
 */
#include "platform/win/kernel/internal/token_pipe.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace win {

std::optional<TokenPipe> TokenPipe::Anonymous() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) < 0) return std::nullopt;
  return TokenPipe(fds[0], fds[1]);
}

std::optional<TokenPipe> TokenPipe::Fifo(const std::string& path) {
  // Opening a FIFO for both directions never blocks on Linux.
  int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // One descriptor serves both ends, which Close has to allow for.
  return TokenPipe(fd, fd);
}

TokenPipe::TokenPipe(TokenPipe&& other) noexcept : read_fd_(other.read_fd_), write_fd_(other.write_fd_) {
  other.read_fd_ = other.write_fd_ = -1;
}

TokenPipe& TokenPipe::operator=(TokenPipe&& other) noexcept {
  if (this != &other) {
    Close();
    read_fd_ = std::exchange(other.read_fd_, -1);
    write_fd_ = std::exchange(other.write_fd_, -1);
  }
  return *this;
}

TokenPipe::~TokenPipe() { Close(); }

void TokenPipe::Close() {
  // A FIFO's shared descriptor is closed once; a second close could hit a descriptor opened
  // meanwhile by another thread.
  if (write_fd_ >= 0 && write_fd_ != read_fd_) ::close(write_fd_);
  if (read_fd_ >= 0) ::close(read_fd_);
  read_fd_ = write_fd_ = -1;
}

DWORD TokenPipe::Count() const {
  int count = 0;
  if (::ioctl(read_fd_, FIONREAD, &count) < 0) return 0;
  return static_cast<DWORD>(count);
}

// On an empty pipe the read fails at once instead of waiting, which gives false.
bool TokenPipe::Take() {
  char token;
  ssize_t got;
  do {
    got = ::read(read_fd_, &token, 1);
  } while (got < 0 && errno == EINTR);
  return got == 1;
}

bool TokenPipe::Put(DWORD n) {
  std::vector<char> tokens(n, 1);
  size_t done = 0;
  // A write may accept only part of the bytes, so the rest is offered again.
  while (done < tokens.size()) {
    ssize_t put = ::write(write_fd_, tokens.data() + done, tokens.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

void TokenPipe::Drain() {
  char tokens[512];
  while (::read(read_fd_, tokens, sizeof tokens) > 0) {
  }
}

bool TokenPipe::Reserve(DWORD capacity) {
  int size = ::fcntl(write_fd_, F_GETPIPE_SZ);
  if (size < 0) return false;
  // A pipe that is already large enough is never shrunk.
  if (static_cast<DWORD>(size) >= capacity) return true;
  return ::fcntl(write_fd_, F_SETPIPE_SZ, static_cast<int>(capacity)) >= 0;
}

}  // namespace win
