#include "platform/gdi/stretch_bits.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The source indices that destination index i takes when `from` of them are drawn onto `to`:
// [from * i / to, from * (i + 1) / to), found by stepping in integers from one index to the next
// instead of dividing for every index.
class SourceSteps {
 public:
  SourceSteps(int64_t from, int64_t to, int64_t first_index)
      : to_(to),
        whole_(from / to),
        part_(from % to),
        quotient_(first_index * from / to),
        remainder_(first_index * from % to) {}

  int First() const { return static_cast<int>(quotient_); }
  // The end of the range and a step to the next index.
  int EndAndStep() {
    quotient_ += whole_;
    remainder_ += part_;
    if (remainder_ >= to_) {
      remainder_ -= to_;
      ++quotient_;
    }
    return static_cast<int>(quotient_);
  }

 private:
  int64_t to_, whole_, part_, quotient_, remainder_;
};

// Row y of the bitmap, counted from the top.
const uint8_t* RowOf(const MonoBitmapView& bitmap, int y) {
  return bitmap.bits + bitmap.rowBytes * static_cast<size_t>(bitmap.topDown ? y : bitmap.height - 1 - y);
}

struct SourceRange {
  int first;
  int end;
};

// The pixels of one bitmap row, or of several ORed together, 1 = black, in a buffer with white
// margins so that any 64 pixels from one within the row on can be read at once.
class BlackRow {
 public:
  void Reset(int width) {
    width_ = width;
    bytes_ = (width + 7) / 8;
    buffer_.assign(static_cast<size_t>(bytes_) + 2 * kMarginBytes, 0);
  }

  // ORs in row y of the bitmap; a row outside it is white.
  void Add(const MonoBitmapView& bitmap, int y) {
    if (y < 0 || y >= bitmap.height) return;
    const uint8_t* row = RowOf(bitmap, y);
    const uint8_t flip = bitmap.zeroIsBlack ? 0xFF : 0x00;
    uint8_t* into = buffer_.data() + kMarginBytes;
    for (int i = 0; i < bytes_; ++i) into[i] |= row[i] ^ flip;
    if (width_ % 8) into[bytes_ - 1] &= static_cast<uint8_t>(0xFF00 >> (width_ % 8));  // pad bits
  }

  // The 64 pixels from x on, the first in the most significant bit.
  uint64_t At(int64_t x) const {
    if (x <= -64 || x >= width_) return 0;
    const uint8_t* at = buffer_.data() + kMarginBytes + (x >> 3);
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    word = __builtin_bswap64(word);
    const unsigned shift = static_cast<unsigned>(x & 7);
    return shift ? word << shift | at[8] >> (8 - shift) : word;
  }

  // Whether a pixel of [range.first, range.end) is black.
  bool Any(SourceRange range) const {
    for (int64_t x = range.first; x < range.end; x += 64) {
      const int64_t count = std::min<int64_t>(64, range.end - x);
      const uint64_t wanted = count == 64 ? ~uint64_t{0} : ~(~uint64_t{0} >> count);
      if (At(x) & wanted) return true;
    }
    return false;
  }

 private:
  static constexpr int kMarginBytes = 16;

  int width_ = 0;
  int bytes_ = 0;
  std::vector<uint8_t> buffer_;
};

// Page byte j of a line: its pixels [8j, 8j + 8) within [first, end) become those of `white`
// (1 = white, the first pixel in the most significant bit).
void MergeByte(uint8_t* line, int j, uint8_t white, int first, int end) {
  const int from = std::max(first - 8 * j, 0), to = std::min(end - 8 * j, 8);
  const uint8_t mask = static_cast<uint8_t>((0xFF >> from) & (0xFF << (8 - to)));
  line[j] = static_cast<uint8_t>((line[j] & ~mask) | (white & mask));
}

// The page pixels [first, end) of a line from the row's pixels `shift` further on: a copy eight
// bytes at a time where whole bytes are replaced.
void CopyRow(uint8_t* line, int line_bytes, int first, int end, const BlackRow& row, int shift) {
  int j = first / 8;
  if (first % 8) {
    MergeByte(line, j, static_cast<uint8_t>(~row.At(8 * j + shift) >> 56), first, end);
    ++j;
  }
  for (; 8 * (j + 8) <= end && j + 8 <= line_bytes; j += 8) {
    const uint64_t white = __builtin_bswap64(~row.At(8 * j + shift));
    std::memcpy(line + j, &white, sizeof white);
  }
  for (; 8 * j < end; ++j) MergeByte(line, j, static_cast<uint8_t>(~row.At(8 * j + shift) >> 56), first, end);
}

// The page pixels [first, end) of a line, each black where a pixel of its source range is.
void StretchRow(uint8_t* line, int first, int end, const BlackRow& row,
                const std::vector<SourceRange>& columns) {
  uint8_t white = 0;
  for (int p = first; p < end; ++p) {
    white = static_cast<uint8_t>(white << 1 | !row.Any(columns[p - first]));
    if (p % 8 == 7 || p == end - 1)
      MergeByte(line, p / 8, static_cast<uint8_t>(white << (7 - p % 8)), first, end);
  }
}

// Whether the drawn part of `to` takes the pixels of `from` one for one, in whole bytes of
// bitmap rows that are all inside the bitmap: then a page line is its row's bytes.
bool IsByteCopy(const PixelRect& to, const MonoBitmapView& bitmap, const PixelRect& from, int first_x,
                int end_x, int first_y, int end_y) {
  const int dx = from.x - to.x, dy = from.y - to.y;
  return to.width == from.width && to.height == from.height && dx % 8 == 0 && first_x % 8 == 0 &&
         first_x + dx >= 0 && end_x + dx <= bitmap.width && first_y + dy >= 0 && end_y + dy <= bitmap.height;
}

// The page pixels [first, end) of a line from a bitmap row whose byte j + `shift` lies under
// page byte j, eight bytes at a time.
void CopyRowBytes(uint8_t* line, int first, int end, const uint8_t* row, int shift, uint8_t to_white) {
  const uint64_t word_to_white = 0x0101010101010101ull * to_white;
  int j = first / 8;
  for (; 8 * (j + 8) <= end; j += 8) {
    uint64_t word;
    std::memcpy(&word, row + j + shift, sizeof word);
    word ^= word_to_white;
    std::memcpy(line + j, &word, sizeof word);
  }
  for (; 8 * (j + 1) <= end; ++j) line[j] = row[j + shift] ^ to_white;
  if (8 * j < end) MergeByte(line, j, static_cast<uint8_t>(row[j + shift] ^ to_white), first, end);
}

}  // namespace

void StretchMonoBits(MonoPage& page, const PixelRect& to, const MonoBitmapView& bitmap,
                     const PixelRect& from) {
  const int first_x = std::max(to.x, 0), end_x = std::min(to.x + to.width, page.Width());
  const int first_y = std::max(to.y, 0), end_y = std::min(to.y + to.height, page.Height());
  if (first_x >= end_x || first_y >= end_y) return;
  if (IsByteCopy(to, bitmap, from, first_x, end_x, first_y, end_y)) {
    // A bit that is black in the bitmap is 0 on the page.
    const uint8_t to_white = bitmap.zeroIsBlack ? 0x00 : 0xFF;
    for (int y = first_y; y < end_y; ++y) {
      CopyRowBytes(page.Line(y), first_x, end_x, RowOf(bitmap, y + from.y - to.y), (from.x - to.x) / 8,
                   to_white);
    }
    return;
  }
  // Rows the same width are copied, however many source rows each merges.
  const bool same_width = to.width == from.width;
  // Kept from call to call: a document draws page after page of the same size.
  thread_local BlackRow row;
  thread_local std::vector<SourceRange> columns;
  if (!same_width) {
    columns.clear();
    SourceSteps steps(from.width, to.width, first_x - to.x);
    for (int p = first_x; p < end_x; ++p) {
      const int first = from.x + steps.First();
      columns.push_back({first, std::max(first + 1, from.x + steps.EndAndStep())});
    }
  }
  SourceSteps row_steps(from.height, to.height, first_y - to.y);
  for (int y = first_y; y < end_y; ++y) {
    const int first = from.y + row_steps.First();
    const int end = std::max(first + 1, from.y + row_steps.EndAndStep());
    row.Reset(bitmap.width);
    for (int source_y = first; source_y < end; ++source_y) row.Add(bitmap, source_y);
    if (same_width) {
      CopyRow(page.Line(y), page.BytesPerLine(), first_x, end_x, row, from.x - to.x);
    } else {
      StretchRow(page.Line(y), first_x, end_x, row, columns);
    }
  }
}
