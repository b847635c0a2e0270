// A one-plane, one-bit-per-pixel page image: what the line store ends a page with and the
// scaling works on. Rows run top first, pixels most significant bit first, each row padded to
// whole 16-pixel words as a monochrome device bitmap's rows are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The largest page image a conversion makes, so that memory stays bounded whatever the input:
// a size the 16-bit fields of a TIFF page hold, in at most 16 MB.
constexpr uint32_t kMaxPageRows = 65535;
constexpr uint32_t kMaxPageWidth = 65535;
constexpr uint64_t kMaxPageBytes = uint64_t{16} << 20;

// True when an image of this size stays within those bounds.
bool WithinPageBounds(uint32_t width, uint32_t height);

struct PageBitmap {
  uint32_t width;
  uint32_t height;
  uint32_t rowBytes;  // 2 * ((width + 15) / 16)
  std::vector<uint8_t> bits;

  uint8_t* Row(uint32_t y) { return bits.data() + static_cast<size_t>(y) * rowBytes; }
  const uint8_t* Row(uint32_t y) const { return bits.data() + static_cast<size_t>(y) * rowBytes; }
};

// A zero-filled bitmap, or nullptr when one of that size cannot be made (a zero or too large
// size, or no memory).
PageBitmap* CreatePageBitmap(uint32_t width, uint32_t height);
// A bitmap of the rows at `rows`, `stride` bytes from one to the next: the bitmap's row width
// of each (`width` rounded up to 16 pixels).
PageBitmap* CreatePageBitmapFromRows(uint32_t width, uint32_t height, const uint8_t* rows, uint32_t stride);
// Frees the bitmap and empties the reference.
void DeletePageBitmap(PageBitmap*& bitmap);
