/*
 * Serves reads from a buffer that is refilled from the file once it is used up; Next hands out a
 * pointer into it and falls back on Read for bytes that straddle a refill.
 */
#include "unpacker/read_ahead_file.h"

#include <algorithm>
#include <cstring>

#include "pack/orv_error_codes.h"

int32_t ReadAheadFile::Read(void* bytes, uint32_t n, uint32_t* got) {
  uint8_t* out = static_cast<uint8_t*>(bytes);
  uint32_t done = 0;
  while (done < n) {
    if (next_ == end_) {
      next_ = end_ = 0;
      // With 70000 expected and full reads: 65536, then 4464, then 4096 each.
      const uint32_t wanted = std::clamp(expected_ - std::min(taken_, expected_), kLeastRead, kBufferBytes);
      if (int32_t result = -rtl::Read(file_, buffer_.get(), wanted, &end_); result < 0) return result;
      taken_ += end_;
      if (end_ == 0) break;
    }
    uint32_t take = std::min(n - done, end_ - next_);
    std::memcpy(out + done, buffer_.get() + next_, take);
    next_ += take;
    done += take;
  }
  if (got) {
    *got = done;
    return 0;
  }
  return done == n ? 0 : ecDiskRead;
}

int32_t ReadAheadFile::Next(uint32_t n, const uint8_t** bytes, uint8_t* spill) {
  if (end_ - next_ >= n) {
    *bytes = buffer_.get() + next_;
    next_ += n;
    return 0;
  }
  *bytes = spill;
  return Read(spill, n);
}
