#include "viewer/zoom.h"

#include <gtest/gtest.h>

namespace viewer {

namespace {

TEST(ZoomTest, FittingLeavesTheMarginsAndTheScrollBarOfATallPage) {
  constexpr int kBar = 16;
  // A 1728 x 2156 page in a view of 900 x 642.
  EXPECT_DOUBLE_EQ(ScaleFor({ZoomMode::FitWidth}, 1728, 2156, 900, 642, kBar),
                   (900.0 - kBar - 2 * kPageMargin) / 1728);
  EXPECT_DOUBLE_EQ(ScaleFor({ZoomMode::FitPage}, 1728, 2156, 900, 642, kBar),
                   (642.0 - 2 * kPageMargin) / 2156);
  // A page that is wide for the view fits its width, with no scroll bar beside it.
  EXPECT_DOUBLE_EQ(ScaleFor({ZoomMode::FitPage}, 2156, 400, 900, 642, kBar),
                   (900.0 - 2 * kPageMargin) / 2156);
  EXPECT_DOUBLE_EQ(ScaleFor({ZoomMode::Fixed, 1.5}, 1728, 2156, 900, 642, kBar), 1.5);
  EXPECT_DOUBLE_EQ(ScaleFor({ZoomMode::FitWidth}, 1728, 2156, 20, 20, kBar), kSmallestScale);
}

TEST(ZoomTest, StepsGoToTheNextUsualScaleAndStopAtTheEnds) {
  struct Case {
    double from, in, out;
  };
  for (const Case& c : {Case{1, 1.25, 0.75}, Case{0.447, 0.5, 1.0 / 3}, Case{1.0 / 3, 0.5, 0.25},
                        Case{kLargestScale, kLargestScale, 4}, Case{kSmallestScale, 0.1, kSmallestScale}}) {
    EXPECT_DOUBLE_EQ(ZoomedIn(c.from), c.in) << c.from;
    EXPECT_DOUBLE_EQ(ZoomedOut(c.from), c.out) << c.from;
  }
}

}  // namespace

}  // namespace viewer
