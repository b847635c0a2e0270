#include "printing/raster_page.h"

#include <gtest/gtest.h>

#include <vector>

namespace printing {

namespace {

std::vector<uint8_t> BlackLine(unsigned width) { return std::vector<uint8_t>((width + 7) / 8, 0xFF); }

int BlackIn(const PbmImage& image, int y) {
  int black = 0;
  for (int x = 0; x < image.width; ++x) black += image.IsBlack(x, y);
  return black;
}

TEST(RasterPageTest, LinesLandAtTheLeftEdgeCutOrPaddedToThePage) {
  RasterPage page({20, 4, 204, 196});
  page.PutLine(0, BlackLine(30).data(), 30);  // wider than the page: cut
  page.PutLine(1, BlackLine(11).data(), 11);  // narrower, ending inside a byte: white after it
  page.PutLine(9, BlackLine(20).data(), 20);  // below the page: dropped
  const std::vector<uint8_t> dotted = {0x81, 0x00, 0x10};
  page.PutLine(3, dotted.data(), 20);
  PrintPage printed = page.Take();
  const PbmImage& image = printed.image;
  EXPECT_TRUE(printed.madeForDevice);
  ASSERT_EQ(image.width, 20);
  ASSERT_EQ(image.height, 4);
  EXPECT_EQ(BlackIn(image, 0), 20);
  EXPECT_EQ(BlackIn(image, 1), 11);
  EXPECT_FALSE(image.IsBlack(11, 1));
  EXPECT_EQ(BlackIn(image, 2), 0);  // a line never written is white
  EXPECT_TRUE(image.IsBlack(0, 3));
  EXPECT_TRUE(image.IsBlack(7, 3));
  EXPECT_TRUE(image.IsBlack(19, 3));
  EXPECT_EQ(BlackIn(image, 3), 3);
  // No pixel beyond the width is set in the row's last byte.
  EXPECT_EQ(image.bits[1 * image.RowBytes() + 2], 0);
}

}  // namespace

}  // namespace printing
