// Grey rows turned into black and white by error diffusion (Floyd and Steinberg's weights):
// what a pixel lacks of black or white is passed on to its neighbours to the right and below,
// so that grey areas keep their shade as a density of black dots.
#pragma once

#include <cstdint>
#include <vector>

namespace converter {

class ErrorDiffusion {
 public:
  explicit ErrorDiffusion(uint32_t width);

  // Turns the next row of `width` grey levels (0 black, 255 white) into bits (1 = black, the
  // leftmost pixel in the most significant bit), ORed into `bits`, which must start cleared.
  void Row(const uint8_t* grey, uint8_t* bits);

 private:
  uint32_t width_;
  // Errors to add, in sixteenths of a level, one pixel of room at either side.
  std::vector<int32_t> current_;
  std::vector<int32_t> next_;
};

}  // namespace converter
