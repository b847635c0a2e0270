// A file written through a 64 KB buffer: small writes gather in the buffer, whole multiples of
// its size go straight to the file, so a page file takes a write or two. Every call returns 0
// or a negated I/O error number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win/files/rtl_file.h"

class BufferedOutputFile {
 public:
  // Creates the file for writing, replacing any file of that name.
  int32_t Create(const std::string& name);
  int32_t Write(const void* bytes, uint32_t n);
  // Lets `fill` put at most `most` bytes (no more than the buffer holds) straight into the
  // buffer and returns how many it put there: bytes made on the way out are not copied again.
  template <typename Fill>
  int32_t WriteMade(uint32_t most, Fill fill) {
    if (count_ + most > kBufferBytes) {
      if (int32_t result = WriteBuffer(); result < 0) return result;
    }
    count_ += fill(buffer_.get() + count_);
    return 0;
  }
  // Writes the buffer first.
  int32_t Seek(uint32_t offset);
  // Writes the buffer and closes the file.
  int32_t Close();
  // Closes the file and deletes it: what a failed write leaves is of no use.
  void Discard();

 private:
  static constexpr uint32_t kBufferBytes = 64 * 1024;

  int32_t WriteBuffer();

  rtl::File file_;
  uint32_t count_ = 0;
  std::unique_ptr<uint8_t[]> buffer_{new uint8_t[kBufferBytes]};
};
