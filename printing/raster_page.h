// A page that arrives as raster lines, one bilevel line after the other (as an IPP printer
// application receives PWG and Apple raster or images), collected at the device's page size.
#pragma once

#include <cstdint>

#include "printing/print_input.h"

namespace printing {

class RasterPage {
 public:
  // A white page of the device's size.
  explicit RasterPage(const PageGeometry& device);

  // Puts line `y` of `width` pixels (1 bits black, the leftmost pixel in the most significant
  // bit) at the page's left edge: cut where the page is narrower, white where it is wider; lines
  // below the page are dropped.
  void PutLine(unsigned y, const uint8_t* bits, unsigned width);
  // The page as it is printed: made at the device's resolution.
  PrintPage Take();

 private:
  PbmImage image_;
};

}  // namespace printing
