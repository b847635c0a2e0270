#include "unpacker/page_bitmap.h"

#include <cstring>
#include <new>

namespace {

// The largest image the stand-in for the platform's device bitmaps makes: 2 gigapixels.
constexpr uint64_t kMaxBitmapBytes = uint64_t{256} << 20;

uint32_t RowBytesFor(uint32_t width) { return 2 * ((width / 16) + (width % 16 != 0)); }

}  // namespace

bool WithinPageBounds(uint32_t width, uint32_t height) {
  return width <= kMaxPageWidth && height <= kMaxPageRows &&
         uint64_t{RowBytesFor(width)} * height <= kMaxPageBytes;
}

PageBitmap* CreatePageBitmap(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return nullptr;
  uint32_t row_bytes = RowBytesFor(width);
  if (uint64_t{row_bytes} * height > kMaxBitmapBytes) return nullptr;
  try {
    return new PageBitmap{width, height, row_bytes,
                          std::vector<uint8_t>(static_cast<size_t>(row_bytes) * height)};
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

PageBitmap* CreatePageBitmapFromRows(uint32_t width, uint32_t height, const uint8_t* rows, uint32_t stride) {
  PageBitmap* bitmap = CreatePageBitmap(width, height);
  if (!bitmap) return nullptr;
  for (uint32_t y = 0; y < height; ++y)
    std::memcpy(bitmap->Row(y), rows + size_t{y} * stride, bitmap->rowBytes);
  return bitmap;
}

void DeletePageBitmap(PageBitmap*& bitmap) {
  delete bitmap;
  bitmap = nullptr;
}
