// Pages coded by our band coder and writer, decoded by netpbm's g3topbm: the pixels that come
// back must be the pixels that went in.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "ovx/ovx_format.h"
#include "printing/pbm_image.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/page_coder.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

// All-black, alternating single pixels, alternating pairs, and white lines in turn.
printing::PbmImage StripesImage() {
  printing::PbmImage image = BlankImage(1728, 64);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      switch (y % 4) {
        case 0:
          image.SetBlack(x, y, true);
          break;
        case 1:
          image.SetBlack(x, y, x % 2 == (y / 4) % 2);
          break;
        case 2:
          image.SetBlack(x, y, (x / 2) % 2 == 0);
          break;
        default:
          break;
      }
    }
  }
  return image;
}

class CoderExternalTest : public ::testing::Test {
 protected:
  // Codes the images as one document and returns each page decoded by g3topbm.
  std::vector<printing::PbmImage> CodeAndDecode(const std::vector<printing::PbmImage>& images,
                                                Orientation orientation, int band_lines = kBandLines) {
    PageCoder coder(Resolution::kFine, orientation);
    EXPECT_EQ(coder.Start("C:\\TEST.OVX"), 0);
    for (const printing::PbmImage& image : images) coder.Page(MonoPageOf(image), band_lines);
    EXPECT_EQ(coder.Job().status, 0);
    EXPECT_EQ(coder.Finish(), 0);
    OvxFile file = ParseOvx(ReadFileBytes(machine_.Host("C:\\TEST.OVX")));
    EXPECT_TRUE(file.valid);
    std::vector<printing::PbmImage> pages;
    for (const OvxPage& page : file.pages) pages.push_back(DecodeWithG3topbm(page, machine_.Dir()));
    return pages;
  }

  TempMachine machine_;
};

void ExpectSamePixels(const printing::PbmImage& decoded, const printing::PbmImage& expected,
                      const std::string& what) {
  std::string where;
  EXPECT_TRUE(SamePixels(decoded, expected, &where)) << what << ": " << where;
}

TEST_F(CoderExternalTest, PortraitPagesDecodeToThePixelsPrinted) {
  struct Case {
    std::string what;
    printing::PbmImage image;
    int band_lines;
  };
  const Case cases[] = {
      {"text page", TextLikeImage(1728, 600, 1), kBandLines},
      {"random page", RandomImage(1728, 200, 2), kBandLines},
      {"black and alternating lines", StripesImage(), 7},
      {"narrow band (Statement)", TextLikeImage(1122, 300, 3), kBandLines},
      {"wide band (Ledger)", RandomImage(3468, 100, 4), kBandLines},
      {"odd width", RandomImage(1727, 50, 5), kBandLines},
      {"band over several segments", TextLikeImage(1728, 1100, 6), 1000},
  };
  for (const Case& c : cases) {
    std::vector<printing::PbmImage> pages = CodeAndDecode({c.image}, Orientation::kPortrait, c.band_lines);
    ASSERT_EQ(pages.size(), 1u) << c.what;
    ExpectSamePixels(pages[0], AsFaxPage(c.image), c.what);
  }
}

TEST_F(CoderExternalTest, EveryPageOfADocumentDecodesOnItsOwn) {
  std::vector<printing::PbmImage> images = {TextLikeImage(1728, 300, 7), BlankImage(1728, 100),
                                            RandomImage(1728, 80, 8)};
  std::vector<printing::PbmImage> pages = CodeAndDecode(images, Orientation::kPortrait);
  ASSERT_EQ(pages.size(), 3u);
  for (size_t i = 0; i < images.size(); ++i)
    ExpectSamePixels(pages[i], images[i], "page " + std::to_string(i + 1));
}

TEST_F(CoderExternalTest, LandscapePagesAreTurnedCounterClockwise) {
  // An F near the landscape page's top-left corner: its turned image must not be mirrored.
  printing::PbmImage glyph = BlankImage(2156, 1728);
  for (int y = 20; y < 120; ++y) glyph.SetBlack(10, y, true);
  for (int x = 10; x < 70; ++x) glyph.SetBlack(x, 20, true);
  for (int x = 10; x < 50; ++x) glyph.SetBlack(x, 70, true);

  std::vector<printing::PbmImage> pages = CodeAndDecode({glyph}, Orientation::kLandscape);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].height, 2160);  // 270 byte columns of 8 lines
  // The F's stem runs along the bottom of the fax page, its bars point up.
  EXPECT_TRUE(pages[0].IsBlack(20, 2159 - 10));
  EXPECT_TRUE(pages[0].IsBlack(119, 2159 - 10));
  EXPECT_TRUE(pages[0].IsBlack(20, 2159 - 69));
  EXPECT_TRUE(pages[0].IsBlack(70, 2159 - 49));
  EXPECT_FALSE(pages[0].IsBlack(70, 2159 - 69));
  ExpectSamePixels(pages[0], TurnedCounterClockwise(glyph), "glyph");
}

TEST_F(CoderExternalTest, LandscapeLinesBeyondTheFaxWidthAreDroppedAndMissingOnesWhite) {
  const printing::PbmImage short_page = TextLikeImage(2156, 1000, 9);
  const printing::PbmImage long_page = RandomImage(1734, 1800, 10);
  std::vector<printing::PbmImage> pages =
      CodeAndDecode({short_page, long_page}, Orientation::kLandscape, 100);
  ASSERT_EQ(pages.size(), 2u);
  ExpectSamePixels(pages[0], TurnedCounterClockwise(short_page), "1000 stored lines");
  ExpectSamePixels(pages[1], TurnedCounterClockwise(long_page), "1800 stored lines");
}

}  // namespace
