#include "converter/bitmap_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "converter/luminance.h"
#include "platform/vcl/graphics.h"

namespace converter {

namespace {

using RowFunction = std::function<int32_t(uint32_t y, uint8_t* bytes)>;

// One page whose rows a function gives.
class RowFunctionSource : public PageSource {
 public:
  RowFunctionSource(const PageInfo& page, RowFunction row) : page_(page), row_(std::move(row)) {}

  int32_t NextPage(bool* found, PageInfo* page) override {
    *found = !taken_;
    taken_ = true;
    *page = page_;
    return *found ? CheckSize(page_) : 0;
  }
  int32_t ReadRow(uint8_t* bytes) override { return row_(y_++, bytes); }

 private:
  PageInfo page_;
  RowFunction row_;
  bool taken_ = false;
  uint32_t y_ = 0;
};

}  // namespace

std::unique_ptr<PageSource> PbmPageSource(const PbmImage& image, double xDpi, double yDpi,
                                          uint32_t maxWidth) {
  PageInfo page{std::min(static_cast<uint32_t>(image.width), maxWidth), static_cast<uint32_t>(image.height),
                xDpi, yDpi, PixelKind::kBilevel};
  return std::make_unique<RowFunctionSource>(page, [&image, page](uint32_t y, uint8_t* bytes) {
    std::memcpy(bytes, image.bits.data() + static_cast<size_t>(y) * image.RowBytes(), page.RowBytes());
    return 0;
  });
}

std::unique_ptr<PageSource> CallerRowsSource(const PageInfo& page, RowFunction row) {
  return std::make_unique<RowFunctionSource>(page, std::move(row));
}

std::unique_ptr<PageSource> BitmapSource(const TBitmap& bitmap) {
  PageInfo page{static_cast<uint32_t>(std::max(bitmap.Width(), 0)),
                static_cast<uint32_t>(std::max(bitmap.Height(), 0)), 0, 0,
                bitmap.Monochrome() ? PixelKind::kBilevel : PixelKind::kGrey};
  auto rgba = std::make_shared<std::vector<uint8_t>>(bitmap.ToRgba());
  return std::make_unique<RowFunctionSource>(page, [rgba, page](uint32_t y, uint8_t* bytes) {
    const uint8_t* pixel = rgba->data() + static_cast<size_t>(y) * page.width * 4;
    if (page.kind == PixelKind::kBilevel) std::memset(bytes, 0, page.RowBytes());
    for (uint32_t x = 0; x < page.width; ++x, pixel += 4) {
      uint8_t grey = Luminance(pixel[0], pixel[1], pixel[2]);
      if (page.kind == PixelKind::kGrey) {
        bytes[x] = grey;
      } else if (grey < 128) {
        bytes[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    return 0;
  });
}

}  // namespace converter
