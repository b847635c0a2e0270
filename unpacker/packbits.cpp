#include "unpacker/packbits.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t kMaxPacketBytes = 128;
constexpr uint32_t kWordBits = 64;
constexpr uint32_t kMaxWords = kMaxPackBitsRowBytes / kWordBits;
// Literals of up to this many bytes and repeats are written with one move of this many bytes.
constexpr uint32_t kShortLiteralBytes = kPackBitsSlack;

// One bit more than the longest row: a packet starts at the row's end.
using Mask = uint64_t[kMaxWords + 1];

// Bit j: byte j equals byte j + 1 (the last byte has no next one: 0).
void MakeEqualPairs(const uint8_t* row, uint32_t length, Mask equal) {
  const uint32_t words = (length + kWordBits - 1) / kWordBits;
  std::fill_n(equal, words, 0);
  uint32_t j = 0;
#ifdef __SSE2__
  for (; j + 16 < length; j += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j + 1));
    const auto bits = static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, after)));
    equal[j / kWordBits] |= uint64_t{bits} << (j % kWordBits);
  }
#endif
  for (; j + 1 < length; ++j) equal[j / kWordBits] |= uint64_t{row[j] == row[j + 1]} << (j % kWordBits);
}

// Whether every byte equals the next one.
bool AllEqual(const Mask equal, uint32_t length) {
  const uint32_t pairs = length - 1;
  for (uint32_t w = 0; w < pairs / kWordBits; ++w) {
    if (equal[w] != ~uint64_t{0}) return false;
  }
  const uint64_t rest = (uint64_t{1} << (pairs % kWordBits)) - 1;
  return (equal[pairs / kWordBits] & rest) == rest;
}

// Bit j: a packet starts at byte j, before the 128-byte limit is applied. A repeat packet
// starts where a stretch of equal pairs starts and takes the byte after the stretch too; a
// literal packet starts after that byte, or at 0, and ends where the next stretch starts.
void MakePacketStarts(const Mask equal, uint32_t length, Mask starts) {
  const uint32_t words = length / kWordBits + 1;
  uint64_t equal_before = 0;        // bit 0: the pair before the word's first byte is equal
  uint64_t stretch_end_before = 1;  // bit 0: the byte before ends a stretch, or the row starts
  for (uint32_t w = 0; w < words; ++w) {
    const uint64_t word = w * kWordBits < length ? equal[w] : 0;
    const uint64_t previous = (word << 1) | equal_before;
    const uint64_t stretch_ends = ~word & previous;  // the last byte of a repeat
    starts[w] = (word & ~previous) | (stretch_ends << 1) | stretch_end_before;
    equal_before = word >> 63;
    stretch_end_before = stretch_ends >> 63;
  }
  // No packet starts beyond the row; the row's end is where the last one ends.
  starts[words - 1] &= ~uint64_t{0} >> (kWordBits - 1 - length % kWordBits);
  starts[words - 1] |= uint64_t{1} << (length % kWordBits);
}

uint8_t* PutRepeat(uint8_t byte, uint32_t count, uint8_t* out) {
  *out++ = static_cast<uint8_t>(1 - static_cast<int>(count));
  *out++ = byte;
  return out;
}

uint8_t* PutLiterals(const uint8_t* bytes, uint32_t count, uint8_t* out) {
  while (count > 0) {
    const uint32_t take = std::min(count, kMaxPacketBytes);
    *out++ = static_cast<uint8_t>(take - 1);
    std::memcpy(out, bytes, take);
    out += take;
    bytes += take;
    count -= take;
  }
  return out;
}

// A packet of bytes p to q beyond what one move writes: long literals, repeats beyond 128
// bytes, and what a repeat of 128 n + 1 bytes leaves: its last byte, which the literal packet
// after it takes.
[[gnu::noinline]] uint8_t* PutLongPacket(const uint8_t* row, uint32_t p, uint32_t q, bool repeat,
                                         bool& leftover, uint8_t* out) {
  if (leftover) {
    leftover = false;
    if (!repeat) return PutLiterals(row + p - 1, q - p + 1, out);
    out = PutLiterals(row + p - 1, 1, out);
  }
  if (!repeat) return PutLiterals(row + p, q - p, out);
  for (uint32_t left = q - p; left > 1; left -= std::min(left, kMaxPacketBytes)) {
    out = PutRepeat(row[p], std::min(left, kMaxPacketBytes), out);
  }
  leftover = (q - p) % kMaxPacketBytes == 1;
  return out;
}

}  // namespace

uint32_t PackBitsRow(const uint8_t* row, uint32_t length, uint8_t* packed) {
  if (length == 0) return 0;
  Mask equal;
  Mask starts;
  MakeEqualPairs(row, length, equal);
  uint8_t* out = packed;
  bool leftover = false;
  if (AllEqual(equal, length)) {
    // Most rows of a page are white: repeats alone.
    out = PutLongPacket(row, 0, length, length > 1, leftover, out);
    if (leftover) out = PutLiterals(row + length - 1, 1, out);
    return static_cast<uint32_t>(out - packed);
  }
  MakePacketStarts(equal, length, starts);
  // The row's last bytes, with room to read a whole move's worth from any of them.
  uint8_t tail[2 * kShortLiteralBytes] = {};
  const uint32_t tail_start = length - std::min(length, kShortLiteralBytes);
  std::memcpy(tail, row + tail_start, length - tail_start);
  uint32_t p = 0;  // where the packet in progress starts
  for (uint32_t w = 0; w <= length / kWordBits; ++w) {
    for (uint64_t bits = starts[w] & ~uint64_t{w == 0}; bits; bits &= bits - 1) {
      const uint32_t q = w * kWordBits + static_cast<uint32_t>(__builtin_ctzll(bits));
      const bool repeat = (equal[p / kWordBits] >> (p % kWordBits)) & 1;
      const uint32_t count = q - p;
      if (!leftover && count <= (repeat ? kMaxPacketBytes : kShortLiteralBytes)) {
        // One move writes the repeated byte or all the literals; the packet's own length
        // decides how far the output goes on.
        uint8_t bytes[kShortLiteralBytes];
        std::memcpy(bytes, p + kShortLiteralBytes <= length ? row + p : tail + (p - tail_start),
                    sizeof bytes);
        *out = static_cast<uint8_t>(repeat ? 1 - count : count - 1);
        std::memcpy(out + 1, bytes, sizeof bytes);
        out += repeat ? 2 : count + 1;
      } else {
        out = PutLongPacket(row, p, q, repeat, leftover, out);
      }
      p = q;
    }
  }
  if (leftover) out = PutLiterals(row + length - 1, 1, out);
  return static_cast<uint32_t>(out - packed);
}
