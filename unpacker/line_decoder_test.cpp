#include "unpacker/line_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/system/ovx_test_files.h"
#include "unpacker/line_output.h"
#include "unpacker/unpack_engine.h"

namespace {

using test_support::T4Bits;
using Line = std::vector<uint8_t>;

// A line of `bytes` bytes, black over the pixel ranges [first, last].
Line LineWith(size_t bytes, std::vector<std::pair<int, int>> black = {}) {
  Line line(bytes, 0);
  for (auto [first, last] : black) {
    for (int x = first; x <= last; ++x) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
  return line;
}

Line Inverted(Line line) {
  for (uint8_t& byte : line) byte = static_cast<uint8_t>(~byte);
  return line;
}

std::string Hex(const char* hex) {
  std::string bytes;
  for (const char* at = hex; *at; at += (at[2] ? 3 : 2)) {
    bytes += static_cast<char>(std::stoi(std::string(at, 2), nullptr, 16));
  }
  return bytes;
}

class LineDecoderTest : public ::testing::Test {
 protected:
  LineDecoderTest() {
    InitUnpackState(state_, this, Record);
    state_->pageHeader.flags = pfFine | pfLineLengths;
  }
  ~LineDecoderTest() override { DoneUnpackState(state_); }

  static int32_t Record(UnpackState* state, uint16_t, uint8_t* line, int32_t, uint32_t length) {
    auto* test = static_cast<LineDecoderTest*>(state->owner);
    test->lines_.emplace_back(line, line + length);
    return test->result_;
  }

  // Decodes the bytes as one page from its start; the first negative result.
  int32_t Decode(const std::string& bytes) {
    ResetLineDecoder(*state_, decoder_);
    for (char byte : bytes) {
      if (int32_t result = DecodeByte(*state_, decoder_, static_cast<uint8_t>(byte)); result < 0) return result;
    }
    return 0;
  }

  // The outputs in short: '.' a blank line of length 0, 'W' a white line, 'B' one with black.
  std::string Shapes() const {
    std::string shapes;
    for (const Line& line : lines_) {
      bool black = false;
      for (uint8_t byte : line) black |= byte != 0;
      shapes += line.empty() ? '.' : black ? 'B' : 'W';
    }
    return shapes;
  }

  UnpackState* state_ = nullptr;
  LineDecoder decoder_{};
  std::vector<Line> lines_;
  int32_t result_ = 0;
};

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<Line> lines;
};

TEST_F(LineDecoderTest, DecodesLinesAsCoded) {
  const std::string end_of_page = Hex("00 80 00 08 80 00 08 80 00 08 80 00");
  const DecodeCase cases[] = {
      {"white record", Hex("00 80 B2 59 01 00") + end_of_page, {LineWith(216)}},
      {"black 100 to 109 record", Hex("00 80 1B 15 22 4B 0E 00") + end_of_page,
       {LineWith(216, {{100, 109}})}},
      {"black record", Hex("00 80 AC C0 14 76 00") + end_of_page, {Line(216, 0xFF)}},
      {"EOL after 11 zeros", T4Bits().Eol().Runs({100, 10, 1618}).Eol().Bytes(), {LineWith(216, {{100, 109}})}},
      {"EOL after 12 zeros", T4Bits().Eol(1).Runs({100, 10, 1618}).Eol(1).Bytes(), {LineWith(216, {{100, 109}})}},
      {"EOL after 30 zeros", T4Bits().Eol(19).Runs({100, 10, 1618}).Eol(19).Bytes(), {LineWith(216, {{100, 109}})}},
      {"runs before the first EOL", T4Bits().Runs({0, 1728}).Eol().Runs({1728}).Eol().Bytes(), {LineWith(216)}},
      {"1727 pixels are dropped", T4Bits().Eol().Runs({1727}).Eol().Bytes(), {}},
      {"1735 pixels pass as 216 bytes", T4Bits().Eol().Runs({1728, 7}).Eol().Bytes(), {LineWith(216)}},
      {"2048 pixels", T4Bits().Eol().Runs({2000, 48}).Eol().Bytes(), {LineWith(256, {{2000, 2047}})}},
      {"white make-up 1728 and terminating 0, then black",
       T4Bits().Eol().Makeup(true, 1728).Runs({0, 320}).Eol().Bytes(), {LineWith(256, {{1728, 2047}})}},
      {"extended make-up keeps white",
       T4Bits().Eol().Makeup(true, 1792).Runs({0, 256}).Eol().Bytes(), {LineWith(256, {{1792, 2047}})}},
      {"extended make-up keeps black",
       T4Bits().Eol().Runs({0}).Makeup(false, 1792).Run(false, 0).Run(true, 256).Eol().Bytes(),
       {LineWith(256, {{0, 1791}})}},
      {"an invalid code skips the 1 bits after it",
       T4Bits().Eol().Runs({100}).Bits("0000000010000").Bits("1111").Run(false, 10).Run(true, 1618).Eol().Bytes(),
       {LineWith(216, {{100, 109}})}},
      {"a dropped line leaves no black behind",
       T4Bits().Eol().Runs({100, 5}).Eol().Runs({1728}).Eol().Bytes(), {LineWith(216)}},
      {"runs past the line buffer are ignored",
       T4Bits().Eol().Makeup(true, 2560).Makeup(true, 2560).Makeup(true, 2560).Eol().Runs({0, 1728}).Eol().Bytes(),
       {Line(216, 0xFF)}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    lines_.clear();
    EXPECT_EQ(Decode(c.bytes), 0);
    EXPECT_EQ(lines_, c.lines);
  }
}

TEST_F(LineDecoderTest, TheEndOfPageRecordEndsThePageInItsFifthByte) {
  const std::string record = Hex("00 80 00 08 80 00 08 80 00 08 80 00");
  ResetLineDecoder(*state_, decoder_);
  std::vector<uint32_t> eols;
  for (char byte : record) {
    DecodeByte(*state_, decoder_, static_cast<uint8_t>(byte));
    eols.push_back(decoder_.consecutiveEols);
  }
  EXPECT_EQ(eols, (std::vector<uint32_t>{0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7}));
  EXPECT_TRUE(lines_.empty());
}

TEST_F(LineDecoderTest, AutomaticScalingAppliesToStandardResolutionPagesOnly) {
  const std::string two_lines = T4Bits().Eol().Runs({100, 10, 1618}).Eol().Runs({101, 1, 1626}).Eol().Bytes();
  struct Case {
    const char* name;
    uint16_t pageFlags;
    uint16_t stateFlags;
    bool invert;
    std::vector<Line> lines;
  } cases[] = {
      {"double height", pfLineLengths, ufDoubleHeight, false,
       {LineWith(216, {{100, 109}}), LineWith(216, {{100, 109}}), LineWith(216, {{101, 101}}),
        LineWith(216, {{101, 101}})}},
      {"fine page, double height", pfFine, ufDoubleHeight, false,
       {LineWith(216, {{100, 109}}), LineWith(216, {{101, 101}})}},
      {"half width ORs pixel pairs", 0, ufHalfWidth, false,
       {LineWith(108, {{50, 54}}), LineWith(108, {{50, 50}})}},
      {"half width of inverted lines keeps white", 0, ufHalfWidth, true,
       {Inverted(LineWith(108, {{50, 54}})), Line(108, 0xFF)}},
      {"fine page, half width", pfFine, ufHalfWidth, false,
       {LineWith(216, {{100, 109}}), LineWith(216, {{101, 101}})}},
      {"inverted", pfFine, 0, true,
       {Inverted(LineWith(216, {{100, 109}})), Inverted(LineWith(216, {{101, 101}}))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines_.clear();
    state_->pageHeader.flags = c.pageFlags;
    state_->flags = c.stateFlags;
    state_->invert = c.invert;
    EXPECT_EQ(Decode(two_lines), 0);
    EXPECT_EQ(lines_, c.lines);
  }
}

TEST_F(LineDecoderTest, WhitespaceCompressionShortensRunsOfBlankLines) {
  // "B 10W B 3W B 10W": text lines with blank stretches between them and at the page end.
  T4Bits page;
  auto lines = [&page](int count, bool black) {
    for (int i = 0; i < count; ++i) (black ? page.Eol().Runs({100, 10, 1618}) : page.Eol().Runs({1728}));
  };
  lines(1, true), lines(10, false), lines(1, true), lines(3, false), lines(1, true), lines(10, false);
  page.Eol();
  struct Case {
    uint32_t from, to;
    uint16_t pageFlags;
    const char* shapes;
  } cases[] = {
      {4, 1, pfFine, "B.B...B."},
      {4, 4, pfFine, "B....B...B"},
      {0, 0, pfFine, "BWWWWWWWWWWBWWWBWWWWWWWWWW"},
      {3, 0, pfFine, "BWWWWWWWWWWBWWWBWWWWWWWWWW"},
      {4, 1, 0, "BB..BB......BB.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << "/" << c.to << " flags " << c.pageFlags);
    lines_.clear();
    state_->pageHeader.flags = c.pageFlags;
    ASSERT_EQ(SetWhitespaceRange(state_, c.from, c.to), 0);
    state_->pendingBlankLines = 0;
    EXPECT_EQ(Decode(page.Bytes()), 0);
    EXPECT_EQ(FlushPendingBlankLines(*state_), 0);
    EXPECT_EQ(Shapes(), c.shapes);
  }
}

int32_t RecordInto(UnpackState* state, uint16_t, uint8_t* line, int32_t, uint32_t length) {
  static_cast<std::vector<Line>*>(state->owner)->emplace_back(line, line + length);
  return 0;
}

// The byte-at-a-time steps against the bit-by-bit walk of the trees, on coded lines, on data
// before the first EOL, on runs past the line buffer and on noise.
TEST(LineDecoder, ByteStepsDecodeAsTheTreesDoBitByBit) {
  std::mt19937 random(7);
  std::string noise(20000, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  T4Bits text;
  for (int line = 0; line < 200; ++line) {
    text.Eol(static_cast<int>(random() % 5));
    unsigned left = line % 2 ? 1728 : 2048;
    for (bool white = true; left > 0; white = !white) {
      unsigned run = std::min<unsigned>(left, random() % (white ? 300 : 12));
      text.Run(white, run);
      left -= run;
    }
  }
  const std::pair<std::string, size_t> streams[] = {
      {text.Bytes(), 199},  // at least: every line but the last, which no EOL ends
      {noise, 0},
      {noise.substr(0, 100) + text.Bytes(), 199},
      // 504 bytes and 63 pixels white, then a black run that would pass the buffer's end.
      {T4Bits().Eol().Makeup(true, 2560).Makeup(true, 1472).Run(true, 63).Run(false, 63).Run(false, 5)
           .Eol().Runs({0, 1728}).Eol().Bytes(), 1},
  };
  for (const auto& [stream, accepted_lines] : streams) {
    std::vector<Line> stepped, walked;
    UnpackState *by_steps = nullptr, *by_bits = nullptr;
    InitUnpackState(by_steps, &stepped, RecordInto);
    InitUnpackState(by_bits, &walked, RecordInto);
    LineDecoder steps_decoder{}, bits_decoder{};
    ResetLineDecoder(*by_steps, steps_decoder);
    ResetLineDecoder(*by_bits, bits_decoder);
    for (size_t i = 0; i < stream.size(); ++i) {
      uint8_t byte = static_cast<uint8_t>(stream[i]);
      ASSERT_EQ(DecodeByte(*by_steps, steps_decoder, byte), 0);
      ASSERT_EQ(DecodeBits(*by_bits, bits_decoder, byte, 8), 0);
      ASSERT_EQ(steps_decoder.walk, bits_decoder.walk) << "byte " << i;
      ASSERT_EQ(steps_decoder.consecutiveEols, bits_decoder.consecutiveEols) << "byte " << i;
      ASSERT_EQ(by_steps->lineBytePosition, by_bits->lineBytePosition) << "byte " << i;
      ASSERT_EQ(by_steps->lineBitPosition, by_bits->lineBitPosition) << "byte " << i;
    }
    EXPECT_EQ(stepped, walked);
    EXPECT_GE(stepped.size(), accepted_lines);
    DoneUnpackState(by_steps);
    DoneUnpackState(by_bits);
  }
}

TEST_F(LineDecoderTest, ARefusedLineStopsDecodingWithItsCode) {
  result_ = -5;
  EXPECT_EQ(Decode(T4Bits().Eol().Runs({1728}).Eol().Runs({1728}).Eol().Bytes()), -5);
  EXPECT_EQ(lines_.size(), 1u);
}

}  // namespace
