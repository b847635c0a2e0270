// Shades of grey made black and white by error diffusion (Floyd and Steinberg's weights, every
// other row from right to left): each pixel's error of its shade is carried to the pixels after
// it, so that a shade keeps its share of black dots and nothing grey turns white or solid.
#pragma once

#include <cstdint>
#include <vector>

namespace printing {

class ErrorDiffusion {
 public:
  explicit ErrorDiffusion(int width);

  // The next row: `grey` has `width` pixels from 0 (black) to 255 (white); `bits` receives
  // (width + 7) / 8 bytes, 1 bits black, the leftmost pixel in the most significant bit.
  void Row(const uint8_t* grey, uint8_t* bits);

 private:
  void Diffused(const uint8_t* grey, uint8_t* bits);
  // Diffuses the row in the direction of kStep into the next row's errors; whether any was made.
  template <int kStep>
  bool Diffuse(const uint8_t* grey, uint8_t* bits);

  int width_;
  bool right_to_left_ = false;
  // Whether any error is carried into this row (a page of black and white carries none).
  bool carrying_ = false;
  // The errors carried into this row and the next, in sixteenths, one pixel of room each side.
  std::vector<int> this_row_;
  std::vector<int> next_row_;
};

}  // namespace printing
