#include "viewer/shown_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace viewer {

namespace {

// A page of `width` x `height` pixels, black where `black` says.
PageRows RowsOf(uint32_t width, uint32_t height, bool fine, bool (*black)(uint32_t x, uint32_t y)) {
  PageRows rows{width, fine, height, std::vector<uint8_t>(width / 8 * height, 0)};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      if (black(x, y)) rows.bits[y * (width / 8) + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return rows;
}

// The page as text, a row per line: '#' black, '.' white.
std::string Picture(const ShownPage& page) {
  std::string text;
  for (uint32_t y = 0; y < page.height; ++y) {
    for (uint32_t x = 0; x < page.width; ++x) text += page.IsBlack(x, y) ? '#' : '.';
    text += '\n';
  }
  return text;
}

bool Corner(uint32_t x, uint32_t y) { return y == 0 && x < 3; }  // the top row's first three pixels

TEST(ShownPageTest, StandardRowsShowTwiceAndTurnsGoClockwise) {
  const PageRows fine = RowsOf(8, 2, true, Corner);
  const PageRows standard = RowsOf(8, 2, false, Corner);
  EXPECT_EQ(Picture(MakeShownPage(fine, 0)), "###.....\n........\n");
  EXPECT_EQ(Picture(MakeShownPage(standard, 0)), "###.....\n###.....\n........\n........\n");
  EXPECT_EQ(Picture(MakeShownPage(fine, 1)), ".#\n.#\n.#\n..\n..\n..\n..\n..\n");
  EXPECT_EQ(Picture(MakeShownPage(fine, 2)), "........\n.....###\n");
  EXPECT_EQ(Picture(MakeShownPage(fine, 3)), "..\n..\n..\n..\n..\n#.\n#.\n#.\n");
}

TEST(ShownPageTest, GreyLevelsAreTheShareOfWhiteAndEnlargingRepeatsPixels) {
  const ShownPage checkered =
      MakeShownPage(RowsOf(16, 4, true, [](uint32_t x, uint32_t y) { return (x + y) % 2 == 0; }), 0);
  EXPECT_EQ(GreyPixels(checkered, 0.5, 0, 0, 8, 2), std::vector<uint8_t>(16, 127));
  EXPECT_EQ(GreyPixels(checkered, 1, 0, 0, 3, 1), (std::vector<uint8_t>{0, 255, 0}));
  EXPECT_EQ(GreyPixels(checkered, 2, 1, 0, 4, 2), (std::vector<uint8_t>{0, 255, 255, 0, 0, 255, 255, 0}));
  // A quarter black in every 4 x 4 block; from an offset into the drawn page.
  const ShownPage sparse =
      MakeShownPage(RowsOf(16, 8, true, [](uint32_t x, uint32_t y) { return x % 4 < 2 && y % 4 < 2; }), 0);
  EXPECT_EQ(GreyPixels(sparse, 0.25, 1, 1, 3, 1), std::vector<uint8_t>(3, 191));
  EXPECT_EQ(ZoomedLength(1728, 0.5), 864);
}

}  // namespace

}  // namespace viewer
