// Pictures already in memory as pages: a PBM image (a rendered text page), the rows a caller
// hands in, a TBitmap of the component library.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "converter/page_source.h"
#include "printing/pbm_image.h"

class TBitmap;

namespace converter {

// One bilevel page of the image at the given resolution, cut to `maxWidth` pixels. The image
// must outlive the source.
std::unique_ptr<PageSource> PbmPageSource(const PbmImage& image, double xDpi, double yDpi, uint32_t maxWidth);

// A page whose rows a caller hands in: `page` describes them (bilevel or grey), `row(y, bytes)`
// fills row y (from the top, called once for each in order) with page.RowBytes() bytes and
// returns 0 or a negative code that ends the conversion.
std::unique_ptr<PageSource> CallerRowsSource(const PageInfo& page,
                                             std::function<int32_t(uint32_t y, uint8_t* bytes)> row);

// The picture of a TBitmap as one page, which has no resolution of its own (so its pixels are
// taken as fax pixels): a monochrome picture as its bits, any other as the grey levels of its
// colours' luminance.
std::unique_ptr<PageSource> BitmapSource(const TBitmap& bitmap);

}  // namespace converter
