#include "export/line_changes.h"

#include <cstring>

uint32_t FindChanges(const uint8_t* row, uint32_t width, uint32_t* changes) {
  uint32_t count = 0;
  uint64_t before = 0;  // the last pixel of the word before, white before the line
  for (uint32_t x = 0; x < width; x += 64) {
    uint64_t word;
    std::memcpy(&word, row + x / 8, sizeof word);
    word = __builtin_bswap64(word);  // the word's first pixel in the top bit
    uint64_t changed = word ^ (word >> 1 | before << 63);
    before = word & 1;
    while (changed) {
      const uint32_t at = static_cast<uint32_t>(__builtin_clzll(changed));
      changes[count++] = x + at;
      changed &= ~(uint64_t{1} << 63 >> at);
    }
  }
  for (uint32_t i = 0; i < kChangesEnd; ++i) changes[count + i] = width;
  return count;
}
