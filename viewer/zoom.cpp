#include "viewer/zoom.h"

#include <algorithm>
#include <array>

namespace viewer {

namespace {

constexpr std::array<double, 15> kSteps = {0.05, 0.1, 0.15, 0.2, 0.25, 1.0 / 3, 0.5, 2.0 / 3,
                                           0.75, 1,   1.25, 1.5, 2,    4,       8};
// Scales this close count as equal, so that a step is never taken twice.
constexpr double kSameScale = 1.001;

}  // namespace

double ScaleFor(const Zoom& zoom, uint32_t page_width, uint32_t page_height, int view_width, int view_height,
                int scrollbar) {
  if (zoom.mode == ZoomMode::Fixed || page_width == 0 || page_height == 0) return zoom.scale;
  // A page fitted to the width is taller than the view, which then shows its scroll bar.
  const int room = view_width - 2 * kPageMargin - (zoom.mode == ZoomMode::FitWidth ? scrollbar : 0);
  double scale = static_cast<double>(room) / page_width;
  if (zoom.mode == ZoomMode::FitPage) {
    scale = std::min(scale, static_cast<double>(view_height - 2 * kPageMargin) / page_height);
  }
  return std::clamp(scale, kSmallestScale, kLargestScale);
}

double ZoomedIn(double scale) {
  for (double step : kSteps) {
    if (step > scale * kSameScale) return step;
  }
  return kLargestScale;
}

double ZoomedOut(double scale) {
  for (auto step = kSteps.rbegin(); step != kSteps.rend(); ++step) {
    if (*step * kSameScale < scale) return *step;
  }
  return kSmallestScale;
}

}  // namespace viewer
