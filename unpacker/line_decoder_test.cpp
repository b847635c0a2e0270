#include "unpacker/line_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/system/ovx_test_files.h"
#include "unpacker/decode_tree.h"
#include "unpacker/line_output.h"
#include "unpacker/unpack_engine.h"

namespace {

using test_support::T4Bits;
using Line = std::vector<uint8_t>;

// A line of `bytes` bytes, black over the pixel ranges [first, last].
Line LineWith(size_t bytes, std::vector<std::pair<int, int>> black = {}) {
  Line line(bytes, 0);
  for (auto [first, last] : black) {
    // The leftmost pixel is the top bit: 100 to 109 gives 0Fh in byte 12 and FCh in byte 13.
    for (int x = first; x <= last; ++x) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
  return line;
}

// Works on its own copy, and flips whole bytes, so white comes out as FFh.
Line Inverted(Line line) {
  for (uint8_t& byte : line) byte = static_cast<uint8_t>(~byte);
  return line;
}

std::string Hex(const char* hex) {
  std::string bytes;
  // Two digits and one separator make a step of 3; at the last pair at[2] is the terminator, and a
  // step of 2 lands on it.
  for (const char* at = hex; *at; at += (at[2] ? 3 : 2)) {
    bytes += static_cast<char>(std::stoi(std::string(at, 2), nullptr, 16));
  }
  return bytes;
}

class LineDecoderTest : public ::testing::Test {
 protected:
  LineDecoderTest() {
    InitUnpackState(state_, this, Record);
    // pfFine keeps double height and half width from applying, so a test sees lines as coded
    // unless it replaces these flags.
    state_->pageHeader.flags = pfFine | pfLineLengths;
  }
  ~LineDecoderTest() override { DoneUnpackState(state_); }

  static int32_t Record(UnpackState* state, uint16_t, uint8_t* line, int32_t, uint32_t length) {
    auto* test = static_cast<LineDecoderTest*>(state->owner);
    // The line is stored before result_ is returned, so a refused line is counted too.
    test->lines_.emplace_back(line, line + length);
    return test->result_;
  }

  // Decodes the bytes as one page from its start; the first negative result.
  int32_t Decode(const std::string& bytes) {
    ResetLineDecoder(*state_, decoder_);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t at = 0; at < bytes.size();) {
      // One call stops at the first byte in which an EOL ends, so a page takes several; the result
      // is at least 1, which keeps the loop moving.
      int32_t decoded = DecodeBytes(*state_, decoder_, data + at, static_cast<uint32_t>(bytes.size() - at));
      if (decoded < 0) return decoded;
      at += static_cast<size_t>(decoded);
    }
    return 0;
  }

  // The outputs in short: '.' a blank line of length 0, 'W' a white line, 'B' one with black.
  std::string Shapes() const {
    std::string shapes;
    for (const Line& line : lines_) {
      bool black = false;
      for (uint8_t byte : line) black |= byte != 0;
      // An empty vector is a blank line reported with length 0; a white line reported in full has
      // bytes, all of them 0.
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
  // Seven EOLs. After a record that ends in zeros they merge: the white record leaves 7 + 8 zero
  // bits, the first EOL here brings 15 more, and the line ends after a fill of 30.
  const std::string end_of_page = Hex("00 80 00 08 80 00 08 80 00 08 80 00");
  // Acceptance goes by whole bytes: 1727 / 8 is 215 and the line is dropped, while 1735 / 8 is 216
  // and the 7 extra pixels are ignored. Where a bad line comes first, the good line after it shows
  // that no pixel or colour was carried over.
  const DecodeCase cases[] = {
      {"white record", Hex("00 80 B2 59 01 00") + end_of_page, {LineWith(216)}},
      {"black 100 to 109 record",
       Hex("00 80 1B 15 22 4B 0E 00") + end_of_page,
       {LineWith(216, {{100, 109}})}},
      {"black record", Hex("00 80 AC C0 14 76 00") + end_of_page, {Line(216, 0xFF)}},
      {"EOL after 11 zeros",
       T4Bits().Eol().Runs({100, 10, 1618}).Eol().Bytes(),
       {LineWith(216, {{100, 109}})}},
      {"EOL after 12 zeros",
       T4Bits().Eol(1).Runs({100, 10, 1618}).Eol(1).Bytes(),
       {LineWith(216, {{100, 109}})}},
      {"EOL after 30 zeros",
       T4Bits().Eol(19).Runs({100, 10, 1618}).Eol(19).Bytes(),
       {LineWith(216, {{100, 109}})}},
      {"runs before the first EOL",
       T4Bits().Runs({0, 1728}).Eol().Runs({1728}).Eol().Bytes(),
       {LineWith(216)}},
      {"1727 pixels are dropped", T4Bits().Eol().Runs({1727}).Eol().Bytes(), {}},
      {"1735 pixels pass as 216 bytes", T4Bits().Eol().Runs({1728, 7}).Eol().Bytes(), {LineWith(216)}},
      {"2048 pixels", T4Bits().Eol().Runs({2000, 48}).Eol().Bytes(), {LineWith(256, {{2000, 2047}})}},
      {"white make-up 1728 and terminating 0, then black",
       T4Bits().Eol().Makeup(true, 1728).Runs({0, 320}).Eol().Bytes(),
       {LineWith(256, {{1728, 2047}})}},
      {"extended make-up keeps white",
       T4Bits().Eol().Makeup(true, 1792).Runs({0, 256}).Eol().Bytes(),
       {LineWith(256, {{1792, 2047}})}},
      {"extended make-up keeps black",
       T4Bits().Eol().Runs({0}).Makeup(false, 1792).Run(false, 0).Run(true, 256).Eol().Bytes(),
       {LineWith(256, {{0, 1791}})}},
      {"an invalid code skips the 1 bits after it",
       T4Bits()
           .Eol()
           .Runs({100})
           .Bits("0000000010000")
           .Bits("1111")
           .Run(false, 10)
           .Run(true, 1618)
           .Eol()
           .Bytes(),
       {LineWith(216, {{100, 109}})}},
      {"a dropped line leaves no black behind",
       T4Bits().Eol().Runs({100, 5}).Eol().Runs({1728}).Eol().Bytes(),
       {LineWith(216)}},
      {"runs past the line buffer are ignored",
       T4Bits()
           .Eol()
           .Makeup(true, 2560)
           .Makeup(true, 2560)
           .Makeup(true, 2560)
           .Eol()
           .Runs({0, 1728})
           .Eol()
           .Bytes(),
       {Line(216, 0xFF)}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture lives through the whole table, so the lines of the case before must go.
    lines_.clear();
    EXPECT_EQ(Decode(c.bytes), 0);
    EXPECT_EQ(lines_, c.lines);
  }
}

TEST_F(LineDecoderTest, TheEndOfPageRecordEndsThePageInItsFifthByte) {
  const std::string record = Hex("00 80 00 08 80 00 08 80 00 08 80 00");
  ResetLineDecoder(*state_, decoder_);
  std::vector<uint32_t> eols;
  // Single bytes make the count readable after each one. Bits run from the least significant: 00
  // 08 ends an EOL after 8 + 3 zeros, and the 4 zeros left in 08 with the 7 of 80 make the 11 of
  // the next.
  for (char byte : record) {
    uint8_t one = static_cast<uint8_t>(byte);
    EXPECT_EQ(DecodeBytes(*state_, decoder_, &one, 1), 1);
    eols.push_back(decoder_.consecutiveEols);
  }
  EXPECT_EQ(eols, (std::vector<uint32_t>{0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7}));
  // These EOLs end lines of 0 pixels, which are neither 216 nor 256 bytes and so are dropped.
  EXPECT_TRUE(lines_.empty());
}

TEST_F(LineDecoderTest, AutomaticScalingAppliesToStandardResolutionPagesOnly) {
  // Both lines add up to 1728. The lone black pixel at 101 tells ORing from sampling: the pair 100
  // and 101 becomes pixel 50, black. On inverted lines a 1 is white, so the same pair turns white
  // and the pixel vanishes.
  const std::string two_lines = T4Bits().Eol().Runs({100, 10, 1618}).Eol().Runs({101, 1, 1626}).Eol().Bytes();
  struct Case {
    const char* name;
    uint16_t pageFlags;
    uint16_t stateFlags;
    bool invert;
    std::vector<Line> lines;
  } cases[] = {
      {"double height",
       pfLineLengths,
       ufDoubleHeight,
       false,
       {LineWith(216, {{100, 109}}), LineWith(216, {{100, 109}}), LineWith(216, {{101, 101}}),
        LineWith(216, {{101, 101}})}},
      {"fine page, double height",
       pfFine,
       ufDoubleHeight,
       false,
       {LineWith(216, {{100, 109}}), LineWith(216, {{101, 101}})}},
      {"half width ORs pixel pairs",
       0,
       ufHalfWidth,
       false,
       {LineWith(108, {{50, 54}}), LineWith(108, {{50, 50}})}},
      {"half width of inverted lines keeps white",
       0,
       ufHalfWidth,
       true,
       {Inverted(LineWith(108, {{50, 54}})), Line(108, 0xFF)}},
      {"fine page, half width",
       pfFine,
       ufHalfWidth,
       false,
       {LineWith(216, {{100, 109}}), LineWith(216, {{101, 101}})}},
      {"inverted",
       pfFine,
       0,
       true,
       {Inverted(LineWith(216, {{100, 109}})), Inverted(LineWith(216, {{101, 101}}))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines_.clear();
    // Each case sets all three fields, since ResetLineDecoder would keep those of the case before.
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
    // A line is written as its leading EOL and its runs, so the last one stays open until the
    // extra EOL after these calls.
    for (int i = 0; i < count; ++i) (black ? page.Eol().Runs({100, 10, 1618}) : page.Eol().Runs({1728}));
  };
  lines(1, true), lines(10, false), lines(1, true), lines(3, false), lines(1, true), lines(10, false);
  page.Eol();
  // With 4/1 a stretch of ten shrinks to one blank line while the stretch of three, below 4, stays
  // whole. With 4/4 ten become four in the middle of the page and none at its end. A `to` of 0
  // shortens nothing, and the white lines keep their bytes. Without pfFine each output appears
  // twice.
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
    // Starting the page with ResetLineDecoder does not clear this count, so a leftover would add
    // to the first stretch.
    state_->pendingBlankLines = 0;
    EXPECT_EQ(Decode(page.Bytes()), 0);
    // Comes before the shapes are read, so that blank lines it hands out at the page's end are
    // compared too.
    EXPECT_EQ(FlushPendingBlankLines(*state_), 0);
    EXPECT_EQ(Shapes(), c.shapes);
  }
}

// The decoder as the trees define it: one tree step per bit, one pixel at a time.
class TreeWalk {
 public:
  // Clears only the line buffer; a walk has no restart, so each page needs a new object and a
  // fresh state.
  explicit TreeWalk(UnpackState& state) : state_(state) {
    std::fill_n(state.lineBuffer, kLineBufferBytes, 0);
  }

  // The 8 bits of `byte`, least significant first: the line callback's negative result, else 0.
  int32_t Byte(uint8_t byte) {
    for (int bit = 0; bit < 8; ++bit) {
      bool one = (byte >> bit) & 1;
      // The 0 that ends the skipping is not used up: it goes on below as the first bit of the next
      // code.
      if (skip_ && one) continue;
      skip_ = false;
      const DecodeNode* nodes = trees_[black_].nodes;
      position_ = one ? nodes[position_].second : nodes[position_].first;
      const DecodeNode node = nodes[position_];
      // A positive `first` is an inner node. The position is kept in a member, so a code may go on
      // into the next byte.
      if (node.first > 0) continue;
      position_ = 0;
      if (node.first == kEolLeaf) {
        // A refusal leaves the rest of the byte unwalked, as DecodeBytes leaves its remaining
        // bits.
        if (int32_t result = EndLine(); result < 0) return result;
      } else if (node.first == kRunLeaf) {
        Run(static_cast<uint32_t>(node.second));
      } else {
        skip_ = true;
      }
    }
    return 0;
  }

  uint32_t consecutiveEols = 0;
  // Unlike consecutiveEols, never set back by a run, so a change means that an EOL ended in
  // between.
  uint32_t eolsSeen = 0;
  bool noEolSeenYet = true;
  uint32_t pixel = 0;

 private:
  void Run(uint32_t run) {
    consecutiveEols = 0;
    // Both parts are rounded down to bytes as in the decoder's put_run, so a run near the limit is
    // taken or ignored by both. An ignored run still clears the EOL count above, but leaves
    // position and colour alone.
    if (noEolSeenYet || pixel / 8 + run / 8 >= kLinePixelBytes) return;
    for (uint32_t x = pixel; black_ && x < pixel + run; ++x) state_.lineBuffer[x / 8] |= 0x80 >> (x % 8);
    pixel += run;
    // Runs below 64 are terminating codes and switch the colour, even a run of 0; make-up codes of
    // 64 and more keep it.
    if (run < 64) black_ = !black_;
  }

  int32_t EndLine() {
    // FinishLine gets only the state, so the position must be stored before the call and the
    // pixels cleared after it.
    state_.lineBytePosition = pixel / 8;
    state_.lineBitPosition = pixel % 8;
    int32_t result = pixel / 8 == 216 || pixel / 8 == 256 ? FinishLine(state_) : 0;
    // Rounded up to take in a partial last byte: 1735 pixels clear 217 bytes.
    std::fill_n(state_.lineBuffer, (pixel + 7) / 8, 0);
    state_.lineBytePosition = state_.lineBitPosition = 0;
    pixel = 0;
    black_ = false;
    ++consecutiveEols;
    ++eolsSeen;
    noEolSeenYet = false;
    return result;
  }

  UnpackState& state_;
  const DecodeTree trees_[2] = {MakeDecodeTree(RunColour::kWhite), MakeDecodeTree(RunColour::kBlack)};
  bool black_ = false;
  bool skip_ = false;
  int32_t position_ = 0;
};

struct Recorded {
  std::vector<Line> lines;
  int32_t refuseLine = -1;  // the index of the line the callback refuses
};

int32_t RecordInto(UnpackState* state, uint16_t, uint8_t* line, int32_t, uint32_t length) {
  auto* recorded = static_cast<Recorded*>(state->owner);
  recorded->lines.emplace_back(line, line + length);
  // The index is that of the line just added, so 40 refuses the 41st line, which stays recorded;
  // -1 matches no index.
  return static_cast<int32_t>(recorded->lines.size()) - 1 == recorded->refuseLine ? -7 : 0;
}

// Codes of lines of short runs, as dense text has them, several codes to a run lookup; some
// lines go on past the line buffer's end, where the runs stop being taken.
std::string DenseLines(std::mt19937& random, int lines) {
  T4Bits text;
  for (int line = 0; line < lines; ++line) {
    text.Eol(static_cast<int>(random() % 3));
    // About a quarter of the lines are 4000 to 4199 pixels long, the others 1728.
    const unsigned length = random() % 4 == 0 ? 4000 + random() % 200 : 1728;
    unsigned left = length;
    for (bool white = true; left > 0; white = !white) {
      unsigned run = std::min<unsigned>(left, random() % 8 == 0 ? random() % 64 : random() % 9);
      // Now and then a run of 64 to 319 breaks up the short ones with a make-up code; min keeps
      // the line at its planned length.
      if (random() % 30 == 0) run = std::min<unsigned>(left, 64 * (1 + random() % 4) + random() % 64);
      text.Run(white, run);
      left -= run;
    }
  }
  // No EOL follows the last line, so it is never finished.
  return text.Bytes();
}

// Codes of random lines: runs of every length, make-up and extended make-up codes, EOLs with
// fill, lines of 1728 and 2048 pixels and of wrong lengths.
std::string RandomLines(std::mt19937& random, int lines) {
  T4Bits text;
  for (int line = 0; line < lines; ++line) {
    text.Eol(static_cast<int>(random() % 4 == 0 ? random() % 40 : random() % 4));
    unsigned left = line % 3 ? 1728 : 2048;
    // Adds -4 to 4; the unsigned wrap-around cancels out. From 1728, the lengths 1724 to 1727 are
    // dropped and 1728 to 1732 still pass as 216 bytes.
    if (random() % 10 == 0) left += random() % 9 - 4;
    for (bool white = true; left > 0; white = !white) {
      unsigned run = std::min<unsigned>(left, random() % 2 ? random() % 12 : random() % 2600);
      text.Run(white, run);
      left -= run;
    }
  }
  return text.Bytes();
}

// Bytes that are mostly 00h and FFh: long fills, invalid codes and the 1 bits skipped after them.
std::string ZerosAndOnes(std::mt19937& random, size_t size) {
  std::string bytes(size, '\0');
  // A quarter of the bytes are random, the others 00h or FFh with equal odds.
  for (char& byte : bytes) byte = static_cast<char>(random() % 4 == 0 ? random() : random() % 2 ? 0xFF : 0);
  return bytes;
}

// The decoder against the walk of the trees on good and malformed streams, cut into blocks (as
// line records cut them) and decoded in pieces of random size: the same lines and refusals;
// each piece ends with the first byte that ends an EOL, or where it was told to, with both in
// the same state.
TEST(LineDecoder, DecodesAsTheTreesDoBitByBit) {
  // A fixed seed gives the same streams and the same cuts on each run, so a failure can be
  // repeated.
  std::mt19937 random(7);
  std::string noise(20000, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  // The second value is a lower bound, with room for lines of wrong length and the unfinished last
  // one; pure noise promises none.
  const std::pair<std::string, size_t> streams[] = {
      {RandomLines(random, 300), 200},  // lines at least
      {DenseLines(random, 200), 100},
      {noise, 0},
      {noise.substr(0, 100) + RandomLines(random, 100), 60},
      {ZerosAndOnes(random, 20000), 0},
      // 504 bytes and 63 pixels white, then a black run that would pass the buffer's end.
      {T4Bits()
           .Eol()
           .Makeup(true, 2560)
           .Makeup(true, 1472)
           .Run(true, 63)
           .Run(false, 63)
           .Run(false, 5)
           .Eol()
           .Runs({0, 1728})
           .Eol()
           .Bytes(),
       1},
  };
  for (const auto& [stream, accepted_lines] : streams) {
    for (int32_t refuse_line : {-1, 40}) {
      SCOPED_TRACE(testing::Message() << stream.size() << " bytes, refusing line " << refuse_line);
      Recorded decoded{{}, refuse_line}, walked{{}, refuse_line};
      // Two states, because both decoders draw into their state's line buffer.
      UnpackState *by_table = nullptr, *by_tree = nullptr;
      InitUnpackState(by_table, &decoded, RecordInto);
      InitUnpackState(by_tree, &walked, RecordInto);
      by_table->pageHeader.flags = by_tree->pageHeader.flags = pfFine;
      LineDecoder decoder;
      ResetLineDecoder(*by_table, decoder);
      TreeWalk walk(*by_tree);
      const auto* data = reinterpret_cast<const uint8_t*>(stream.data());
      int32_t table_refusal = 0, tree_refusal = 0;
      for (size_t block = 0; block < stream.size() && table_refusal == 0;) {
        const size_t block_end = std::min(stream.size(), block + 1 + random() % 60);
        for (size_t at = block; at < block_end && table_refusal == 0;) {
          const uint32_t limit = 1 + static_cast<uint32_t>(random() % (block_end - at));
          const int32_t decoded = DecodeBytes(*by_table, decoder, data + at, limit);
          table_refusal = std::min(decoded, 0);
          // A refusal returns no byte count, so the walk may go up to the limit and has to find
          // its own refusal there.
          const size_t piece_end = at + (decoded < 0 ? limit : static_cast<size_t>(decoded));
          ASSERT_LE(piece_end, at + limit);
          ASSERT_GT(piece_end, at);
          for (; at < piece_end && tree_refusal == 0; ++at) {
            const uint32_t eols_before = walk.eolsSeen;
            tree_refusal = walk.Byte(data[at]);
            // An EOL may end only in the last byte of a piece; one ending earlier means that
            // DecodeBytes ran past its stopping point.
            if (decoded >= 0 && at + 1 < piece_end) {
              ASSERT_EQ(walk.eolsSeen, eols_before) << "byte " << at;
            }
          }
          // After a refusal DecodeBytes returns before it stores its position and counts, while
          // the walk has updated its own, so they are not compared.
          if (decoded < 0) break;
          ASSERT_EQ(decoder.consecutiveEols, walk.consecutiveEols) << "byte " << at;
          ASSERT_EQ(decoder.noEolSeenYet, walk.noEolSeenYet);
          ASSERT_EQ(by_table->lineBytePosition * 8 + by_table->lineBitPosition, walk.pixel) << "byte " << at;
          // The whole buffer is compared, not just the pixels so far, to catch stray bits from the
          // decoder's 8-byte stores.
          ASSERT_TRUE(
              std::equal(by_table->lineBuffer, by_table->lineBuffer + kLineBufferBytes, by_tree->lineBuffer));
          ASSERT_EQ(by_table->finishedLines, by_tree->finishedLines);
        }
        block = block_end;
      }
      EXPECT_EQ(table_refusal, tree_refusal);
      EXPECT_EQ(decoded.lines, walked.lines);
      // Refusing index 40 caps the bound at 41 lines; a stream with fewer never reaches the
      // refusal.
      const size_t lines =
          refuse_line < 0 ? accepted_lines : std::min<size_t>(accepted_lines, refuse_line + 1);
      // Without this, two empty lists would compare equal and prove nothing.
      EXPECT_GE(decoded.lines.size(), lines);
      DoneUnpackState(by_table);
      DoneUnpackState(by_tree);
    }
  }
}

// The second EOL finishes the first line; its -5 comes back unchanged and the second line is never
// decoded.
TEST_F(LineDecoderTest, ARefusedLineStopsDecodingWithItsCode) {
  result_ = -5;
  EXPECT_EQ(Decode(T4Bits().Eol().Runs({1728}).Eol().Runs({1728}).Eol().Bytes()), -5);
  EXPECT_EQ(lines_.size(), 1u);
}

}  // namespace
