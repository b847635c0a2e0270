#include "platform/gdi/stretch_bits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

// The stretch pixel by pixel: each page pixel black when any source pixel of its range is.
void StretchPixelByPixel(MonoPage& page, const PixelRect& to, const MonoBitmapView& bitmap,
                         const PixelRect& from) {
  auto black = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height) return false;
    const uint8_t* row =
        bitmap.bits + bitmap.rowBytes * static_cast<size_t>(bitmap.topDown ? y : bitmap.height - 1 - y);
    // A pixel is black when its bit differs from zeroIsBlack: bit 1 with false, or bit 0 with
    // true.
    return (((row[x / 8] >> (7 - x % 8)) & 1) != 0) != bitmap.zeroIsBlack;
  };
  for (int dy = 0; dy < to.height; ++dy) {
    const int py = to.y + dy;
    if (py < 0 || py >= page.Height()) continue;
    // The product is taken in 64 bits and divided last. Shrinking 10 rows onto 4, dy = 1 takes 10
    // / 4 = 2 up to 20 / 4 = 5, so rows 2, 3 and 4. Enlarging 2 rows onto 5, dy = 1 gives 0 up to
    // 0, and the max with sy0 + 1 keeps row 0 in the range.
    const int sy0 = from.y + static_cast<int>(int64_t{dy} * from.height / to.height);
    const int sy1 = std::max(sy0 + 1, from.y + static_cast<int>(int64_t{dy + 1} * from.height / to.height));
    for (int dx = 0; dx < to.width; ++dx) {
      const int px = to.x + dx;
      if (px < 0 || px >= page.Width()) continue;
      const int sx0 = from.x + static_cast<int>(int64_t{dx} * from.width / to.width);
      const int sx1 = std::max(sx0 + 1, from.x + static_cast<int>(int64_t{dx + 1} * from.width / to.width));
      bool any = false;
      for (int sy = sy0; sy < sy1 && !any; ++sy) {
        for (int sx = sx0; sx < sx1 && !any; ++sx) any = black(sx, sy);
      }
      page.SetBlack(px, py, any);
    }
  }
}

// Copies the whole buffer, padding included, so a stray write past the page width also fails the
// comparison.
std::vector<uint8_t> Pixels(const MonoPage& page) {
  const uint8_t* bits = page.Line(0);
  return {bits, bits + static_cast<size_t>(page.BytesPerLine()) * page.Height()};
}

// Random bitmaps drawn 1:1, enlarged, shrunk and both, partly off the page and partly beyond
// the bitmap, onto pages that already hold black and white: the same pixels as pixel by pixel.
TEST(StretchMonoBits, DrawsAsThePixelByPixelStretch) {
  std::mt19937 random(11);
  auto between = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
  for (int trial = 0; trial < 400; ++trial) {
    const int width = between(1, 200), height = between(1, 40);
    std::vector<uint8_t> bits(static_cast<size_t>((width + 31) / 32 * 4) * height);
    for (uint8_t& byte : bits) byte = static_cast<uint8_t>(random() % 3 ? random() : 0);
    const MonoBitmapView bitmap{
        bits.data(),      width, height, static_cast<size_t>((width + 31) / 32 * 4), random() % 2 == 0,
        random() % 2 == 0};
    const PixelRect from =
        trial % 4 == 0 ? PixelRect{between(-20, width), between(-5, height), between(1, 250), between(1, 50)}
                       : PixelRect{0, 0, width, height};
    // 1:1, larger, smaller, wider but lower, a little narrower, the width kept and the height halved.
    const std::pair<int, int> sizes[] = {{from.width, from.height},
                                         {from.width * 2 + 1, from.height * 3},
                                         {std::max(1, from.width / 3), std::max(1, from.height / 2)},
                                         {from.width + 7, std::max(1, from.height - 1)},
                                         {std::max(1, from.width - 3), from.height + 2},
                                         {from.width, std::max(1, from.height / 2)}};
    const auto [to_width, to_height] = sizes[trial % 6];
    // A third of them on whole bytes of the page.
    const PixelRect to{trial % 3 == 0 ? 8 * between(-4, 8) : between(-30, 60), between(-10, 20), to_width,
                       to_height};
    MonoPage ours(between(8, 300), between(1, 60)), pixel_by_pixel(ours.Width(), ours.Height());
    for (int y = 0; y < ours.Height(); ++y) {
      for (int x = 0; x < ours.Width(); ++x) {
        const bool black = random() % 2;
        ours.SetBlack(x, y, black);
        pixel_by_pixel.SetBlack(x, y, black);
      }
    }
    StretchMonoBits(ours, to, bitmap, from);
    StretchPixelByPixel(pixel_by_pixel, to, bitmap, from);
    ASSERT_EQ(Pixels(ours), Pixels(pixel_by_pixel)) << "trial " << trial;
  }
}

}  // namespace
