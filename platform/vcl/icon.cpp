/*
 * Splits the first image of an ICO file into a colour bitmap and a transparency flag per pixel,
 * then joins them again as RGBA. ReadData puts a BMP file header before the colour part so that
 * TBitmap can check and decode it. Both parts come out top row first, so index i in transparent_
 * matches the pixel at byte i * 4 of the RGBA data.
 */
#include "platform/vcl/icon.h"

#include "platform/vcl/bitmap.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/little_endian.h"

namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kInfoHeaderSize = 40;

[[noreturn]] void Invalid() { throw Exception("Icon image is not valid"); }

}  // namespace

// An icon's image is a device-independent bitmap of twice its height: the colours, then a
// 1-bit mask (1 = transparent), both bottom-up. The colours become a BMP file of their own.
void TIcon::ReadData(const std::string& data) {
  if (data.size() < kDirectorySize + kEntrySize || Le16(data, 0) != 0 || Le16(data, 2) != 1 ||
      Le16(data, 4) == 0) {
    Invalid();
  }
  const size_t size = Le32(data, kDirectorySize + 8), offset = Le32(data, kDirectorySize + 12);
  // The offset is checked first so that the subtraction cannot wrap below zero.
  if (offset > data.size() || size > data.size() - offset || size < kInfoHeaderSize) Invalid();
  std::string image = data.substr(offset, size);
  const int32_t width = static_cast<int32_t>(Le32(image, 4));
  const int32_t height = static_cast<int32_t>(Le32(image, 8)) / 2;
  const int bits = Le16(image, 14);
  if (width <= 0 || width > 256 || height <= 0 || height > 256 || bits == 0 || bits > 24) Invalid();
  const size_t colors = bits > 8 ? 0 : (Le32(image, 32) ? Le32(image, 32) : 1u << bits);
  const size_t row_bytes = BmpRowBytes(static_cast<size_t>(width), static_cast<size_t>(bits));
  const size_t mask_row_bytes = BmpRowBytes(static_cast<size_t>(width), 1);
  // Offsets within the image: a 4-bit image with a 40-byte header and a full table has its pixels
  // at 40 + 64 = 104.
  const size_t pixels = Le32(image, 0) + colors * 4;
  const size_t mask = pixels + row_bytes * static_cast<size_t>(height);
  if (mask + mask_row_bytes * static_cast<size_t>(height) > image.size()) Invalid();

  std::string bmp = "BM" + std::string(12, '\0') + image.substr(0, mask);
  PutLe32(bmp, 2, static_cast<uint32_t>(bmp.size()));
  PutLe32(bmp, 10, static_cast<uint32_t>(14 + pixels));
  // The copied header still holds the doubled height, for which ReadLayout would find too few
  // rows.
  PutLe32(bmp, 14 + 8, static_cast<uint32_t>(height));
  // Depths such as 16 pass the test above but are refused here, and the icon's own message
  // replaces the bitmap's.
  try {
    colors_.LoadFromBmp(bmp);
  } catch (const Exception&) {
    Invalid();
  }
  transparent_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), false);
  for (int y = 0; y < height; ++y) {
    size_t row = mask + mask_row_bytes * static_cast<size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      // The leftmost pixel is the highest bit: x = 9 reads byte 1 of the row, shifted by 6.
      bool bit = (static_cast<uint8_t>(image[row + x / 8]) >> (7 - x % 8)) & 1;
      transparent_[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = bit;
    }
  }
}

std::vector<uint8_t> TIcon::ToRgba() const {
  std::vector<uint8_t> rgba = colors_.ToRgba();
  for (size_t i = 0; i < transparent_.size() && i * 4 < rgba.size(); ++i) {
    if (transparent_[i]) rgba[i * 4 + 3] = 0;
  }
  return rgba;
}
