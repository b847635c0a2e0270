#include "converter/page_fitting.h"

#include <algorithm>
#include <cmath>

#include "ovx/ovx_format.h"

namespace converter {

namespace {

constexpr double kFaxXDpi = 204;
constexpr double kFineDpi = 196;
constexpr double kStandardDpi = 98;
constexpr double kMaxPageLines = 65535;
constexpr double kWideFrom = 1.05;  // of the fax line: a page wider than 9 inches

bool Plausible(double dpi) { return dpi >= 20 && dpi <= 5000; }

double Snapped(double dpi, double fax_dpi) {
  return std::abs(dpi - fax_dpi) <= fax_dpi * 0.03 ? fax_dpi : dpi;
}

uint32_t AtLeastOne(double pixels) {
  return std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(pixels)));
}

}  // namespace

PageArea AreaOf(const Paper& paper, Resolution resolution) {
  if (paper.width <= 0 || paper.height <= 0) return {};
  const int64_t line_dpi = resolution == Resolution::kFine ? 196 : 98;
  return {static_cast<uint32_t>(int64_t{paper.width} * 204 / 254),
          static_cast<uint32_t>(int64_t{paper.height} * line_dpi / 254)};
}

FittedPage FitPage(const PageInfo& page, Resolution resolution, const PageArea& area) {
  double x_dpi = page.xDpi;
  double y_dpi = page.yDpi;
  if (!Plausible(x_dpi) || !Plausible(y_dpi)) {
    x_dpi = kFaxXDpi;
    y_dpi = kFineDpi;
  }
  x_dpi = Snapped(x_dpi, kFaxXDpi);
  y_dpi = Snapped(Snapped(y_dpi, kFineDpi), kStandardDpi);
  const double line_dpi = resolution == Resolution::kFine ? kFineDpi : kStandardDpi;
  const double width = page.width * kFaxXDpi / x_dpi;
  const double height = page.height * line_dpi / y_dpi;

  FittedPage fitted{};
  // Letter and A4 pages, a little wider than the fax line at some resolutions, stay on it.
  bool wide = width > kFaxLineWidth * kWideFrom && width <= kWideFaxLineWidth + 0.5;
  fitted.lineWidth = wide ? kWideFaxLineWidth : kFaxLineWidth;
  double max_width = fitted.lineWidth;
  double max_height = kMaxPageLines;
  double paper_lines = 0;
  if (area.width > 0 && area.lines > 0) {
    max_width = std::min<double>(max_width, area.width);
    paper_lines = std::min<double>(kMaxPageLines, area.lines);
    max_height = paper_lines;
  }
  const double scale = std::min({1.0, max_width / width, max_height / height});
  fitted.width = std::min(AtLeastOne(width * scale), static_cast<uint32_t>(max_width));
  fitted.height = std::min(AtLeastOne(height * scale), static_cast<uint32_t>(max_height));
  fitted.pageLines = std::max(fitted.height, static_cast<uint32_t>(paper_lines));
  return fitted;
}

}  // namespace converter
