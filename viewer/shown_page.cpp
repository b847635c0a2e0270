#include "viewer/shown_page.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace viewer {

namespace {

// The page pixels [first, last) that screen pixel `screen` covers along one axis.
struct Span {
  uint32_t first;
  uint32_t last;
};

// At zoom 0.5, screen pixel 3 covers page pixels [6, 8). `screen` must not be negative and
// `pixels` must be at least 1.
Span SpanOf(int screen, double zoom, uint32_t pixels) {
  auto first = static_cast<uint32_t>(std::floor(screen / zoom));
  auto last = static_cast<uint32_t>(std::floor((screen + 1) / zoom));
  if (last <= first) {  // enlarged: the pixel under the centre
    first = static_cast<uint32_t>(std::floor((screen + 0.5) / zoom));
    last = first + 1;
  }
  first = std::min(first, pixels - 1);
  // A rounded-up length can reach past the page: 3 pixels at 0.5 draw as 2, and the second covers
  // [2, 4), cut to [2, 3). The span is never empty, so the area divided by later is not 0.
  return {first, std::clamp(last, first + 1, pixels)};
}

std::vector<Span> SpansOf(int from, int count, double zoom, uint32_t pixels) {
  std::vector<Span> spans(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) spans[static_cast<size_t>(i)] = SpanOf(from + i, zoom, pixels);
  return spans;
}

// Black pixels of a row in [from, to).
uint32_t CountBlack(const uint8_t* row, uint32_t from, uint32_t to) {
  uint32_t count = 0;
  while (from < to) {
    uint32_t bit = from % 8;
    uint32_t n = std::min(8 - bit, to - from);
    // The mask keeps n bits from `bit` on. For [6, 17) the steps take 2, 8 and 1 bits with masks
    // 0x03, 0xFF and 0x80.
    auto mask = static_cast<uint8_t>((0xFFu >> bit) & (0xFFu << (8 - bit - n)));
    count += static_cast<uint32_t>(std::popcount(static_cast<uint8_t>(row[from / 8] & mask)));
    from += n;
  }
  return count;
}

void SetBlack(ShownPage& page, uint32_t x, uint32_t y) {
  page.bits[static_cast<size_t>(y) * page.RowBytes() + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

}  // namespace

ShownPage MakeShownPage(const PageRows& rows, int quarter_turns) {
  const uint32_t repeat = rows.fine ? 1 : 2;
  const uint32_t width = rows.width, height = rows.height * repeat;
  const bool across = quarter_turns % 2 == 1;
  ShownPage page;
  page.width = across ? height : width;
  page.height = across ? width : height;
  page.bits.assign(static_cast<size_t>(page.RowBytes()) * page.height, 0);
  if (quarter_turns == 0) {
    for (uint32_t y = 0; y < height; ++y) {
      std::memcpy(page.bits.data() + static_cast<size_t>(y) * page.RowBytes(), rows.Row(y / repeat),
                  rows.RowBytes());
    }
    return page;
  }
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      if (!rows.IsBlack(x, y / repeat)) continue;
      switch (quarter_turns) {
        case 1:
          SetBlack(page, height - 1 - y, x);
          break;
        case 2:
          SetBlack(page, width - 1 - x, height - 1 - y);
          break;
        default:
          SetBlack(page, y, width - 1 - x);
          break;
      }
    }
  }
  return page;
}

int ZoomedLength(uint32_t pixels, double zoom) {
  // At least 1, so a strongly shrunk page does not vanish.
  return std::max(1, static_cast<int>(std::lround(pixels * zoom)));
}

std::vector<uint8_t> GreyPixels(const ShownPage& page, double zoom, int left, int top, int width,
                                int height) {
  std::vector<uint8_t> grey(static_cast<size_t>(width) * height, 255);
  if (page.width == 0 || page.height == 0) return grey;
  const std::vector<Span> columns = SpansOf(left, width, zoom, page.width);
  const std::vector<Span> rows = SpansOf(top, height, zoom, page.height);
  std::vector<uint32_t> black(columns.size());
  for (size_t j = 0; j < rows.size(); ++j) {
    // The counts belong to one screen row and add up over the page rows it covers.
    std::fill(black.begin(), black.end(), 0);
    for (uint32_t y = rows[j].first; y < rows[j].last; ++y) {
      const uint8_t* row = page.Row(y);
      for (size_t i = 0; i < columns.size(); ++i)
        black[i] += CountBlack(row, columns[i].first, columns[i].last);
    }
    uint8_t* out = grey.data() + j * static_cast<size_t>(width);
    for (size_t i = 0; i < columns.size(); ++i) {
      uint32_t area = (columns[i].last - columns[i].first) * (rows[j].last - rows[j].first);
      // Half the area is added to round to nearest: 1 black pixel of 4 gives 255 - 257 / 4 = 191,
      // and 4 of 4 give 0.
      out[i] = static_cast<uint8_t>(255 - (255 * black[i] + area / 2) / area);
    }
  }
  return grey;
}

}  // namespace viewer
