#include "printing/error_diffusion.h"

#include <gtest/gtest.h>

#include <random>

namespace printing {

namespace {

int BlackIn(const std::vector<uint8_t>& bits, int width) {
  int black = 0;
  for (int x = 0; x < width; ++x) black += (bits[x / 8] >> (7 - x % 8)) & 1;
  return black;
}

// Every shade comes out as its share of black dots: none turns white or solid but white and
// black themselves, and the bits past the row's end stay white.
TEST(ErrorDiffusionTest, EachShadeKeepsItsShareOfBlack) {
  constexpr int kWidth = 203, kRows = 200;
  for (int shade : {0, 8, 29, 76, 128, 200, 226, 250, 255}) {
    SCOPED_TRACE(shade);
    ErrorDiffusion diffusion(kWidth);
    const std::vector<uint8_t> grey(kWidth, static_cast<uint8_t>(shade));
    std::vector<uint8_t> bits((kWidth + 7) / 8);
    int black = 0;
    for (int row = 0; row < kRows; ++row) {
      diffusion.Row(grey.data(), bits.data());
      black += BlackIn(bits, kWidth);
      EXPECT_EQ(bits.back() & 0x1F, 0);
    }
    const double share = static_cast<double>(black) / (kWidth * kRows);
    EXPECT_NEAR(share, 1 - shade / 255.0, 0.01);
    if (shade != 0 && shade != 255) {
      EXPECT_GT(share, 0);
      EXPECT_LT(share, 1);
    }
  }
}

// Black and white pixels come out as they are, whatever the rows before carried: a run of black
// and white rows, a grey row, then black and white again, at widths around whole bytes and words.
TEST(ErrorDiffusionTest, BlackAndWhiteStayExact) {
  std::mt19937 random(7);
  for (int width : {1, 7, 8, 9, 31, 32, 33, 65, 203, 1728}) {
    SCOPED_TRACE(width);
    ErrorDiffusion diffusion(width);
    std::vector<uint8_t> grey(width), bits((width + 7) / 8);
    for (int row = 0; row < 40; ++row) {
      const bool shaded = row % 10 == 5;
      for (uint8_t& pixel : grey) {
        pixel = shaded ? static_cast<uint8_t>(random()) : random() % 3 == 0 ? 0 : 255;
      }
      diffusion.Row(grey.data(), bits.data());
      for (int x = 0; x < width && !shaded; ++x) {
        ASSERT_EQ((bits[x / 8] >> (7 - x % 8)) & 1, grey[x] == 0) << "row " << row << ", pixel " << x;
      }
      if (width % 8 != 0) {
        EXPECT_EQ(bits.back() & (0xFF >> (width % 8)), 0);
      }
    }
  }
}

}  // namespace

}  // namespace printing
