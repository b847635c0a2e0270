// A file to print, opened the way the printing road reads its inputs: a regular file only (a FIFO
// or a device may never end, a directory is no document), read no further than the size it had
// when it was opened, so that a file growing while it is read still ends.
#pragma once

#include <memory>
#include <string>

#include "printing/byte_stream.h"

namespace printing {

class InputFile {
 public:
  // The file at `path`; nullptr and the reason ("no such file", "not a regular file" ...) when it
  // cannot be read as a document.
  static std::unique_ptr<InputFile> Open(const std::string& path, std::string* reason);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  ByteStream& Bytes() { return bytes_; }
  bool Empty() const { return size_ == 0; }

 private:
  InputFile(int fd, long long size);
  std::ptrdiff_t ReadSome(uint8_t* buffer, size_t size);

  int fd_;
  long long left_;
  long long size_;
  ByteStream bytes_;
};

}  // namespace printing
