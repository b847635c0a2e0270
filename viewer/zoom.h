// How large the viewer draws a page: fitted to the width or to the whole of the view, or at a
// scale of its own (1 is one screen pixel a fax pixel).
#pragma once

#include <cstdint>

namespace viewer {

enum class ZoomMode { FitWidth, FitPage, Fixed };

struct Zoom {
  ZoomMode mode = ZoomMode::FitWidth;
  double scale = 1;  // for ZoomMode::Fixed
};

// Room around the page in the view, in screen pixels.
inline constexpr int kPageMargin = 8;
inline constexpr double kSmallestScale = 0.05;
inline constexpr double kLargestScale = 8;

// The scale of a page of `page_width` x `page_height` pixels in a view of `view_width` x
// `view_height`; fitted to the width it leaves `scrollbar` pixels for the scroll bar beside it.
double ScaleFor(const Zoom& zoom, uint32_t page_width, uint32_t page_height, int view_width, int view_height,
                int scrollbar);

// The next of the usual steps (25%, 33%, 50% ... 400%) above or below `scale`, within the
// smallest and largest scale.
double ZoomedIn(double scale);
double ZoomedOut(double scale);

}  // namespace viewer
