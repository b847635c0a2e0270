#include "printing/error_diffusion.h"

#include <cstring>
#include <utility>

namespace printing {

namespace {

constexpr uint64_t kTopBits = 0x8080808080808080;

// Eight pixels at once, the leftmost in the lowest byte.
uint64_t EightPixels(const uint8_t* grey) {
  uint64_t pixels;
  std::memcpy(&pixels, grey, sizeof pixels);
  if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) pixels = __builtin_bswap64(pixels);
  return pixels;
}

bool ThirtyTwoWhite(const uint8_t* grey) {
  return (EightPixels(grey) & EightPixels(grey + 8) & EightPixels(grey + 16) & EightPixels(grey + 24)) ==
         ~uint64_t{0};
}

// Eight black and white pixels as one byte of bits; false when any is neither.
bool EightThresholded(const uint8_t* grey, uint8_t* byte) {
  const uint64_t pixels = EightPixels(grey);
  const uint64_t white = pixels & kTopBits;
  // Each byte 0 or 255: its top bit spread over the byte.
  if (pixels != (white >> 7) * 0xFF) return false;
  // The black pixels' top bits gathered into one byte, the leftmost pixel highest.
  *byte = static_cast<uint8_t>((((white ^ kTopBits) >> 7) * 0x8040201008040201) >> 56);
  return true;
}

// Black and white pixels as bits, what diffusion gives them when nothing is carried; false at
// the first shade that is neither.
bool Thresholded(const uint8_t* grey, int width, uint8_t* bits) {
  int x = 0;
  while (x + 8 <= width) {
    if (x + 32 <= width && ThirtyTwoWhite(grey + x)) {  // paper is mostly white
      std::memset(bits + x / 8, 0, 4);
      x += 32;
    } else if (EightThresholded(grey + x, bits + x / 8)) {
      x += 8;
    } else {
      return false;
    }
  }
  if (x == width) return true;
  uint8_t byte = 0;
  for (; x < width; ++x) {
    if (grey[x] != 0 && grey[x] != 255) return false;
    if (grey[x] == 0) byte |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
  bits[width / 8] = byte;
  return true;
}

}  // namespace

ErrorDiffusion::ErrorDiffusion(int width) : width_(width), this_row_(width + 2), next_row_(width + 2) {}

void ErrorDiffusion::Row(const uint8_t* grey, uint8_t* bits) {
  // Text and lines are mostly rows of black and white alone, which need no sums.
  if (carrying_ || !Thresholded(grey, width_, bits)) Diffused(grey, bits);
  right_to_left_ = !right_to_left_;
}

void ErrorDiffusion::Diffused(const uint8_t* grey, uint8_t* bits) {
  std::memset(bits, 0, (width_ + 7) / 8);
  carrying_ = right_to_left_ ? Diffuse<-1>(grey, bits) : Diffuse<1>(grey, bits);
  std::swap(this_row_, next_row_);
}

template <int kStep>
bool ErrorDiffusion::Diffuse(const uint8_t* grey, uint8_t* bits) {
  const int* carried = this_row_.data() + 1;  // at the row's pixels
  int* next = next_row_.data() + 1;
  // The error carried on to the pixel next in line, and the next row's sums so far at the pixel
  // behind this one and at this one (each sum is whole once the pixel after has added to it).
  int ahead = 0, behind = 0, here = 0;
  bool any = false;
  int x = kStep > 0 ? 0 : width_ - 1;
  for (int i = 0; i < width_; ++i, x += kStep) {
    const int shade = grey[x] + (carried[x] + ahead) / 16;
    const bool black = shade < 128;
    if (black) bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    const int error = shade - (black ? 0 : 255);
    any |= error != 0;
    ahead = error * 7;
    next[x - kStep] = behind + error * 3;
    behind = here + error * 5;
    here = error;
  }
  next[x - kStep] = behind;
  next[x] = here;
  return any;
}

}  // namespace printing
