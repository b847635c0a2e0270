#include "printing/image_page.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr PageGeometry kLetterFine{1728, 2156, 204, 196};
constexpr PageGeometry kLetterStandard{1728, 1078, 204, 98};

// A picture of one shade; `black_left` makes its left half black and the rest white.
GreyImage Picture(int width, int height, uint8_t shade, bool black_left = false, double ppi = 0) {
  GreyImage image;
  image.width = width;
  image.height = height;
  image.xPpi = image.yPpi = ppi;
  image.pixels.assign(static_cast<size_t>(width) * height, shade);
  if (black_left) {
    for (int y = 0; y < height; ++y)
      std::fill_n(image.pixels.begin() + static_cast<size_t>(y) * width, width / 2, 0);
  }
  return image;
}

struct Box {
  int left = -1, top = -1, right = -1, bottom = -1;  // of the black dots, inclusive; -1 when none
};

Box BlackBox(const PbmImage& page) {
  Box box;
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      if (!page.IsBlack(x, y)) continue;
      box.left = box.left < 0 ? x : std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = box.top < 0 ? y : box.top;
      box.bottom = y;
    }
  }
  return box;
}

TEST(ImagePageTest, APictureIsScaledAsAskedAndCentred) {
  struct Case {
    const char* name;
    GreyImage image;
    PageGeometry page;
    ImagePlacement placement;
    Box expected;
  };
  const Case cases[] = {
      // 300 x 100 pixels fitted inside margins of 34 dots and 33 lines: 8.14 in wide.
      {"fit", Picture(300, 100, 0), kLetterFine, {ImageScaling::kFit, 0, 34, 33}, {34, 812, 1693, 1343}},
      {"fit standard",
       Picture(300, 100, 0),
       kLetterStandard,
       {ImageScaling::kFit, 0, 34, 16},
       {34, 406, 1693, 671}},
      // Covering the area inside the margins, cut at the page's edges.
      {"fill", Picture(300, 100, 0), kLetterFine, {ImageScaling::kFill, 0, 34, 33}, {0, 33, 1727, 2122}},
      // At 100 pixels an inch: 3 x 1 in.
      {"none",
       Picture(300, 100, 0, false, 100),
       kLetterFine,
       {ImageScaling::kNone, 0, 34, 33},
       {558, 980, 1169, 1175}},
      {"auto-fit of a small one",
       Picture(300, 100, 0, false, 100),
       kLetterFine,
       {ImageScaling::kAutoFit, 0, 34, 33},
       {558, 980, 1169, 1175}},
      {"auto-fit of a large one",
       Picture(3000, 1000, 0, false, 100),
       kLetterFine,
       {ImageScaling::kAutoFit, 0, 34, 33},
       {34, 812, 1693, 1343}},
      // A quarter turn makes it 100 wide and 300 high: fitted by its height.
      {"turned", Picture(300, 100, 0), kLetterFine, {ImageScaling::kFit, 1, 34, 33}, {501, 33, 1226, 2122}},
      {"white", Picture(300, 100, 255), kLetterFine, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PbmImage page = ImageOnPage(c.image, c.page, c.placement);
    ASSERT_EQ(page.width, c.page.width);
    ASSERT_EQ(page.height, c.page.height);
    const Box box = BlackBox(page);
    EXPECT_NEAR(box.left, c.expected.left, 1);
    EXPECT_NEAR(box.top, c.expected.top, 1);
    EXPECT_NEAR(box.right, c.expected.right, 1);
    EXPECT_NEAR(box.bottom, c.expected.bottom, 1);
  }
}

// Turned half a turn, the black half is on the right; a quarter turn counter-clockwise puts it
// at the bottom.
TEST(ImagePageTest, TurnsAreCounterClockwise) {
  const GreyImage image = Picture(200, 200, 255, true);
  const PbmImage half = ImageOnPage(image, kLetterFine, {ImageScaling::kFit, 2, 0, 0});
  EXPECT_FALSE(half.IsBlack(400, 1078));
  EXPECT_TRUE(half.IsBlack(1300, 1078));
  const PbmImage quarter = ImageOnPage(image, kLetterFine, {ImageScaling::kFit, 1, 0, 0});
  EXPECT_FALSE(quarter.IsBlack(864, 700));
  EXPECT_TRUE(quarter.IsBlack(864, 1400));
}

}  // namespace
