#include "export/page_code.h"

#include <algorithm>
#include <array>

#include "export/line_changes.h"
#include "export/run_codes.h"
#include "ovx/t4_codes.h"
#include "pack/orv_error_codes.h"
#include "unpacker/page_bitmap.h"

namespace {

// Two-dimensional mode codes, first bit most significant.
constexpr RunCode kPass = {0b0001, 4};
constexpr RunCode kHorizontal = {0b001, 3};
// Vertical mode, a1 from 3 pixels left of b1 to 3 right of it.
constexpr RunCode kVertical[7] = {{0b0000010, 7}, {0b000010, 6}, {0b010, 3}, {0b1, 1},
                                  {0b011, 3},     {0b000011, 6}, {0b0000011, 7}};
constexpr uint32_t kEolBits = 12;
// Whatever a line's code is, it takes fewer bytes than this for each of its pixels.
constexpr uint32_t kMostLineBytesPerPixel = 4;

constexpr uint8_t Reversed(uint8_t byte) { return static_cast<uint8_t>(ReverseBits(byte, 8)); }

}  // namespace

int32_t PageCode::StartPage(uint32_t width, bool fine) {
  width_ = width;
  fine_ = fine;
  rows_ = 0;
  line_.assign(width + kChangesEnd, width);
  reference_.assign(width + kChangesEnd, width);  // the white line before the first
  bits_.Clear();
  return 0;
}

int32_t PageCode::Line(const uint8_t* row) {
  bits_.Reserve(static_cast<size_t>(width_) * kMostLineBytesPerPixel + 16);
  const uint32_t changes = FindChanges(row, width_, line_.data());
  if (coding_ == FaxCoding::Group4) {
    CodeGroup4Line();
    std::swap(line_, reference_);
  } else {
    CodeClassFLine(changes);
  }
  ++rows_;
  return bits_.Size() > kMaxPageBytes ? ecFaxPageTooLarge : 0;
}

void PageCode::Finish() {
  if (coding_ == FaxCoding::Group4) {
    bits_.Put(1, kEolBits);  // EOFB: two EOLs
    bits_.Put(1, kEolBits);
    bits_.PadToByte();
    return;
  }
  bits_.PadToByte();
  static constexpr auto kReversed = [] {
    std::array<uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) table[byte] = Reversed(static_cast<uint8_t>(byte));
    return table;
  }();
  uint8_t* bytes = bits_.Bytes();
  for (size_t i = 0; i < bits_.Size(); ++i) bytes[i] = kReversed[bytes[i]];
}

void PageCode::PutRun(uint32_t run, bool black) {
  const RunCode code = black ? BlackRunCode(run) : WhiteRunCode(run);
  bits_.Put(code.code, code.length);
}

// The line against the one before it (T.6): a0 the pixel coded up to (-1 before the line), its
// colour white while the index of a1, the next change of the line, is even. b1 is the first
// change of the line before that lies right of a0 and turns to the colour opposite a0's, b2
// the change after it.
void PageCode::CodeGroup4Line() {
  const uint32_t* a = line_.data();
  const uint32_t* b = reference_.data();
  const int64_t width = width_;
  int64_t a0 = -1;
  uint32_t i = 0;  // of a1 in a
  uint32_t j = 0;  // of the first change of b right of a0
  while (a0 < width) {
    while (b[j] <= a0) ++j;
    const uint32_t k = j + ((j ^ i) & 1);  // a change to black has an even index
    const uint32_t a1 = a[i], b1 = b[k], b2 = b[k + 1];
    if (b2 < a1) {
      bits_.Put(kPass.code, kPass.length);
      a0 = b2;
    } else if (a1 + 3 >= b1 && b1 + 3 >= a1) {
      const RunCode& vertical = kVertical[a1 + 3 - b1];
      bits_.Put(vertical.code, vertical.length);
      a0 = a1;
      i += 1;
    } else {
      const uint32_t a2 = a[i + 1];
      const bool black = i & 1;
      bits_.Put(kHorizontal.code, kHorizontal.length);
      PutRun(a1 - static_cast<uint32_t>(std::max<int64_t>(a0, 0)), black);
      PutRun(a2 - a1, !black);
      a0 = a2;
      i += 2;
    }
  }
}

// An EOL ending on a byte, then the line's runs from white, the first one white even when empty.
void PageCode::CodeClassFLine(uint32_t changes) {
  bits_.Put(0, static_cast<uint32_t>((12 - bits_.BitCount() % 8) % 8));
  bits_.Put(1, kEolBits);
  uint32_t start = 0;
  for (uint32_t n = 0; n <= changes; ++n) {
    const uint32_t end = line_[n];
    PutRun(end - start, n & 1);
    start = end;
  }
}
