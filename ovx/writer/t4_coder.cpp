#include "ovx/writer/t4_coder.h"

#include <cstring>
#include <utility>

#include "ovx/t4_codes.h"

namespace {

// The whole code of a run of one colour, its make-up code (for 64 or more) followed by its
// terminating code, least significant bit first: at most 13 + 12 bits.
struct RunCode {
  uint32_t code;
  uint32_t length;
};

struct RunCodeTable {
  RunCode white[kWideFaxLineWidth + 1];
  RunCode black[kWideFaxLineWidth + 1];
};

constexpr RunCode JoinedCode(const T4Code* makeup, const T4Code* terminating, int run) {
  const T4Code& end = terminating[run % 64];
  if (run < 64) return {end.code, end.length};
  const T4Code& first = makeup[run / 64 - 1];
  return {first.code | static_cast<uint32_t>(end.code) << first.length,
          static_cast<uint32_t>(first.length + end.length)};
}

constexpr RunCodeTable MakeRunCodes() {
  const T4CodeTables& t = ReversedCodeTables();
  RunCodeTable table{};
  for (int run = 0; run <= kWideFaxLineWidth; ++run) {
    table.white[run] = JoinedCode(t.whiteMakeup, t.whiteTerminating, run);
    table.black[run] = JoinedCode(t.blackMakeup, t.blackTerminating, run);
  }
  return table;
}

// One look-up a run instead of a choice of colour and of make-up code.
constexpr RunCodeTable kRunCodes = MakeRunCodes();

// The codes of a line gathered in a register, least significant bit first, and stored four
// bytes at a time: the hot loop of a line keeps its bit position out of memory.
class CodeBits {
 public:
  // Continues at the output's bit position.
  explicit CodeBits(TOvxOutput* output)
      : output_(output),
        at_(output->codeBuffer + output->bytePosition),
        bits_(at_[0] & ((1u << output->bitPosition) - 1)),
        count_(output->bitPosition) {}

  // Appends `length` (at most 32) bits.
  void Put(uint32_t code, uint32_t length) {
    bits_ |= static_cast<uint64_t>(code) << count_;
    count_ += length;
    if (count_ >= 32) {
      Store(4);
      at_ += 4;
      bits_ >>= 32;
      count_ -= 32;
    }
  }
  void Put(const RunCode& run) { Put(run.code, run.length); }

  // Stores the bits left, zero bits after them to a whole eight bytes, and moves the output's
  // position just past them.
  void End() {
    Store(8);
    const size_t bytes = static_cast<size_t>(at_ - output_->codeBuffer) + count_ / 8;
    output_->bytePosition = static_cast<uint16_t>(bytes);
    output_->bitPosition = static_cast<uint16_t>(count_ % 8);
  }

 private:
  void Store(int bytes) {
    for (int i = 0; i < bytes; ++i) at_[i] = static_cast<uint8_t>(bits_ >> (8 * i));
  }

  TOvxOutput* output_;
  uint8_t* at_;
  uint64_t bits_;  // those not yet stored, the first in the least significant bit
  unsigned count_;
};

// One scan of the line, a word at a time: blank lines are the most common lines of a page.
bool AllZero(const uint8_t* bytes, size_t count) {
  uint64_t any = 0;
  for (size_t i = 0; i < count; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    any |= word;
  }
  return any == 0;
}

// 64 pixels from `bytes`, the leftmost in the most significant bit.
inline uint64_t LoadPixels(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return __builtin_bswap64(word);
}

// Codes the runs of a line that is not blank, left to right, starting with white; a line whose
// first pixel is black therefore starts with a white run of 0. The changes of colour in 64
// pixels are found at once, each where a pixel differs from the one before it, so that a run
// costs a count of leading zeros and no new look at the line.
void CodeRuns(CodeBits& bits, const uint8_t* line, int width) {
  const RunCode* colour = kRunCodes.white;  // the codes of the run that the next change ends
  const RunCode* other = kRunCodes.black;
  int start = 0;
  uint64_t before = 0;  // the pixel before the word's first, in the least significant bit
  for (int word = 0; word < width / 64; ++word) {
    const uint64_t pixels = LoadPixels(line + word * 8);
    uint64_t changes = pixels ^ (pixels >> 1 | before << 63);
    before = pixels & 1;
    while (changes != 0) {
      const int skip = __builtin_clzll(changes);
      const int change = word * 64 + skip;
      bits.Put(colour[change - start]);
      std::swap(colour, other);
      start = change;
      changes ^= (uint64_t{1} << 63) >> skip;
    }
  }
  bits.Put(colour[width - start]);
}

}  // namespace

void PutBits(TOvxOutput* output, uint16_t code, uint16_t length) {
  CodeBits bits(output);
  bits.Put(code, length);
  bits.End();
}

void ResetCodeBuffer(TOvxOutput* output) {
  std::memset(output->codeBuffer, 0, kCodeBufferBytes);
  output->bytePosition = 0;
  output->bitPosition = 0;
}

void CodeLine(TOvxOutput* output, const uint8_t* line) {
  output->bytePosition = 0;
  output->bitPosition = 0;
  CodeBits bits(output);
  const T4Code& fill_eol = ReversedCodeTables().fillEol;
  bits.Put(fill_eol.code, fill_eol.length);
  static_assert(kFaxLineWidth % 64 == 0 && kWideFaxLineWidth % 64 == 0);
  const int width = output->lineWidth == kWideFaxLineWidth ? kWideFaxLineWidth : kFaxLineWidth;
  if (AllZero(line, width / 8)) {
    bits.Put(kRunCodes.white[width]);
  } else {
    CodeRuns(bits, line, width);
  }
  bits.End();
  output->bytePosition += 2;
}
