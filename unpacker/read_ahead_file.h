// Reading a file through a 64 KB read-ahead buffer: a page's many small line records cost a
// system call per buffer instead of two per record.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/win/files/rtl_file.h"

class ReadAheadFile {
 public:
  // Reads from the file's current position on, about `expected` bytes (what a page's header
  // says its data takes): no further ahead than that while it lasts, 4 KB a read at least.
  ReadAheadFile(rtl::File& file, uint32_t expected)
      : file_(file), buffer_(new uint8_t[kBufferBytes]), expected_(expected) {}

  // Reads `n` bytes, all of them (-100 when the file ends first) or, with `got`, as many as
  // there are. 0 or the negated I/O error.
  int32_t Read(void* bytes, uint32_t n, uint32_t* got = nullptr);
  // Points `bytes` at the next `n` bytes (-100 when the file ends first): in the buffer when
  // they lie in it whole, valid up to the next call, else read into `spill`. Saves a copy of
  // what is read straight away, such as a line record. 0 or the negated I/O error.
  int32_t Next(uint32_t n, const uint8_t** bytes, uint8_t* spill);

 private:
  static constexpr uint32_t kBufferBytes = 64 * 1024;
  static constexpr uint32_t kLeastRead = 4096;

  rtl::File& file_;
  std::unique_ptr<uint8_t[]> buffer_;
  uint32_t expected_;
  uint32_t taken_ = 0;  // bytes read from the file
  uint32_t next_ = 0;
  uint32_t end_ = 0;
};
