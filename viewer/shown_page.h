// A fax page as the viewer draws it: at its true aspect, each row of a standard-resolution page
// twice (its lines are twice as tall as a fine page's), turned by quarter turns for reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "unpacker/page_rows.h"

namespace viewer {

struct ShownPage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> bits;  // rows of (width + 7) / 8 bytes, most significant bit leftmost, 1 = black

  uint32_t RowBytes() const { return (width + 7) / 8; }
  const uint8_t* Row(uint32_t y) const { return bits.data() + static_cast<size_t>(y) * RowBytes(); }
  bool IsBlack(uint32_t x, uint32_t y) const { return (Row(y)[x / 8] >> (7 - x % 8)) & 1; }
};

// The page turned clockwise by `quarter_turns` (0 to 3) quarter turns.
ShownPage MakeShownPage(const PageRows& rows, int quarter_turns);

// The length of `pixels` page pixels on the screen at `zoom` screen pixels a page pixel.
int ZoomedLength(uint32_t pixels, double zoom);

// `width` x `height` grey screen pixels (0 black, 255 white) of the page drawn at `zoom`, from
// (left, top) of the drawn page on. Shrunk, a screen pixel is the share of white among the
// page pixels it covers; enlarged, the page pixel under it.
std::vector<uint8_t> GreyPixels(const ShownPage& page, double zoom, int left, int top, int width, int height);

}  // namespace viewer
