#include "unpacker/packbits.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kMaxPacketBytes = 128;

// How many bytes from `at` on equal the byte at `at`, at most `limit`; eight at a time, since
// pages are mostly long stretches of white.
uint32_t EqualBytes(const uint8_t* at, uint32_t limit) {
  const uint64_t pattern = at[0] * 0x0101010101010101u;
  uint32_t n = 1;
  for (; n + 8 <= limit; n += 8) {
    uint64_t word;
    std::memcpy(&word, at + n, sizeof word);
    if (uint64_t differs = word ^ pattern) return n + static_cast<uint32_t>(__builtin_ctzll(differs)) / 8;
  }
  while (n < limit && at[n] == at[0]) ++n;
  return n;
}

// The first j from `from` on with j + 1 < length and row[j] equal to row[j + 1], else
// `length`; eight bytes at a time through the text of a page.
uint32_t NextEqualPair(const uint8_t* row, uint32_t from, uint32_t length) {
  uint32_t j = from;
  for (; j + 9 <= length; j += 8) {
    uint64_t here, after;
    std::memcpy(&here, row + j, sizeof here);
    std::memcpy(&after, row + j + 1, sizeof after);
    const uint64_t differs = here ^ after;  // a zero byte where a byte equals the next
    const uint64_t zero_bytes = (differs - 0x0101010101010101u) & ~differs & 0x8080808080808080u;
    if (zero_bytes) return j + static_cast<uint32_t>(__builtin_ctzll(zero_bytes)) / 8;
  }
  for (; j + 1 < length; ++j) {
    if (row[j] == row[j + 1]) return j;
  }
  return length;
}

// Copies literal bytes; they come a byte or two at a time, too few for a call to memcpy.
void CopyBytes(const uint8_t* from, uint32_t count, uint8_t* to) {
  for (; count >= 8; count -= 8, from += 8, to += 8) std::memcpy(to, from, 8);
  while (count-- > 0) *to++ = *from++;
}

}  // namespace

uint32_t PackBitsRow(const uint8_t* row, uint32_t length, uint8_t* packed) {
  uint32_t out = 0;
  uint8_t* literal = nullptr;  // header of the row's last packet while it is a literal one
  for (uint32_t i = 0; i < length;) {
    if (i + 1 < length && row[i] == row[i + 1]) {
      uint32_t run = EqualBytes(row + i, std::min(kMaxPacketBytes, length - i));
      packed[out++] = static_cast<uint8_t>(1 - static_cast<int>(run));
      packed[out++] = row[i];
      literal = nullptr;
      i += run;
      continue;
    }
    // The bytes up to the next pair of equal bytes are literals, 128 to a packet at most.
    const uint32_t end = NextEqualPair(row, i + 1, length);
    while (i < end) {
      if (!literal || *literal == kMaxPacketBytes - 1) {
        literal = packed + out;
        packed[out++] = 0xFF;  // becomes 0 with the first byte
      }
      uint32_t count = static_cast<uint8_t>(*literal + 1);  // bytes in the packet so far
      uint32_t take = std::min(end - i, kMaxPacketBytes - count);
      CopyBytes(row + i, take, packed + out);
      *literal = static_cast<uint8_t>(*literal + take);
      out += take;
      i += take;
    }
  }
  return out;
}
