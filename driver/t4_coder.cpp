#include "driver/t4_coder.h"

#include <cstring>

#include "ovx/t4_codes.h"

void PutBits(TOvxOutput* output, uint16_t code, uint16_t length) {
  uint32_t bits = static_cast<uint32_t>(code) << output->bitPosition;
  uint8_t* at = output->codeBuffer + output->bytePosition;
  at[0] |= static_cast<uint8_t>(bits);
  at[1] |= static_cast<uint8_t>(bits >> 8);
  at[2] |= static_cast<uint8_t>(bits >> 16);
  uint16_t position = output->bitPosition + length;
  output->bytePosition += position / 8;
  output->bitPosition = position % 8;
}

void PutRun(TOvxOutput* output, uint16_t run, bool white) {
  const T4CodeTables& tables = ReversedCodeTables();
  if (run >= 64) {
    const T4Code& makeup = (white ? tables.whiteMakeup : tables.blackMakeup)[run / 64 - 1];
    PutBits(output, makeup.code, makeup.length);
    run %= 64;
  }
  const T4Code& terminating = (white ? tables.whiteTerminating : tables.blackTerminating)[run];
  PutBits(output, terminating.code, terminating.length);
}

void ResetCodeBuffer(TOvxOutput* output) {
  std::memset(output->codeBuffer, 0, kCodeBufferBytes);
  output->bytePosition = 0;
  output->bitPosition = 0;
}

namespace {

bool AllZero(const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// Codes the runs of a line that is not blank. Whole bytes of the current colour extend the run
// at once; other bytes are taken pixel by pixel, most significant bit first.
void CodeRuns(TOvxOutput* output, const uint8_t* line) {
  bool black = (line[0] & 0x80) != 0;
  if (black) PutRun(output, 0, true);
  uint16_t count = 0;
  for (int i = 0; i < kFaxLineBytes; ++i) {
    uint8_t byte = line[i];
    if (byte == (black ? 0xFF : 0x00)) {
      count += 8;
      continue;
    }
    for (int bit = 7; bit >= 0; --bit) {
      bool pixel_black = (byte >> bit) & 1;
      if (pixel_black == black) {
        ++count;
      } else {
        PutRun(output, count, !black);
        black = pixel_black;
        count = 1;
      }
    }
  }
  PutRun(output, count, !black);
}

}  // namespace

void CodeLine(TOvxOutput* output, const uint8_t* line) {
  std::memset(output->codeBuffer, 0, output->bytePosition + 1u);
  output->bytePosition = 0;
  output->bitPosition = 0;
  const T4CodeTables& tables = ReversedCodeTables();
  PutBits(output, tables.fillEol.code, tables.fillEol.length);
  if (AllZero(line, kFaxLineBytes)) {
    PutRun(output, kFaxLineWidth, true);
  } else {
    CodeRuns(output, line);
  }
  output->bytePosition += 2;
}
