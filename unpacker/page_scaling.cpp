#include "unpacker/page_scaling.h"

#include <cstring>
#include <vector>

namespace {

// The source range [first, end) that destination index i of `to` covers out of `from`. When
// enlarging, the range is the single repeated source index.
struct SourceRange {
  uint32_t first;
  uint32_t end;
};

SourceRange RangeFor(uint32_t i, uint32_t from, uint32_t to) {
  uint32_t first = static_cast<uint32_t>(uint64_t{i} * from / to);
  if (to > from) return {first, first + 1};
  return {first, static_cast<uint32_t>(uint64_t{i + 1} * from / to)};
}

// The source rows that make one destination row, ANDed together.
void MergeRows(const PageBitmap& source, SourceRange rows, uint8_t* merged) {
  std::memcpy(merged, source.Row(rows.first), source.rowBytes);
  for (uint32_t y = rows.first + 1; y < rows.end; ++y) {
    const uint8_t* row = source.Row(y);
    for (uint32_t i = 0; i < source.rowBytes; ++i) merged[i] &= row[i];
  }
}

bool Pixel(const uint8_t* row, uint32_t x) { return (row[x / 8] >> (7 - x % 8)) & 1; }

bool MergedPixel(const uint8_t* row, SourceRange columns) {
  for (uint32_t x = columns.first; x < columns.end; ++x) {
    if (!Pixel(row, x)) return false;
  }
  return true;
}

}  // namespace

uint32_t ScaledSize(uint32_t size, uint32_t mult, uint32_t div) { return div == 0 ? 0 : (size * mult) / div; }

PageBitmap* ScalePageBitmap(const PageBitmap& source, const ScaleFactors& factors) {
  uint32_t width = ScaledSize(source.width, factors.horizMult, factors.horizDiv);
  uint32_t height = ScaledSize(source.height, factors.vertMult, factors.vertDiv);
  PageBitmap* scaled = CreatePageBitmap(width, height);
  if (!scaled) return nullptr;
  // The columns are the same for every row; an enlarged page repeats whole rows.
  std::vector<SourceRange> columns(width);
  for (uint32_t x = 0; x < width; ++x) columns[x] = RangeFor(x, source.width, width);
  std::vector<uint8_t> merged(source.rowBytes);
  for (uint32_t y = 0; y < height; ++y) {
    SourceRange rows = RangeFor(y, source.height, height);
    uint8_t* row = scaled->Row(y);
    if (y > 0 && rows.first == RangeFor(y - 1, source.height, height).first) {
      std::memcpy(row, scaled->Row(y - 1), scaled->rowBytes);
      continue;
    }
    MergeRows(source, rows, merged.data());
    for (uint32_t x = 0; x < width; ++x) {
      if (MergedPixel(merged.data(), columns[x])) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return scaled;
}
