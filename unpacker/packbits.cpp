#include "unpacker/packbits.h"

namespace {

constexpr uint32_t kMaxPacketBytes = 128;

}  // namespace

uint32_t PackBitsRow(const uint8_t* row, uint32_t length, uint8_t* packed) {
  uint32_t out = 0;
  uint8_t* literal = nullptr;  // header of the row's last packet while it is a literal one
  for (uint32_t i = 0; i < length;) {
    if (i + 1 < length && row[i] == row[i + 1]) {
      uint32_t run = 2;
      while (run < kMaxPacketBytes && i + run < length && row[i + run] == row[i]) ++run;
      packed[out++] = static_cast<uint8_t>(1 - static_cast<int>(run));
      packed[out++] = row[i];
      literal = nullptr;
      i += run;
      continue;
    }
    if (literal && *literal < kMaxPacketBytes - 1) {
      ++*literal;
    } else {
      literal = packed + out;
      packed[out++] = 0;
    }
    packed[out++] = row[i++];
  }
  return out;
}
