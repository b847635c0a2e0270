#include "printing/error_diffusion.h"

#include <algorithm>
#include <cstring>

ErrorDiffusion::ErrorDiffusion(int width) : width_(width), this_row_(width + 2), next_row_(width + 2) {}

void ErrorDiffusion::Row(const uint8_t* grey, uint8_t* bits) {
  std::memset(bits, 0, (width_ + 7) / 8);
  std::fill(next_row_.begin(), next_row_.end(), 0);
  const int step = right_to_left_ ? -1 : 1;
  for (int i = 0; i < width_; ++i) {
    const int x = right_to_left_ ? width_ - 1 - i : i;
    const int at = x + 1;  // in the error rows
    const int shade = grey[x] + this_row_[at] / 16;
    const bool black = shade < 128;
    if (black) bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    const int error = shade - (black ? 0 : 255);
    this_row_[at + step] += error * 7;
    next_row_[at - step] += error * 3;
    next_row_[at] += error * 5;
    next_row_[at + step] += error;
  }
  std::swap(this_row_, next_row_);
  right_to_left_ = !right_to_left_;
}
