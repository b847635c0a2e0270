/*
 * Feeds hand-made pages through LineStoreCallback and checks what the page end leaves in the
 * unpack state: a bitmap, or locked rows in memory mode. Call passes one event, Page strings
 * start, lines and end together, and Row reads a finished row from whichever form the mode left,
 * so it must run before that form is freed. Freed blocks stay with the thread for later pages,
 * which is why block sizes are checked as lower bounds.
 */
#include "unpacker/line_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pack/orv_error_codes.h"
#include "platform/win/kernel/global_memory.h"
#include "unpacker/page_scaling.h"
#include "unpacker/unpack_engine.h"

namespace {

using Line = std::vector<uint8_t>;

// A line of `bytes` bytes in the store's sense: white everywhere but `black_pixel`.
Line LineWith(size_t bytes, bool invert, int black_pixel = -1) {
  Line line(bytes, invert ? 0xFF : 0x00);
  // XOR makes the pixel black under either polarity: pixel 1500 is mask 0x08 in byte 187, giving
  // 0x08 on a 0x00 white and 0xF7 on a 0xFF white.
  if (black_pixel >= 0) line[black_pixel / 8] ^= static_cast<uint8_t>(0x80 >> (black_pixel % 8));
  return line;
}

class LineStoreTest : public ::testing::Test {
 protected:
  LineStoreTest() { InitUnpackState(state_, nullptr, nullptr); }
  ~LineStoreTest() override {
    // bitmap_ deletes the bitmap after this body has run; the state's pointer is cleared first so
    // that DoneUnpackState finds none.
    bitmap_.reset(state_->resultBitmap);
    state_->resultBitmap = nullptr;
    DoneUnpackState(state_);
  }

  // The line is taken by value because the callback wants a mutable pointer. The empty default
  // serves the start and end events, which ignore it, and as a stored line means a blank one.
  int32_t Call(uint16_t flags, Line line = {}) {
    return LineStoreCallback(state_, flags, line.data(), 1, static_cast<uint32_t>(line.size()));
  }
  // Stores the page and ends it.
  int32_t Page(const std::vector<Line>& lines) {
    // EXPECT, since ASSERT cannot be used in a function that returns a value; the end result goes
    // back to the caller to judge.
    EXPECT_EQ(Call(lfStartOfPage), 0);
    for (const Line& line : lines) EXPECT_EQ(Call(0, line), 0);
    return Call(lfEndOfPage);
  }
  // The finished page's row y: from the bitmap, or from the rows kept in memory mode.
  Line Row(uint32_t y) const {
    const LineStore& store = state_->store;
    if (state_->memoryMode) {
      // The stride is the slot size, not the row width: 256 bytes for unscaled rows, the bitmap's
      // row bytes after scaling.
      const uint8_t* row = store.lockedRows + size_t{y} * static_cast<uint32_t>(store.slotSize);
      return Line(row, row + store.widestLine);
    }
    const PageBitmap* bitmap = state_->resultBitmap;
    return Line(bitmap->Row(y), bitmap->Row(y) + bitmap->rowBytes);
  }

  UnpackState* state_ = nullptr;
  std::unique_ptr<PageBitmap> bitmap_;
};

TEST_F(LineStoreTest, TrimsThePageToItsContentInWholeWords) {
  // Widths round up to whole 16-pixel words: pixel 1500 lies in byte 187, so 188 bytes stay, while
  // 215 bytes become 216. An all-white page keeps the starting width of 1 byte, rounded to 2.
  struct Case {
    const char* name;
    int blackPixel;  // -1: none
    uint32_t rowBytes;
  } cases[] = {
      {"all white", -1, 2},
      {"rightmost black pixel 1500", 1500, 188},
      {"widest line 215 bytes", 214 * 8, 216},
      {"black in the last byte", 1727, 216},
  };
  for (bool memory : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (memory ? ", memory mode" : ", bitmap mode"));
      DoneUnpackState(state_);
      InitUnpackState(state_, nullptr, nullptr);
      state_->memoryMode = memory;
      // Ties polarity to mode, so trimming is tried with white as 0xFF and as 0x00.
      state_->invert = !memory;
      ASSERT_EQ(Page({LineWith(216, !memory), LineWith(216, !memory, c.blackPixel), Line{}}), 0);
      EXPECT_EQ(state_->store.lineCount, 3u);
      EXPECT_EQ(state_->store.widestLine, c.rowBytes);
      if (!memory) {
        EXPECT_EQ(state_->resultWidth, static_cast<int32_t>(c.rowBytes * 8));
        EXPECT_EQ(state_->resultHeight, 3);
        EXPECT_EQ(state_->store.memoryBlock, 0u);
      }
      Line expected = LineWith(c.rowBytes, !memory, c.blackPixel);
      EXPECT_EQ(Row(0), LineWith(c.rowBytes, !memory));
      EXPECT_EQ(Row(1), expected);
      EXPECT_EQ(Row(2), LineWith(c.rowBytes, !memory));
      FreeLineStore(*state_);
      // The next page end resets this pointer without freeing what it points to.
      DeletePageBitmap(state_->resultBitmap);
    }
  }
}

TEST_F(LineStoreTest, ShortLinesAreWhiteBeyondTheirEnd) {
  state_->invert = TRUE;
  // Pixel 2047 is the last of a 256-byte slot, so nothing is trimmed and the white fill behind the
  // shorter lines shows in full.
  ASSERT_EQ(Page({LineWith(256, true, 2047), LineWith(216, true), LineWith(108, true)}), 0);
  EXPECT_EQ(Row(0), LineWith(256, true, 2047));
  EXPECT_EQ(Row(1), LineWith(256, true));
  EXPECT_EQ(Row(2), LineWith(256, true));
}

// The block holds at least the units in use; a page after a page takes the block it left.
TEST_F(LineStoreTest, GrowsTheBlockBy256KBeforeLine1025) {
  ASSERT_EQ(Call(lfStartOfPage), 0);
  // Line i has pixel i black, so rows can be told apart after the block has grown.
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(Call(0, LineWith(216, false, i)), 0);
  EXPECT_EQ(state_->store.blockCount, 1);
  EXPECT_GE(GlobalSize(state_->store.memoryBlock), 262144u);
  ASSERT_EQ(Call(0, LineWith(216, false, 1024)), 0);
  EXPECT_EQ(state_->store.blockCount, 2);
  EXPECT_GE(GlobalSize(state_->store.memoryBlock), 524288u);
  const HGLOBAL block = state_->store.memoryBlock;
  state_->memoryMode = TRUE;
  ASSERT_EQ(Call(lfEndOfPage), 0);
  // Pixel 1024 lies in byte 128, so 129 bytes are needed, rounded to 130.
  EXPECT_EQ(state_->store.widestLine, 130u);
  for (uint32_t y : {0u, 1023u, 1024u}) EXPECT_EQ(Row(y), LineWith(130, false, static_cast<int>(y))) << y;
  FreeLineStore(*state_);
  ASSERT_EQ(Call(lfStartOfPage), 0);
  EXPECT_EQ(state_->store.memoryBlock, block);
  for (int i = 0; i < 1025; ++i) ASSERT_EQ(Call(0, LineWith(216, false)), 0);
  EXPECT_EQ(state_->store.blockCount, 2);
  EXPECT_EQ(state_->store.memoryBlock, block);
}

TEST_F(LineStoreTest, APageWithoutLinesEndsWithoutBitmapOrRows) {
  for (bool memory : {false, true}) {
    state_->memoryMode = memory;
    ASSERT_EQ(Page({}), 0);
    EXPECT_EQ(state_->resultBitmap, nullptr);
    EXPECT_EQ(state_->resultWidth, 0);
    EXPECT_EQ(state_->resultHeight, 0);
    EXPECT_EQ(state_->store.memoryBlock, 0u);
  }
}

TEST_F(LineStoreTest, ScalesTheWholePage) {
  // Sizes round down, so 11 rows halved give 5. A width of 1730 pixels needs 217 bytes, padded to
  // 218.
  struct Case {
    const char* name;
    bool memory;
    ScaleFactors factors;
    uint32_t lines;
    uint32_t width, height, rowBytes;
  } cases[] = {
      {"2/2 is no scaling", false, {2, 2, 2, 2}, 1100, 1728, 1100, 216},
      {"half across", false, {1, 2, 1, 1}, 10, 864, 10, 108},
      {"three halves down", false, {1, 1, 3, 2}, 1100, 1728, 1650, 216},
      {"memory mode, 1730 pixels", true, {1730, 1728, 1, 1}, 4, 1730, 4, 218},
      {"memory mode, half down", true, {1, 1, 1, 2}, 11, 1728, 5, 216},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoneUnpackState(state_);
    InitUnpackState(state_, nullptr, nullptr);
    state_->memoryMode = c.memory;
    SetScaleFactors(state_, c.factors.horizMult, c.factors.horizDiv, c.factors.vertMult, c.factors.vertDiv);
    ASSERT_EQ(Page(std::vector<Line>(c.lines, LineWith(216, false, 1727))), 0);
    EXPECT_EQ(state_->store.lineCount, c.height);
    if (c.memory) {
      EXPECT_EQ(state_->store.widestLine, c.rowBytes);
      EXPECT_EQ(state_->resultBitmap, nullptr);
      // The black right edge stays black; the word's padding is white.
      Line last = Row(c.height - 1);
      EXPECT_EQ(last[(c.width - 1) / 8] & (0x80 >> ((c.width - 1) % 8)), 0x80 >> ((c.width - 1) % 8));
      if (c.width % 16 != 0) {
        EXPECT_EQ(last.back() & 1, 0);
      }
    } else {
      EXPECT_EQ(state_->resultWidth, static_cast<int32_t>(c.width));
      EXPECT_EQ(state_->resultHeight, static_cast<int32_t>(c.height));
      EXPECT_EQ(state_->resultBitmap->rowBytes, c.rowBytes);
      EXPECT_EQ(state_->store.widestLine, c.width / 8);
    }
    FreeLineStore(*state_);
  }
}

// Memory stays bounded whatever the factors: a scaled page beyond 65535 rows or pixels or 16 MB
// is refused before anything is made; one within them is made.
TEST_F(LineStoreTest, APageScaledBeyondThePageBoundsIsRefused) {
  // The limits are met exactly from both sides: 4095 x 16 is 65520 pixels and passes, 4096 x 16 is
  // 65536 and fails. With 16384 pixels, or 2048 bytes, a row, 8192 rows make exactly 16 MB and one
  // more is refused.
  struct Case {
    uint32_t horizMult, vertMult;
    int32_t result;
  };
  // One line of 16 pixels: 16 x mult wide, mult lines.
  const Case cases[] = {{1u << 16, 1u << 12, ecFaxPageTooLarge},
                        {4096, 1, ecFaxPageTooLarge},
                        {1, 65536, ecFaxPageTooLarge},
                        {1024, 8193, ecFaxPageTooLarge},
                        {1, 65535, 0},
                        {4095, 1, 0},
                        {1024, 8192, 0}};
  for (const Case& c : cases) {
    SetScaleFactors(state_, c.horizMult, 1, c.vertMult, 1);
    EXPECT_EQ(Page({LineWith(2, false, 0)}), c.result) << c.horizMult << " x " << c.vertMult;
    EXPECT_EQ(state_->resultBitmap != nullptr, c.result == 0);
    DeletePageBitmap(state_->resultBitmap);
  }
}

}  // namespace
