// Pages coded by netpbm's pbmtog3, wrapped as OVX pages of both layouts, come out of the
// unpacker component as BMP and TIFF files whose pixels, as Pillow reads them, are the original pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
using test_support::SamePixelsAs;
using test_support::WithWidth;

// Text-like lines, and rows that code to extremes: a pixel at either edge, a black row, a row
// of alternating pixels.
PbmImage TextLikePage(int width, int height, unsigned seed) {
  PbmImage page = test_support::TextLikeImage(width, height, seed);
  page.SetBlack(0, 0, true);
  page.SetBlack(width - 1, height - 1, true);
  for (int x = 0; x < width; ++x) page.SetBlack(x, 1, true);
  for (int x = 0; x < width; x += 2) page.SetBlack(x, 2, true);
  return page;
}

// Splits a stream whose EOLs end on byte boundaries after every byte that ends an EOL.
std::vector<std::string> SplitAtEols(const std::string& stream) {
  std::vector<std::string> records(1);
  int zeros = 0;
  for (char byte : stream) {
    records.back() += byte;
    bool ends_eol = false;
    for (int bit = 0; bit < 8; ++bit) {
      bool one = (static_cast<uint8_t>(byte) >> bit) & 1;
      ends_eol = one && zeros >= 11;
      zeros = one ? 0 : zeros + 1;
    }
    if (ends_eol) records.emplace_back();
  }
  if (records.back().empty()) records.pop_back();
  return records;
}

struct SourcePage {
  PbmImage image;
  uint16_t flags;  // pfFine, pfWide2048
};

class RoundTripTest : public ::testing::Test {
 protected:
  // The page coded by pbmtog3, least significant bit first, EOLs byte-aligned if asked.
  std::string G3(const PbmImage& image, bool align) {
    fs::path pbm = machine_.Host("C:\\PAGE.PBM");
    WritePbmFile(pbm.string(), image);
    std::vector<std::string> command = {"/usr/bin/pbmtog3", "-reversebits", "-nofixedwidth", pbm.string()};
    if (align) command.insert(command.begin() + 1, "-align8");
    test_support::ProgramResult coded = test_support::RunProgram(command);
    EXPECT_EQ(coded.status, 0) << coded.err;
    return coded.out;
  }

  std::string OvxOf(const std::vector<SourcePage>& pages, bool line_records) {
    std::vector<OvxTestPage> ovx_pages;
    for (const SourcePage& page : pages) {
      if (!line_records) {
        ovx_pages.push_back({page.flags, G3(page.image, false)});
        continue;
      }
      std::string records;
      for (const std::string& record : SplitAtEols(G3(page.image, true)))
        records += test_support::LineRecord(record);
      ovx_pages.push_back({static_cast<uint16_t>(page.flags | pfLineLengths), records});
    }
    return test_support::OvxFileBytes(ovx_pages);
  }

  // What the unpacker makes of a page by default: standard-resolution pages doubled.
  static PbmImage Decoded(const SourcePage& page) {
    return (page.flags & pfFine) ? page.image : DoubleHeight(page.image);
  }

  void ExpectRoundTrip(const std::vector<SourcePage>& pages) {
    for (bool line_records : {false, true}) {
      SCOPED_TRACE(line_records ? "line records" : "continuous");
      test_support::WriteFileBytes(machine_.Host("C:\\FAX.OVX"), OvxOf(pages, line_records));
      for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "page " << i + 1);
        int32_t page = static_cast<int32_t>(i + 1);
        PbmImage expected = Decoded(pages[i]);
        int bmp_width = (pages[0].flags & pfWide2048) ? 2048 : 1728;

        TOrvFaxUnpacker unpacker(nullptr);
        unpacker.SetInFileName("C:\\FAX.OVX");
        unpacker.SetOutFileName("C:\\PAGE.BMP");
        unpacker.UnpackPageToBmp(page);
        EXPECT_TRUE(SamePixelsAs(test_support::ReadWithPillow(machine_.Host("C:\\PAGE.BMP")),
                                 WithWidth(expected, bmp_width)));

        unpacker.SetOutFileName("C:\\PAGE.TIF");
        unpacker.UnpackPageToTiff(page);
        PbmImage tiff = test_support::ReadWithPillow(machine_.Host("C:\\PAGE.TIF"));
        EXPECT_EQ(tiff.width % 16, 0);
        EXPECT_TRUE(SamePixelsAs(WithWidth(tiff, expected.width), expected));
      }
    }
  }

  test_support::TempMachine machine_;
};

TEST_F(RoundTripTest, NarrowPagesOfBothResolutions) {
  PbmImage narrow_content = TextLikePage(1728, 200, 3);
  narrow_content = WithWidth(WithWidth(narrow_content, 900), 1728);  // black ends at pixel 899
  ExpectRoundTrip(
      {{TextLikePage(1728, 700, 1), pfFine}, {TextLikePage(1728, 300, 2), 0}, {narrow_content, pfFine}});
}

TEST_F(RoundTripTest, WidePages) {
  ExpectRoundTrip(
      {{TextLikePage(2048, 400, 4), pfFine | pfWide2048}, {TextLikePage(2048, 100, 5), pfWide2048}});
}

}  // namespace
