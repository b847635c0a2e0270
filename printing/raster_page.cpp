#include "printing/raster_page.h"

#include <algorithm>
#include <cstring>

namespace printing {

RasterPage::RasterPage(const PageGeometry& device) {
  image_.width = device.width;
  image_.height = device.height;
  image_.bits.assign(static_cast<size_t>(image_.RowBytes()) * image_.height, 0);
}

void RasterPage::PutLine(unsigned y, const uint8_t* bits, unsigned width) {
  if (y >= static_cast<unsigned>(image_.height)) return;
  const unsigned pixels = std::min(width, static_cast<unsigned>(image_.width));
  uint8_t* row = image_.bits.data() + static_cast<size_t>(y) * image_.RowBytes();
  // On a 20-pixel page a 30-pixel line copies (20 + 7) / 8 = 3 bytes; the mask 0xF0 then keeps 4
  // pixels.
  std::memcpy(row, bits, (pixels + 7) / 8);
  // The pixels of the last byte that lie beyond the line stay white.
  if (pixels % 8 != 0) row[pixels / 8] &= static_cast<uint8_t>(0xFF << (8 - pixels % 8));
}

PrintPage RasterPage::Take() { return {std::move(image_), true}; }

}  // namespace printing
