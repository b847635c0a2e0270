// Pages coded by our band coder and writer, decoded by netpbm's g3topbm: the pixels that come
// back must be the pixels that went in.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "ovx/ovx_format.h"
#include "ovx/t4_codes.h"
#include "tests/support/temp_machine.h"
#include "tools/page_coder.h"
#include "tools/pbm_image.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFileBytes;
using test_support::RunCommand;
using test_support::TempMachine;

PbmImage BlankImage(int width, int height) {
  PbmImage image;
  image.width = width;
  image.height = height;
  image.bits.assign(static_cast<size_t>(image.RowBytes()) * height, 0);
  return image;
}

// Lines of words: glyph-sized blocks with holes, gaps between words and lines.
PbmImage TextLikeImage(int width, int height, unsigned seed) {
  PbmImage image = BlankImage(width, height);
  std::mt19937 random(seed);
  for (int top = 40; top + 24 < height; top += 48) {
    for (int x = 60; x + 16 < width - 60;) {
      int letters = 2 + static_cast<int>(random() % 8);
      for (int l = 0; l < letters && x + 16 < width - 60; ++l, x += 18) {
        for (int y = 0; y < 24; ++y) {
          for (int dx = 0; dx < 14; ++dx) {
            if (random() % 3 != 0) image.SetBlack(x + dx, top + y, true);
          }
        }
      }
      x += 30;
    }
  }
  return image;
}

PbmImage RandomImage(int width, int height, unsigned seed) {
  PbmImage image = BlankImage(width, height);
  std::mt19937 random(seed);
  for (uint8_t& byte : image.bits) byte = static_cast<uint8_t>(random());
  for (int y = 0; y < height; ++y) {
    for (int x = width; x < image.RowBytes() * 8; ++x) image.SetBlack(x, y, false);
  }
  return image;
}

// All-black, alternating single pixels, alternating pairs, and white lines in turn.
PbmImage StripesImage() {
  PbmImage image = BlankImage(1728, 64);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      switch (y % 4) {
        case 0: image.SetBlack(x, y, true); break;
        case 1: image.SetBlack(x, y, x % 2 == (y / 4) % 2); break;
        case 2: image.SetBlack(x, y, (x / 2) % 2 == 0); break;
        default: break;
      }
    }
  }
  return image;
}

// What a fax page of `image` must look like: 1728 pixels, cut or padded with white.
PbmImage AsFaxPage(const PbmImage& image) {
  PbmImage page = BlankImage(kFaxLineWidth, image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < std::min(image.width, kFaxLineWidth); ++x) page.SetBlack(x, y, image.IsBlack(x, y));
  }
  return page;
}

// The landscape page turned counter-clockwise: the right edge on top, the top edge on the left.
PbmImage TurnedCounterClockwise(const PbmImage& landscape) {
  int columns = (landscape.width + 7) / 8 * 8;
  PbmImage page = BlankImage(kFaxLineWidth, columns);
  for (int r = 0; r < columns; ++r) {
    int x = columns - 1 - r;
    for (int p = 0; p < std::min(landscape.height, kFaxLineWidth); ++p) {
      if (x < landscape.width) page.SetBlack(p, r, landscape.IsBlack(x, p));
    }
  }
  return page;
}

class CoderExternalTest : public ::testing::Test {
 protected:
  CoderExternalTest() { ReversedCodeTables(); }

  // Codes the images as one document and returns each page decoded by g3topbm.
  std::vector<PbmImage> CodeAndDecode(const std::vector<PbmImage>& images, Orientation orientation,
                                      int band_lines = kBandLines) {
    PageCoder coder(Resolution::kFine, orientation);
    EXPECT_EQ(coder.Start("C:\\TEST.OVX"), 0);
    for (const PbmImage& image : images) coder.Page(MonoPageOf(image), band_lines);
    EXPECT_EQ(coder.Job().status, 0);
    EXPECT_EQ(coder.Finish(), 0);
    return DecodePages(ReadFileBytes(machine_.Host("C:\\TEST.OVX")));
  }

  // The line data of every page, without the length fields, as a raw G3 stream for g3topbm.
  std::vector<PbmImage> DecodePages(const std::string& file) {
    std::vector<PbmImage> pages;
    uint16_t count = 0;
    std::memcpy(&count, file.data() + 32, 2);
    size_t at = kOvxFirstPageOffset;
    for (int page = 0; page < count; ++page) {
      uint32_t length = 0;
      std::memcpy(&length, file.data() + at, 4);
      std::string g3;
      size_t record = at + 16;
      for (size_t end = record + length; record < end;) {
        uint16_t n = static_cast<uint8_t>(file[record]) | static_cast<uint8_t>(file[record + 1]) << 8;
        g3 += file.substr(record + 2, n);
        record += 2 + n;
      }
      at = record;
      pages.push_back(DecodeG3(g3));
    }
    EXPECT_EQ(at, file.size());
    return pages;
  }

  PbmImage DecodeG3(const std::string& g3) {
    fs::path g3_file = machine_.Dir() / "page.g3";
    fs::path pbm_file = machine_.Dir() / "page.pbm";
    {
      std::ofstream out(g3_file, std::ios::binary);
      out << g3;
    }
    std::string command = "g3topbm -reversebits " + g3_file.string() + " > " + pbm_file.string() +
                          " 2> " + (machine_.Dir() / "g3topbm.log").string();
    EXPECT_EQ(RunCommand(command), 0) << ReadFileBytes(machine_.Dir() / "g3topbm.log");
    std::vector<PbmImage> images;
    std::string error;
    EXPECT_TRUE(ReadPbmFile(pbm_file.string(), &images, &error)) << error;
    return images.empty() ? PbmImage{} : images[0];
  }

  TempMachine machine_;
};

void ExpectSamePixels(const PbmImage& decoded, const PbmImage& expected, const std::string& what) {
  ASSERT_EQ(decoded.width, expected.width) << what;
  ASSERT_EQ(decoded.height, expected.height) << what;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      ASSERT_EQ(decoded.IsBlack(x, y), expected.IsBlack(x, y)) << what << " at " << x << "," << y;
    }
  }
}

TEST_F(CoderExternalTest, PortraitPagesDecodeToThePixelsPrinted) {
  struct Case {
    std::string what;
    PbmImage image;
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
    std::vector<PbmImage> pages = CodeAndDecode({c.image}, Orientation::kPortrait, c.band_lines);
    ASSERT_EQ(pages.size(), 1u) << c.what;
    ExpectSamePixels(pages[0], AsFaxPage(c.image), c.what);
  }
}

TEST_F(CoderExternalTest, EveryPageOfADocumentDecodesOnItsOwn) {
  std::vector<PbmImage> images = {TextLikeImage(1728, 300, 7), BlankImage(1728, 100), RandomImage(1728, 80, 8)};
  std::vector<PbmImage> pages = CodeAndDecode(images, Orientation::kPortrait);
  ASSERT_EQ(pages.size(), 3u);
  for (size_t i = 0; i < images.size(); ++i) ExpectSamePixels(pages[i], images[i], "page " + std::to_string(i + 1));
}

TEST_F(CoderExternalTest, LandscapePagesAreTurnedCounterClockwise) {
  // An F near the landscape page's top-left corner: its turned image must not be mirrored.
  PbmImage glyph = BlankImage(2156, 1728);
  for (int y = 20; y < 120; ++y) glyph.SetBlack(10, y, true);
  for (int x = 10; x < 70; ++x) glyph.SetBlack(x, 20, true);
  for (int x = 10; x < 50; ++x) glyph.SetBlack(x, 70, true);

  std::vector<PbmImage> pages = CodeAndDecode({glyph}, Orientation::kLandscape);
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
  const PbmImage short_page = TextLikeImage(2156, 1000, 9);
  const PbmImage long_page = RandomImage(1734, 1800, 10);
  std::vector<PbmImage> pages = CodeAndDecode({short_page, long_page}, Orientation::kLandscape, 100);
  ASSERT_EQ(pages.size(), 2u);
  ExpectSamePixels(pages[0], TurnedCounterClockwise(short_page), "1000 stored lines");
  ExpectSamePixels(pages[1], TurnedCounterClockwise(long_page), "1800 stored lines");
}

}  // namespace
