#include "ovx/writer/t4_coder.h"

#include <cstring>

#include "ovx/t4_codes.h"

namespace {

// The codes are appended by the functions below with the tables at hand, so the hot loop of a
// line neither calls out nor looks the tables up again.
inline void Append(TOvxOutput* output, const T4Code& code) {
  uint32_t bits = static_cast<uint32_t>(code.code) << output->bitPosition;
  uint8_t* at = output->codeBuffer + output->bytePosition;
  at[0] |= static_cast<uint8_t>(bits);
  at[1] |= static_cast<uint8_t>(bits >> 8);
  at[2] |= static_cast<uint8_t>(bits >> 16);
  uint16_t position = output->bitPosition + code.length;
  output->bytePosition += position / 8;
  output->bitPosition = position % 8;
}

inline void AppendRun(TOvxOutput* output, const T4CodeTables& tables, uint16_t run, bool white) {
  const T4Code* makeup = white ? tables.whiteMakeup : tables.blackMakeup;
  const T4Code* terminating = white ? tables.whiteTerminating : tables.blackTerminating;
  if (run >= 64) Append(output, makeup[run / 64 - 1]);
  Append(output, terminating[run % 64]);
}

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

// The first pixel at or after `from` whose colour is not `black`, or `width` (a multiple of 64)
// when there is none.
inline int NextChange(const uint8_t* line, int width, int from, bool black) {
  int word = from / 64;
  uint64_t flip = black ? ~0ull : 0;
  uint64_t pixels = (LoadPixels(line + word * 8) ^ flip) & (~0ull >> (from % 64));
  while (pixels == 0) {
    if (++word == width / 64) return width;
    pixels = LoadPixels(line + word * 8) ^ flip;
  }
  return word * 64 + __builtin_clzll(pixels);
}

// Codes the runs of a line that is not blank, left to right, starting with white; a line whose
// first pixel is black therefore starts with a white run of 0.
void CodeRuns(TOvxOutput* output, const T4CodeTables& tables, const uint8_t* line, int width) {
  bool black = false;
  for (int position = 0; position < width; black = !black) {
    int change = NextChange(line, width, position, black);
    AppendRun(output, tables, static_cast<uint16_t>(change - position), !black);
    position = change;
  }
}

}  // namespace

void PutBits(TOvxOutput* output, uint16_t code, uint16_t length) { Append(output, T4Code{code, length}); }

void PutRun(TOvxOutput* output, uint16_t run, bool white) {
  AppendRun(output, ReversedCodeTables(), run, white);
}

void ResetCodeBuffer(TOvxOutput* output) {
  std::memset(output->codeBuffer, 0, kCodeBufferBytes);
  output->bytePosition = 0;
  output->bitPosition = 0;
}

void CodeLine(TOvxOutput* output, const uint8_t* line) {
  std::memset(output->codeBuffer, 0, output->bytePosition + 1u);
  output->bytePosition = 0;
  output->bitPosition = 0;
  const T4CodeTables& tables = ReversedCodeTables();
  Append(output, tables.fillEol);
  static_assert(kFaxLineWidth % 64 == 0 && kWideFaxLineWidth % 64 == 0);
  const int width = output->lineWidth == kWideFaxLineWidth ? kWideFaxLineWidth : kFaxLineWidth;
  if (AllZero(line, width / 8)) {
    AppendRun(output, tables, static_cast<uint16_t>(width), true);
  } else {
    CodeRuns(output, tables, line, width);
  }
  output->bytePosition += 2;
}
