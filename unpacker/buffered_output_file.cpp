/*
 * Gathers bytes in memory until a block is full, negating the rtl results so that errors come out
 * below zero. Write and WriteBuffer share count_, the bytes still waiting, which Write leaves
 * below the buffer size when it succeeds. Seek flushes them first so that they land at the old
 * position.
 */
#include "unpacker/buffered_output_file.h"

#include <cstring>

int32_t BufferedOutputFile::Create(const std::string& name) {
  count_ = 0;
  return -rtl::Create(file_, name);
}

int32_t BufferedOutputFile::Write(const void* data, uint32_t n) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  if (count_ + n < kBufferBytes) {
    std::memcpy(buffer_.get() + count_, bytes, n);
    count_ += n;
    return 0;
  }
  // With 60000 bytes waiting, 140000 more top up 5536, send 131072 direct and leave 3392.
  uint32_t top_up = kBufferBytes - count_;
  std::memcpy(buffer_.get() + count_, bytes, top_up);
  count_ = kBufferBytes;
  if (int32_t result = WriteBuffer(); result < 0) return result;
  bytes += top_up;
  n -= top_up;
  uint32_t direct = n - n % kBufferBytes;
  if (direct > 0) {
    if (int32_t result = -rtl::Write(file_, bytes, direct); result < 0) return result;
  }
  std::memcpy(buffer_.get(), bytes + direct, n - direct);
  count_ = n - direct;
  return 0;
}

int32_t BufferedOutputFile::Seek(uint32_t offset) {
  if (int32_t result = WriteBuffer(); result < 0) return result;
  return -rtl::Seek(file_, offset);
}

int32_t BufferedOutputFile::Close() {
  int32_t result = WriteBuffer();
  int32_t closed = -rtl::Close(file_);
  return result < 0 ? result : closed;
}

void BufferedOutputFile::Discard() {
  std::string name = file_.name;
  rtl::Close(file_);
  rtl::Erase(name);
}

int32_t BufferedOutputFile::WriteBuffer() {
  uint32_t count = count_;
  // Cleared before the write, so Close does not write a failed block again.
  count_ = 0;
  return count > 0 ? -rtl::Write(file_, buffer_.get(), count) : 0;
}
