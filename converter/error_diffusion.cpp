#include "converter/error_diffusion.h"

#include <algorithm>

namespace converter {

ErrorDiffusion::ErrorDiffusion(uint32_t width) : width_(width), current_(width + 2), next_(width + 2) {}

void ErrorDiffusion::Row(const uint8_t* grey, uint8_t* bits) {
  for (uint32_t x = 0; x < width_; ++x) {
    int32_t value = grey[x] + (current_[x + 1] + 8) / 16;
    bool black = value < 128;
    int32_t error = value - (black ? 0 : 255);
    if (black) bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    current_[x + 2] += error * 7;
    next_[x] += error * 3;
    next_[x + 1] += error * 5;
    next_[x + 2] += error;
  }
  current_.swap(next_);
  std::fill(next_.begin(), next_.end(), 0);
}

}  // namespace converter
