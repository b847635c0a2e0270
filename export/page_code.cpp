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
constexpr RunCode kVertical[7] = {{0b0000010, 7}, {0b000010, 6}, {0b010, 3},    {0b1, 1},
                                  {0b011, 3},     {0b000011, 6}, {0b0000011, 7}};
constexpr uint32_t kEolBits = 12;
// Whatever a line's code is, it takes fewer bytes than this for each of its pixels.
constexpr uint32_t kMostLineBytesPerPixel = 4;

// Every byte with its bits in the other order.
constexpr std::array<uint8_t, 256> kReversedBytes = [] {
  std::array<uint8_t, 256> table{};
  for (uint16_t byte = 0; byte < 256; ++byte) table[byte] = static_cast<uint8_t>(ReverseBits(byte, 8));
  return table;
}();

void PutCode(CodeBits::Cursor& bits, RunCode code) { bits.Put(code.code, code.length); }

void PutRun(CodeBits::Cursor& bits, uint32_t run, bool black) {
  PutCode(bits, black ? BlackRunCode(run) : WhiteRunCode(run));
}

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
  uint8_t* bytes = bits_.Bytes();
  for (size_t i = 0; i < bits_.Size(); ++i) bytes[i] = kReversedBytes[bytes[i]];
}

// The line against the one before it (T.6): a0 the pixel coded up to, its colour white while
// the index of a1, the next change of the line, is even. b1 is the first change of the line
// before that lies right of a0 and turns to the colour opposite a0's (so its index has the
// parity of a1's), b2 the change after it. Each step starts the search for the next b1 where
// no earlier change can be it.
void PageCode::CodeGroup4Line() {
  const uint32_t* a = line_.data();
  const uint32_t* b = reference_.data();
  const uint32_t width = width_;
  uint32_t a0 = 0, i = 0, k = 0;  // i of a1 in a, k of b1 in b
  CodeBits::Cursor bits = bits_.Take();
  for (;;) {
    const uint32_t a1 = a[i], b1 = b[k], b2 = b[k + 1];
    if (b2 < a1) {
      PutCode(bits, kPass);
      a0 = b2;
      k += 2;
      continue;
    }
    if (a1 + 3 >= b1 && b1 + 3 >= a1) {
      PutCode(bits, kVertical[a1 + 3 - b1]);
      a0 = a1;
      i += 1;
      k = k ? k - 1 : 1;
    } else {
      const uint32_t a2 = a[i + 1];
      const bool black = i & 1;
      PutCode(bits, kHorizontal);
      PutRun(bits, a1 - a0, black);
      PutRun(bits, a2 - a1, !black);
      a0 = a2;
      i += 2;
    }
    if (a0 >= width) break;
    while (b[k] <= a0) k += 2;
  }
  bits_.Give(bits);
}

// An EOL ending on a byte, then the line's runs from white, the first one white even when empty.
void PageCode::CodeClassFLine(uint32_t changes) {
  CodeBits::Cursor bits = bits_.Take();
  bits.Put(0, (12 - bits.count % 8) % 8);
  bits.Put(1, kEolBits);
  uint32_t start = 0;
  for (uint32_t n = 0; n <= changes; ++n) {
    const uint32_t end = line_[n];
    PutRun(bits, end - start, n & 1);
    start = end;
  }
  bits_.Give(bits);
}
