#include "export/line_changes.h"

#include <cstring>

namespace {

// The word's pixel x at bit x: each byte of the row (first pixel in its high bit) turned round.
uint64_t PixelsInBitOrder(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) word = __builtin_bswap64(word);
  word = (word >> 1 & 0x5555555555555555) | (word & 0x5555555555555555) << 1;
  word = (word >> 2 & 0x3333333333333333) | (word & 0x3333333333333333) << 2;
  return (word >> 4 & 0x0F0F0F0F0F0F0F0F) | (word & 0x0F0F0F0F0F0F0F0F) << 4;
}

}  // namespace

uint32_t FindChanges(const uint8_t* row, uint32_t width, uint32_t* changes) {
  uint32_t count = 0;
  uint64_t before = 0;  // the last pixel of the word before, white before the line
  for (uint32_t x = 0; x < width; x += 64) {
    const uint64_t word = PixelsInBitOrder(row + x / 8);
    // The lowest change first, and each clearing of it a one-step chain.
    for (uint64_t changed = word ^ (word << 1 | before); changed; changed &= changed - 1) {
      changes[count++] = x + static_cast<uint32_t>(__builtin_ctzll(changed));
    }
    before = word >> 63;
  }
  for (uint32_t i = 0; i < kChangesEnd; ++i) changes[count + i] = width;
  return count;
}
