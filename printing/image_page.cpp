#include "printing/image_page.h"

#include <algorithm>
#include <cmath>

#include "printing/error_diffusion.h"

namespace {

// The picture turned counter-clockwise by quarter turns.
GreyImage Turned(const GreyImage& image, int quarter_turns) {
  const int turns = ((quarter_turns % 4) + 4) % 4;
  GreyImage turned = image;
  if (turns % 2 == 1) {
    std::swap(turned.width, turned.height);
    std::swap(turned.xPpi, turned.yPpi);
  }
  for (int y = 0; y < turned.height; ++y) {
    for (int x = 0; x < turned.width; ++x) {
      int from_x = x, from_y = y;
      if (turns == 1) {
        from_x = image.width - 1 - y;
        from_y = x;
      } else if (turns == 2) {
        from_x = image.width - 1 - x;
        from_y = image.height - 1 - y;
      } else {
        from_x = y;
        from_y = image.height - 1 - x;
      }
      turned.pixels[static_cast<size_t>(y) * turned.width + x] = image.At(from_x, from_y);
    }
  }
  return turned;
}

double PpiOr(double ppi) { return ppi > 0 ? ppi : kDefaultPpi; }

// Inches of paper for one pixel of the picture.
double InchesPerPixel(const GreyImage& image, const PageGeometry& page, const ImagePlacement& placement) {
  const double area_width = static_cast<double>(page.width - 2 * placement.marginDots) / page.xDpi;
  const double area_height = static_cast<double>(page.height - 2 * placement.marginLines) / page.yDpi;
  const double fit = std::min(area_width / image.width, area_height / image.height);
  const double own = 1 / PpiOr(image.xPpi);
  switch (placement.scaling) {
    case ImageScaling::kFill:
      return std::max(area_width / image.width, area_height / image.height);
    case ImageScaling::kNone:
      return own;
    case ImageScaling::kAutoFit:
      return std::min(fit, own);
    case ImageScaling::kFit:
      break;
  }
  return fit;
}

// The picture's pixels [first, last) that fall on the page's dots [dot, dot + 1), where the
// picture starts at `offset` dots and a pixel is `dots_per_pixel` dots; empty outside it.
void PixelsOfDot(int dot, double offset, double dots_per_pixel, int pixels, int* first, int* last) {
  const double from = (dot - offset) / dots_per_pixel;
  const double to = (dot + 1 - offset) / dots_per_pixel;
  *first = std::clamp(static_cast<int>(std::floor(from)), 0, pixels);
  *last = std::clamp(static_cast<int>(std::ceil(to)), 0, pixels);
  // A dot smaller than a pixel shows the pixel under its middle.
  if (*last - *first > 1 || *last == *first) return;
  const int middle = static_cast<int>(std::floor((from + to) / 2));
  if (middle < 0 || middle >= pixels) *first = *last = 0;
}

}  // namespace

PbmImage ImageOnPage(const GreyImage& original, const PageGeometry& page, const ImagePlacement& placement) {
  GreyImage turned;
  if (placement.quarterTurns % 4 != 0) turned = Turned(original, placement.quarterTurns);
  const GreyImage& image = placement.quarterTurns % 4 != 0 ? turned : original;
  const double inches = InchesPerPixel(image, page, placement);
  // The picture is as much taller in dots as the device's lines are finer than its dots.
  const double x_scale = inches * page.xDpi;
  const double y_scale = inches * PpiOr(image.xPpi) / PpiOr(image.yPpi) * page.yDpi;
  const double x_offset = (page.width - image.width * x_scale) / 2;
  const double y_offset = (page.height - image.height * y_scale) / 2;

  std::vector<int> first_column(page.width), last_column(page.width);
  for (int x = 0; x < page.width; ++x) {
    PixelsOfDot(x, x_offset, x_scale, image.width, &first_column[x], &last_column[x]);
  }
  PbmImage out;
  out.width = page.width;
  out.height = page.height;
  out.bits.assign(static_cast<size_t>(out.RowBytes()) * out.height, 0);
  ErrorDiffusion diffusion(page.width);
  std::vector<uint64_t> column_sums(image.width + 1);  // prefix sums over the rows of a line
  std::vector<uint8_t> grey(page.width);
  for (int y = 0; y < page.height; ++y) {
    int first_row = 0, last_row = 0;
    PixelsOfDot(y, y_offset, y_scale, image.height, &first_row, &last_row);
    std::fill(column_sums.begin(), column_sums.end(), 0);
    for (int row = first_row; row < last_row; ++row) {
      for (int x = 0; x < image.width; ++x) column_sums[x + 1] += image.At(x, row);
    }
    for (int x = 1; x <= image.width; ++x) column_sums[x] += column_sums[x - 1];
    const int rows = last_row - first_row;
    for (int x = 0; x < page.width; ++x) {
      const int columns = last_column[x] - first_column[x];
      grey[x] = rows == 0 || columns == 0
                    ? 255
                    : static_cast<uint8_t>((column_sums[last_column[x]] - column_sums[first_column[x]]) /
                                           (static_cast<uint64_t>(rows) * columns));
    }
    diffusion.Row(grey.data(), out.bits.data() + static_cast<size_t>(y) * out.RowBytes());
  }
  return out;
}
