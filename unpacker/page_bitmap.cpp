#include "unpacker/page_bitmap.h"

#include <memory>
#include <new>

namespace {

// The largest image the stand-in for the platform's device bitmaps makes: 2 gigapixels.
constexpr uint64_t kMaxBitmapBytes = uint64_t{256} << 20;

uint32_t RowBytesFor(uint32_t width) { return 2 * ((width / 16) + (width % 16 != 0)); }

// A bitmap of that size whose bits `fill` makes (each written once), or nullptr when one of
// that size cannot be made (a zero or too large size, or no memory).
template <typename Fill>
PageBitmap* MakePageBitmap(uint32_t width, uint32_t height, Fill fill) {
  if (width == 0 || height == 0) return nullptr;
  uint32_t row_bytes = RowBytesFor(width);
  if (uint64_t{row_bytes} * height > kMaxBitmapBytes) return nullptr;
  try {
    auto bitmap = std::make_unique<PageBitmap>(PageBitmap{width, height, row_bytes, {}});
    fill(*bitmap, static_cast<size_t>(row_bytes) * height);
    return bitmap.release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

bool WithinPageBounds(uint32_t width, uint32_t height) {
  return width <= kMaxPageWidth && height <= kMaxPageRows &&
         uint64_t{RowBytesFor(width)} * height <= kMaxPageBytes;
}

PageBitmap* CreatePageBitmap(uint32_t width, uint32_t height) {
  return MakePageBitmap(width, height,
                        [](PageBitmap& bitmap, size_t bytes) { bitmap.bits.assign(bytes, 0); });
}

PageBitmap* CreatePageBitmapFromRows(uint32_t width, uint32_t height, const uint8_t* rows, uint32_t stride) {
  return MakePageBitmap(width, height, [&](PageBitmap& bitmap, size_t bytes) {
    bitmap.bits.reserve(bytes);
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t* row = rows + size_t{y} * stride;
      bitmap.bits.insert(bitmap.bits.end(), row, row + bitmap.rowBytes);
    }
  });
}

void DeletePageBitmap(PageBitmap*& bitmap) {
  delete bitmap;
  bitmap = nullptr;
}
