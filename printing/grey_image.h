// A picture in shades of grey, one byte a pixel from 0 (black) to 255 (white), rows from the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct GreyImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  // Pixels an inch as the file says, across and down; 0 when it does not say.
  double xPpi = 0;
  double yPpi = 0;

  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
