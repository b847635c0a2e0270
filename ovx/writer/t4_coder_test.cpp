#include "ovx/writer/t4_coder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "ovx/t4_codes.h"
#include "ovx/writer/ovx_writer.h"

namespace {

struct Output {
  TOvxOutput* output = NewOvxOutput();
  ~Output() { FreeOvxOutput(output); }
};

// The data of the record that codes a 1728-pixel line whose black pixels are [first, last].
std::vector<uint8_t> CodeBlackSpan(TOvxOutput* output, int first, int last) {
  std::memset(output->rawLine, 0, kCodeBufferBytes);
  for (int x = first; x <= last; ++x) output->rawLine[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  CodeLine(output, output->rawLine);
  return {output->codeBuffer, output->codeBuffer + output->bytePosition};
}

TEST(CodeLine, CodesTheExampleLinesByteForByte) {
  struct Case {
    int first, last;  // black pixels; first > last for none
    std::vector<uint8_t> data;
  };
  const Case cases[] = {
      {1, 0, {0x00, 0x80, 0xB2, 0x59, 0x01, 0x00}},
      {100, 109, {0x00, 0x80, 0x1B, 0x15, 0x22, 0x4B, 0x0E, 0x00}},
      {0, 1727, {0x00, 0x80, 0xAC, 0xC0, 0x14, 0x76, 0x00}},
  };
  Output out;
  // One coder codes the three in a row: what a line leaves in the buffer must not leak.
  for (const Case& c : cases) EXPECT_EQ(CodeBlackSpan(out.output, c.first, c.last), c.data) << c.first;
  for (const Case& c : cases) EXPECT_EQ(CodeBlackSpan(out.output, c.first, c.last), c.data) << c.first;
}

// The line coded run by run from the code tables, code by code: what CodeLine must give.
std::vector<uint8_t> CodedRunByRun(TOvxOutput* output, const uint8_t* line, int width) {
  const T4CodeTables& tables = ReversedCodeTables();
  ResetCodeBuffer(output);
  PutBits(output, tables.fillEol.code, tables.fillEol.length);
  bool white = true;
  for (int x = 0; x <= width;) {
    int end = x;
    while (end < width && ((line[end / 8] >> (7 - end % 8)) & 1) == (white ? 0 : 1)) ++end;
    const int run = end - x;
    const T4Code* makeup = white ? tables.whiteMakeup : tables.blackMakeup;
    const T4Code* terminating = white ? tables.whiteTerminating : tables.blackTerminating;
    if (run >= 64) PutBits(output, makeup[run / 64 - 1].code, makeup[run / 64 - 1].length);
    PutBits(output, terminating[run % 64].code, terminating[run % 64].length);
    if (end == width) break;
    x = end;
    white = !white;
  }
  const size_t bytes = output->bytePosition + 2u;  // the last byte begun and one zero byte
  return {output->codeBuffer, output->codeBuffer + bytes};
}

TEST(CodeLine, CodesEveryRunAsItsTablesSay) {
  Output coder, reference;
  std::mt19937 random(7);
  for (const int width : {kFaxLineWidth, kWideFaxLineWidth}) {
    coder.output->lineWidth = static_cast<uint16_t>(width);
    // From single pixels to runs longer than any make-up code of one colour, both colours.
    for (const int longest : {1, 3, 40, 200, 1800, 2048}) {
      for (int trial = 0; trial < 20; ++trial) {
        std::vector<uint8_t> line(kCodeBufferBytes, 0);
        bool black = random() % 2;
        for (int x = 0; x < width;) {
          const int run = 1 + static_cast<int>(random() % longest);
          for (int end = std::min(width, x + run); x < end; ++x)
            if (black) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
          black = !black;
        }
        CodeLine(coder.output, line.data());
        const std::vector<uint8_t> coded(coder.output->codeBuffer,
                                         coder.output->codeBuffer + coder.output->bytePosition);
        ASSERT_EQ(coded, CodedRunByRun(reference.output, line.data(), width)) << width << " " << longest;
      }
    }
  }
}

TEST(CodeLine, AlternatingPixelsStayFarBelowTheBufferSize) {
  Output out;
  std::memset(out.output->rawLine, 0x55, kFaxLineBytes);
  CodeLine(out.output, out.output->rawLine);
  // 1728 runs of one pixel: 3 bits (white 1 = 000111 is 6, black 1 = 010 is 3) on average.
  EXPECT_LT(out.output->bytePosition, 1000);
  EXPECT_EQ(out.output->codeBuffer[0], 0x00);
  EXPECT_EQ(out.output->codeBuffer[1], 0x80);
  EXPECT_EQ(out.output->codeBuffer[out.output->bytePosition - 1], 0x00);
}

TEST(PutBits, FillsBytesLeastSignificantBitFirst) {
  Output out;
  ResetCodeBuffer(out.output);
  PutBits(out.output, 0b101, 3);
  PutBits(out.output, 0x3FFF, 14);  // crosses two byte boundaries
  EXPECT_EQ(out.output->codeBuffer[0], 0b11111101);
  EXPECT_EQ(out.output->codeBuffer[1], 0xFF);
  EXPECT_EQ(out.output->codeBuffer[2], 0x01);
  EXPECT_EQ(out.output->bytePosition, 2);
  EXPECT_EQ(out.output->bitPosition, 1);
}

}  // namespace
