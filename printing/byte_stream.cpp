#include "printing/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace printing {

ByteStream::ByteStream(std::string_view data)
    : at_(reinterpret_cast<const uint8_t*>(data.data())), end_(at_ + data.size()), ended_(true) {}

ByteStream::ByteStream(Refill refill, size_t buffer_size)
    : refill_(std::move(refill)), buffer_size_(buffer_size) {}

int ByteStream::Peek() { return at_ < end_ || Fill() ? *at_ : -1; }

int ByteStream::Get() { return at_ < end_ || Fill() ? *at_++ : -1; }

size_t ByteStream::Read(uint8_t* out, size_t n) {
  size_t done = 0;
  while (done < n) {
    if (at_ == end_ && n - done >= buffer_size_ && !ended_ && out) {
      // Large reads go straight to their destination.
      std::ptrdiff_t got = Ask(out + done, n - done);
      if (got <= 0) break;
      done += static_cast<size_t>(got);
      continue;
    }
    if (at_ == end_ && !Fill()) break;
    size_t take = std::min(n - done, static_cast<size_t>(end_ - at_));
    if (out) std::memcpy(out + done, at_, take);
    at_ += take;
    done += take;
  }
  return done;
}

bool ByteStream::Fill() {
  if (ended_) return false;
  if (!buffer_) buffer_.reset(new uint8_t[buffer_size_]);
  std::ptrdiff_t got = Ask(buffer_.get(), buffer_size_);
  if (got <= 0) return false;
  at_ = buffer_.get();
  end_ = at_ + got;
  return true;
}

std::ptrdiff_t ByteStream::Ask(uint8_t* buffer, size_t size) {
  std::ptrdiff_t got = refill_(buffer, size);
  if (got <= 0) {
    ended_ = true;
    failed_ = got < 0;
  }
  return got;
}

}  // namespace printing
