#include "converter/page_renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "printing/error_diffusion.h"

namespace converter {

namespace {

// Source row `i` of `count` rows spread over `out` output rows: the first row of output row `i`.
uint32_t SpreadStart(uint64_t i, uint32_t count, uint32_t out) {
  return static_cast<uint32_t>(i * count / out);
}

// Copies a bilevel row into the line, the pixels beyond the image's width cleared.
void PutBits(const uint8_t* row, uint32_t width, uint8_t* line) {
  size_t bytes = (width + 7) / 8;
  std::memcpy(line, row, bytes);
  if (width % 8) line[bytes - 1] &= static_cast<uint8_t>(0xFF00 >> (width % 8));
}

int32_t RenderBilevel(PageSource& source, const PageInfo& page, const FittedPage& fit, LineSink& sink,
                      std::vector<uint8_t>& line) {
  // A page as wide as the line (a fax page) is read straight into it.
  const bool into_line = page.width == line.size() * 8;
  std::vector<uint8_t> row(into_line ? 0 : page.RowBytes());
  uint8_t* read_into = into_line ? line.data() : row.data();
  uint32_t rows_read = 0;
  for (uint32_t y = 0; y < fit.height; ++y) {
    uint32_t wanted = SpreadStart(y, page.height, fit.height);
    while (rows_read <= wanted) {
      if (int32_t code = source.ReadRow(read_into)) return code;
      ++rows_read;
    }
    if (!into_line) PutBits(row.data(), page.width, line.data());
    if (int32_t code = sink.PutLine(line.data())) return code;
  }
  return 0;
}

// The source's rows as grey levels averaged over the output pixels each covers.
class GreyRows {
 public:
  GreyRows(PageSource& source, const PageInfo& page, uint32_t out_width)
      : source_(source),
        page_(page),
        row_(page.RowBytes()),
        grey_(page.width),
        scaled_(out_width),
        starts_(out_width + 1) {
    for (uint32_t x = 0; x <= out_width; ++x) starts_[x] = SpreadStart(x, page.width, out_width);
  }

  // Reads the next source row and scales it across into Scaled().
  int32_t Next() {
    if (int32_t code = source_.ReadRow(row_.data())) return code;
    const uint8_t* grey = row_.data();
    if (page_.kind == PixelKind::kBilevel) {
      for (uint32_t x = 0; x < page_.width; ++x) grey_[x] = (row_[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
      grey = grey_.data();
    }
    for (size_t x = 0; x + 1 < starts_.size(); ++x) {
      uint32_t from = starts_[x];
      uint32_t to = std::max(starts_[x + 1], from + 1);
      uint32_t sum = 0;
      for (uint32_t i = from; i < to; ++i) sum += grey[i];
      scaled_[x] = static_cast<uint8_t>(sum / (to - from));
    }
    return 0;
  }
  const std::vector<uint8_t>& Scaled() const { return scaled_; }

 private:
  PageSource& source_;
  const PageInfo& page_;
  std::vector<uint8_t> row_;
  std::vector<uint8_t> grey_;
  std::vector<uint8_t> scaled_;
  std::vector<uint32_t> starts_;
};

int32_t RenderGrey(PageSource& source, const PageInfo& page, const FittedPage& fit, LineSink& sink,
                   std::vector<uint8_t>& line) {
  GreyRows rows(source, page, fit.width);
  ErrorDiffusion diffusion(static_cast<int>(fit.width));
  std::vector<uint32_t> sums(fit.width);
  std::vector<uint8_t> averaged(fit.width);
  uint32_t rows_read = 0;
  for (uint32_t y = 0; y < fit.height; ++y) {
    uint32_t from = SpreadStart(y, page.height, fit.height);
    uint32_t to = std::max(SpreadStart(y + 1, page.height, fit.height), from + 1);
    std::fill(sums.begin(), sums.end(), 0);
    for (uint32_t r = from; r < to; ++r) {
      // An image made taller uses its last row again.
      if (r >= rows_read) {
        if (int32_t code = rows.Next()) return code;
        ++rows_read;
      }
      for (uint32_t x = 0; x < fit.width; ++x) sums[x] += rows.Scaled()[x];
    }
    for (uint32_t x = 0; x < fit.width; ++x) averaged[x] = static_cast<uint8_t>(sums[x] / (to - from));
    std::fill(line.begin(), line.end(), 0);
    diffusion.Row(averaged.data(), line.data());
    if (int32_t code = sink.PutLine(line.data())) return code;
  }
  return 0;
}

}  // namespace

int32_t RenderPage(PageSource& source, const PageInfo& page, const FittedPage& fit, LineSink& sink) {
  std::vector<uint8_t> line(static_cast<size_t>(fit.lineWidth) / 8);
  bool bits_as_they_are = page.kind == PixelKind::kBilevel && fit.width == page.width;
  int32_t code = bits_as_they_are ? RenderBilevel(source, page, fit, sink, line)
                                  : RenderGrey(source, page, fit, sink, line);
  if (code != 0) return code;
  std::fill(line.begin(), line.end(), 0);
  for (uint32_t y = fit.height; y < fit.pageLines; ++y) {
    if (int32_t code = sink.PutLine(line.data())) return code;
  }
  return 0;
}

}  // namespace converter
