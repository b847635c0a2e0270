// Pages written as BMP files through the unpacker component, read back by Pillow and netpbm.
#include <gtest/gtest.h>

#include <filesystem>

#include "ovx/ovx_format.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/image_tools.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"
#include "unpacker/component/fax_unpacker.h"

namespace {

namespace fs = std::filesystem;
using test_support::DoubleHeight;
using test_support::OvxTestPage;
using test_support::ReadFileBytes;
using test_support::RecordPageOf;
using test_support::SamePixelsAs;
using test_support::TempMachine;
using test_support::WithWidth;

// A half-width standard-resolution page in the bitmap output, which ORs the pixel pairs with
// 1 = white: a pair is black only when both pixels are.
PbmImage HalfWidth(const PbmImage& image) {
  PbmImage halved = test_support::BlankImage(image.width / 2, image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < halved.width; ++x) {
      if (image.IsBlack(2 * x, y) && image.IsBlack(2 * x + 1, y)) halved.SetBlack(x, y, true);
    }
  }
  return halved;
}

PbmImage Page(int width, int height, std::initializer_list<std::pair<int, int>> black_pixels) {
  PbmImage page = test_support::BlankImage(width, height);
  for (auto [x, y] : black_pixels) page.SetBlack(x, y, true);
  return page;
}

class BmpPageTest : public ::testing::Test {
 protected:
  // Page `page` of the file written as a BMP by the component.
  void WriteBmp(const std::vector<OvxTestPage>& pages, int32_t page, const char* out,
                TAutoScaleMode mode = asDoubleHeight) {
    test_support::WriteFileBytes(machine_.Host("C:\\IN.OVX"), test_support::OvxFileBytes(pages));
    TOrvFaxUnpacker unpacker(nullptr);
    unpacker.SetAutoScaleMode(mode);
    unpacker.SetInFileName("C:\\IN.OVX");
    unpacker.SetOutFileName(out);
    unpacker.UnpackPageToBmp(page);
  }

  TempMachine machine_;
};

TEST_F(BmpPageTest, AStandardPageBecomesA1728By2200Bitmap) {
  PbmImage page = Page(1728, 1100, {{0, 0}, {1727, 0}, {500, 600}, {1727, 1099}});
  WriteBmp({RecordPageOf(page, 0)}, 1, "C:\\PAGE1.bmp");
  fs::path file = machine_.Host("C:\\PAGE1.bmp");
  std::string bmp = ReadFileBytes(file);
  ASSERT_EQ(bmp.size(), 62u + 216 * 2200);
  const uint8_t header[62] = {
      'B', 'M', 0x7E, 0x40, 0x07, 0x00, 0,    0, 0,    0,    62, 0, 0,    0,              // 62 + 475200
      40,  0,   0,    0,    0xC0, 0x06, 0,    0, 0x98, 0x08, 0,  0, 1,    0,    1,    0,  // 1728 x 2200
      0,   0,   0,    0,    0x40, 0x40, 0x07, 0, 0,    0,    0,  0, 0,    0,    0,    0,
      2,   0,   0,    0,    0,    0,    0,    0, 0,    0,    0,  0, 0xFF, 0xFF, 0xFF, 0};
  EXPECT_EQ(bmp.substr(0, 62), std::string(reinterpret_cast<const char*>(header), 62));
  EXPECT_EQ(static_cast<uint8_t>(bmp[62 + 215]), 0xFE);  // the bottom row first: pixel 1727 black
  std::string description;
  EXPECT_TRUE(SamePixelsAs(test_support::ReadWithPillow(file, &description), DoubleHeight(page)));
  EXPECT_EQ(description, "BMP 0");
  test_support::ProgramResult netpbm = test_support::RunProgram({"/usr/bin/bmptopnm", file.string()});
  ASSERT_EQ(netpbm.status, 0) << netpbm.err;
  std::vector<PbmImage> images;
  std::string error;
  ASSERT_TRUE(ParsePbm(netpbm.out, &images, &error)) << error;
  EXPECT_TRUE(SamePixelsAs(images.at(0), DoubleHeight(page)));
}

TEST_F(BmpPageTest, ThePageWidthFollowsPageOne) {
  PbmImage wide = Page(2048, 3, {{2047, 0}, {1800, 2}});
  PbmImage narrow_content = Page(2048, 3, {{1000, 1}});  // a wide page whose content ends early
  PbmImage narrow = Page(1728, 3, {{1000, 1}, {1726, 1}, {1727, 1}});
  struct Case {
    const char* name;
    std::vector<OvxTestPage> pages;
    int32_t page;
    TAutoScaleMode mode;
    PbmImage expected;
  } cases[] = {
      {"fine wide page", {RecordPageOf(wide, pfFine | pfWide2048)}, 1, asDoubleHeight, wide},
      {"wide page 2 after a narrow page 1",
       {RecordPageOf(narrow, pfFine), RecordPageOf(wide, pfFine | pfWide2048)},
       2,
       asDoubleHeight,
       WithWidth(wide, 1728)},
      {"content ending at pixel 1000",
       {RecordPageOf(narrow_content, pfFine)},
       1,
       asDoubleHeight,
       WithWidth(narrow_content, 1728)},
      {"half width", {RecordPageOf(narrow, 0)}, 1, asHalfWidth, WithWidth(HalfWidth(narrow), 1728)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBmp(c.pages, c.page, "C:\\PAGE", c.mode);
    EXPECT_TRUE(SamePixelsAs(test_support::ReadWithPillow(machine_.Host("C:\\PAGE")), c.expected));
  }
}

}  // namespace
