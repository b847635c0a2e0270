#include "ovx/writer/t4_coder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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
