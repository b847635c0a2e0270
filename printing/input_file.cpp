#include "printing/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace printing {

namespace {

std::string OpenFailure(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "no such file";
    case EACCES:
      return "not allowed to read it";
    default:
      return std::strerror(error);
  }
}

// A page of a file: what a header is parsed from. The bulk of an image goes past it straight to
// the image's memory, and a larger buffer would only cost fresh pages to fill.
constexpr size_t kBufferBytes = 4096;

std::string NotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory, not a file";
  if (S_ISFIFO(mode)) return "a pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  return "not a regular file";
}

}  // namespace

std::unique_ptr<InputFile> InputFile::Open(const std::string& path, std::string* reason) {
  // Without blocking: opening a FIFO would wait for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *reason = OpenFailure(errno);
    return nullptr;
  }
  struct stat about {};
  // The type is taken from the open descriptor, not from the path, so the file checked is the one
  // that is read.
  if (fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
    *reason = NotAFile(about.st_mode);
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<InputFile>(new InputFile(fd, about.st_size));
}

InputFile::InputFile(int fd, long long size)
    : fd_(fd),
      left_(size),
      size_(size),
      bytes_([this](uint8_t* buffer, size_t n) { return ReadSome(buffer, n); }, kBufferBytes) {}

InputFile::~InputFile() { close(fd_); }

std::ptrdiff_t InputFile::ReadSome(uint8_t* buffer, size_t size) {
  size_t asked = static_cast<size_t>(std::min<long long>(left_, static_cast<long long>(size)));
  // Once left_ is 0 this reports the end, even if the file has grown since.
  if (asked == 0) return 0;
  ssize_t got;
  do {
    got = read(fd_, buffer, asked);
  } while (got < 0 && errno == EINTR);
  if (got > 0) left_ -= got;
  return got;
}

}  // namespace printing
