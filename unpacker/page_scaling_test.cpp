/*
 * Checks ScalePageBitmap and ScaledSize on tiny bitmaps spelled as strings of '1' and '0'. Bitmap
 * packs such rows into a PageBitmap, the scaler makes a second one, and Pixels spells that out
 * again, so a case compares text with text. The size rule and the refusals have tests of their
 * own.
 */
#include "unpacker/page_scaling.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Rows of '1' and '0' pixels.
std::unique_ptr<PageBitmap> Bitmap(const std::vector<std::string>& rows) {
  PageBitmap* bitmap =
      CreatePageBitmap(static_cast<uint32_t>(rows[0].size()), static_cast<uint32_t>(rows.size()));
  for (uint32_t y = 0; y < rows.size(); ++y) {
    for (uint32_t x = 0; x < rows[y].size(); ++x) {
      // The leftmost pixel is the top bit of its byte: x = 10 sets 0x20 in byte 1. Just the '1'
      // pixels are written, so the others rely on a bitmap that starts zeroed.
      if (rows[y][x] == '1') bitmap->Row(y)[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return std::unique_ptr<PageBitmap>(bitmap);
}

std::vector<std::string> Pixels(const PageBitmap& bitmap) {
  std::vector<std::string> rows;
  for (uint32_t y = 0; y < bitmap.height; ++y) {
    std::string row;
    for (uint32_t x = 0; x < bitmap.width; ++x)
      row += ((bitmap.Row(y)[x / 8] >> (7 - x % 8)) & 1) ? '1' : '0';
    rows.push_back(row);
  }
  return rows;
}

TEST(PageScaling, ShrinkingAndsMergedPixelsAndEnlargingRepeatsThem) {
  // In the first case the two rows AND to 11110101, whose pairs give 1, 1, 0, 0: a 0 anywhere in a
  // merged block wins.
  struct Case {
    const char* name;
    std::vector<std::string> source;
    ScaleFactors factors;
    std::vector<std::string> scaled;
  } cases[] = {
      {"half in both directions", {"11110111", "11111101"}, {1, 2, 1, 2}, {"1100"}},
      {"a third across", {"111110011"}, {1, 3, 1, 1}, {"100"}},
      {"double in both directions", {"10", "01"}, {2, 1, 2, 1}, {"1100", "1100", "0011", "0011"}},
      {"three halves down", {"1", "0"}, {1, 1, 3, 2}, {"1", "1", "0"}},
      {"narrower and taller", {"0111"}, {1, 2, 2, 1}, {"01", "01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<PageBitmap> scaled(ScalePageBitmap(*Bitmap(c.source), c.factors));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(Pixels(*scaled), c.scaled);
  }
}

TEST(PageScaling, SizesAreTakenModulo2To32AndRoundedDown) {
  EXPECT_EQ(ScaledSize(1728, 1, 2), 864u);
  EXPECT_EQ(ScaledSize(1100, 3, 2), 1650u);
  EXPECT_EQ(ScaledSize(1729, 1, 2), 864u);
  EXPECT_EQ(ScaledSize(1728, 0x80000000u, 1), 0u);
  // 3 * 0x80000001 is 0x180000003; the top bit is lost before the division, leaving 0x40000001.
  EXPECT_EQ(ScaledSize(3, 0x80000001u, 2), 0x80000003u / 2);
}

TEST(PageScaling, ABitmapThatCannotBeMadeFailsTheScaling) {
  std::unique_ptr<PageBitmap> source = Bitmap({"1111"});
  EXPECT_EQ(ScalePageBitmap(*source, {1, 8, 1, 1}), nullptr);                // no pixel left
  EXPECT_EQ(ScalePageBitmap(*source, {1, 1, 1, 0}), nullptr);                // a divisor of 0
  EXPECT_EQ(ScalePageBitmap(*source, {1u << 20, 1, 1u << 12, 1}), nullptr);  // far too large
}

}  // namespace
