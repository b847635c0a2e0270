// Where a source page goes on a fax page: scaled from its own resolution to the fax's, left at
// its size when it is smaller than the page, fitted (keeping its aspect) when it is larger.
#pragma once

#include <cstdint>

#include "converter/convert_terms.h"
#include "converter/page_source.h"

namespace converter {

// A paper's size in tenths of a millimetre, as the fax printer's papers are given; 0 x 0 for
// none: pages as long as their images.
struct Paper {
  int32_t width = 0;
  int32_t height = 0;
};

// The room of a page in fax pixels and lines; 0 x 0 for no paper.
struct PageArea {
  uint32_t width = 0;
  uint32_t lines = 0;
};

// The paper at 204 pixels an inch across and the resolution's lines down.
PageArea AreaOf(const Paper& paper, Resolution resolution);

struct FittedPage {
  int lineWidth;       // 1728, or 2048 for an image of 9 to 10 inches at fax resolution
  uint32_t width;      // the image's width on the page, in fax pixels, at the left edge
  uint32_t height;     // its lines, from the top
  uint32_t pageLines;  // the page's lines: the image's, or the paper's length when it is longer
};

// A resolution within 3% of a fax resolution is taken as it (200 dots an inch is 204); one the
// file does not give, or that no page has (under 20 or above 5000 dots an inch), makes the page
// fax pixels at fine resolution.
// With an area, images larger than it are fitted into it and the page has its length.
FittedPage FitPage(const PageInfo& page, Resolution resolution, const PageArea& area);

}  // namespace converter
