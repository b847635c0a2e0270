#include "platform/vcl/bitmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/vcl/stream_errors.h"
#include "tests/support/platform/raised.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/image_tools.h"
#include "tests/support/system/ovx_pages.h"

namespace {

namespace fs = std::filesystem;
using test_support::Raised;
using test_support::RaisedBy;
using test_support::Raises;
using test_support::ReadFileBytes;
using test_support::SamePixelsAs;

printing::PbmImage Picture(int width, int height, std::initializer_list<std::pair<int, int>> black_pixels) {
  printing::PbmImage picture = test_support::BlankImage(width, height);
  for (auto [x, y] : black_pixels) picture.SetBlack(x, y, true);
  return picture;
}

// The picture as a monochrome device bitmap holds it (1 = white, rows of whole 16-bit words,
// the padding black so that a copy that takes it along shows), taken at `width`.
TBitmap BitmapAtWidth(const printing::PbmImage& picture, int width) {
  int row_bytes = 2 * ((picture.width + 15) / 16);
  std::vector<uint8_t> rows(static_cast<size_t>(row_bytes) * picture.height, 0);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!picture.IsBlack(x, y)) rows[y * row_bytes + x / 8] |= 0x80 >> (x % 8);
    }
  }
  TBitmap bitmap;
  bitmap.AssignMonochromeRows(width, picture.height, rows.data(), row_bytes, picture.width);
  return bitmap;
}

TBitmap BitmapOf(const printing::PbmImage& picture) { return BitmapAtWidth(picture, picture.width); }

class BitmapTest : public ::testing::Test {
 protected:
  printing::PbmImage SavedAndReadBack(const TBitmap& bitmap) {
    bitmap.SaveToFile("C:\\PICTURE.BMP");
    return test_support::ReadWithPillow(machine_.Host("C:\\PICTURE.BMP"));
  }

  test_support::TempMachine machine_;
};

TEST_F(BitmapTest, SavesTheMonochromeFileRowsBottomUp) {
  std::ofstream(machine_.Host("C:\\PICTURE.BMP")) << std::string(500, 'x');  // replaced, not overwritten
  TBitmap bitmap = BitmapOf(Picture(20, 2, {{0, 0}, {0, 1}, {5, 1}, {19, 1}}));
  EXPECT_TRUE(bitmap.Monochrome());
  EXPECT_EQ(bitmap.Width(), 20);
  EXPECT_EQ(bitmap.Height(), 2);
  // Saved under a lower-case name and read back below under the upper-case one: both must reach
  // the same file.
  bitmap.SaveToFile("c:\\picture.bmp");
  // In the bottom row the black pixels 0 and 5 clear 0x80 and 0x04, which leaves 0x7B; pixel 19
  // clears 0x10 in the third byte, which leaves 0xEF.
  const uint8_t expected[] = {
      'B',  'M',  70,   0,    0,    0,    0,    0, 0, 0, 62, 0, 0, 0,  // file header: 62 + 2 rows of 4 bytes
      40,   0,    0,    0,    20,   0,    0,    0, 2, 0, 0,  0, 1, 0,
      1,    0,  // 20 x 2, one plane, one bit
      0,    0,    0,    0,    8,    0,    0,    0, 0, 0, 0,  0, 0, 0,
      0,    0,                                      // no compression, 8 bytes, no resolution
      2,    0,    0,    0,    0,    0,    0,    0,  // two colours
      0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0,  // black, white
      0x7B, 0xFF, 0xEF, 0xFF,                       // the bottom row first, white padding
      0x7F, 0xFF, 0xFF, 0xFF,
  };
  EXPECT_EQ(ReadFileBytes(machine_.Host("C:\\PICTURE.BMP")),
            std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST_F(BitmapTest, RowsTakenAtAnotherWidthStayTopLeftWithTheRestWhite) {
  const printing::PbmImage narrow = Picture(20, 3, {{0, 0}, {19, 0}, {7, 1}, {8, 2}});
  const printing::PbmImage page = Picture(1504, 4, {{0, 0}, {1503, 3}});
  struct Case {
    const char* name;
    printing::PbmImage picture;
    int width;
    printing::PbmImage expected;
  } cases[] = {
      {"wider", narrow, 40, test_support::WithWidth(narrow, 40)},
      {"narrower within a byte", Picture(40, 2, {{12, 0}, {13, 0}, {39, 1}}), 13, Picture(13, 2, {{12, 0}})},
      {"wider within the row's bytes", Picture(13, 2, {{12, 0}, {0, 1}}), 30,
       Picture(30, 2, {{12, 0}, {0, 1}})},
      {"the same width", narrow, 20, narrow},
      {"a trimmed page to fax width", page, 1728, test_support::WithWidth(page, 1728)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bitmap = BitmapAtWidth(c.picture, c.width);
    EXPECT_EQ(bitmap.Width(), c.width);
    EXPECT_EQ(bitmap.Height(), c.picture.height);
    EXPECT_TRUE(bitmap.Monochrome());
    EXPECT_TRUE(SamePixelsAs(SavedAndReadBack(bitmap), c.expected));
    // Byte for byte what a bitmap made at that width holds, the rows' padding white.
    const std::string saved = ReadFileBytes(machine_.Host("C:\\PICTURE.BMP"));
    BitmapOf(c.expected).SaveToFile("C:\\PICTURE.BMP");
    EXPECT_EQ(saved, ReadFileBytes(machine_.Host("C:\\PICTURE.BMP")));
  }
}

TEST_F(BitmapTest, SavingRaisesTheStreamErrors) {
  std::ofstream(machine_.Host("C:\\FILE")) << "a file where a folder should be";
  // The first three paths fail when the file is created; the last one can be created but not
  // written, so it must raise the other error.
  struct Case {
    const char* file;
    Raised raised;
  } cases[] = {
      {"C:\\NOWHERE\\PICTURE.BMP", Raises<EFCreateError>("Cannot create file C:\\NOWHERE\\PICTURE.BMP")},
      {"C:\\FILE\\PICTURE.BMP", Raises<EFCreateError>("Cannot create file C:\\FILE\\PICTURE.BMP")},
      {"C:\\", Raises<EFCreateError>("Cannot create file C:\\")},
      {"Z:\\dev\\full", Raises<EWriteError>("Stream write error")},
  };
  // An all-white page of 62 + 100 * 216 = 21662 bytes.
  TBitmap bitmap = BitmapOf(Picture(1728, 100, {}));
  for (const Case& c : cases) {
    EXPECT_EQ(RaisedBy([&] { bitmap.SaveToFile(c.file); }), c.raised) << c.file;
  }
  // The refused save must leave the plain file in its path untouched.
  EXPECT_EQ(ReadFileBytes(machine_.Host("C:\\FILE")), "a file where a folder should be");
}

}  // namespace
