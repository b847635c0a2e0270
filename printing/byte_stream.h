// Bytes taken front to back through a buffer, from memory or from whatever a refill function
// reads (a file, a pipe), so that a reader of images never holds more than what it asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace printing {

class ByteStream {
 public:
  // Reads up to `size` bytes into `buffer`: how many, 0 at the end, -1 when reading failed.
  using Refill = std::function<std::ptrdiff_t(uint8_t* buffer, size_t size)>;

  // The bytes of `data`, which must outlive the stream.
  explicit ByteStream(std::string_view data);
  explicit ByteStream(Refill refill, size_t buffer_size = 64 * 1024);
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;

  // The next byte without taking it; -1 at the end.
  int Peek();
  // Takes the next byte; -1 at the end.
  int Get();
  // Takes up to `n` bytes into `out`, or skips them when `out` is null; fewer only at the end.
  size_t Read(uint8_t* out, size_t n);
  // Whether the refill failed (the end came early).
  bool Failed() const { return failed_; }

 private:
  bool Fill();
  // Asks the refill once; false at the end or on failure.
  std::ptrdiff_t Ask(uint8_t* buffer, size_t size);

  Refill refill_;
  // Made at the first refill and never cleared: a stream read only in large pieces, or hardly
  // at all, costs no buffer.
  size_t buffer_size_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
  const uint8_t* at_ = nullptr;
  const uint8_t* end_ = nullptr;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace printing
