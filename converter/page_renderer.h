// A source page drawn on its fax page line by line: bilevel images at the page's own scale are
// copied bit for bit (lines repeated or dropped to meet the fax's line count); all others are
// scaled by averaging and turned into black and white by error diffusion.
#pragma once

#include <cstdint>

#include "converter/page_fitting.h"
#include "converter/page_source.h"

namespace converter {

// Where the lines of a page go, each lineWidth / 8 bytes, 1 = black.
class LineSink {
 public:
  virtual ~LineSink() = default;
  // 0, or a negative code that ends the page.
  virtual int32_t PutLine(const uint8_t* bits) = 0;
};

// Reads the current page of `source` (described by `page`) and hands the `fit.pageLines` lines
// of its fax page to `sink`. 0, or the first negative code of either.
int32_t RenderPage(PageSource& source, const PageInfo& page, const FittedPage& fit, LineSink& sink);

}  // namespace converter
