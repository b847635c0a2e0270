#include "converter/convert_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ovx/ovx_format.h"
#include "pack/orv_error_codes.h"
#include "printing/pbm_image.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"
#include "tests/support/system/page_coder.h"
#include "tests/support/system/page_rows_image.h"
#include "tests/support/system/pbm_files.h"
#include "unpacker/page_rows.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

class ConvertEngineTest : public ::testing::Test {
 protected:
  ~ConvertEngineTest() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  void Run(const std::vector<std::string>& argv) const {
    ProgramResult run = RunProgram({"/bin/sh", "-c", Joined(argv)});
    ASSERT_EQ(run.status, 0) << Joined(argv) << "\n" << run.err;
  }
  static std::string Joined(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& arg : argv) line += (line.empty() ? "" : " ") + arg;
    return line;
  }

  // The images as one multi-page bilevel TIFF made by netpbm and recoded by libtiff's tiffcp.
  std::string FaxTiff(const std::vector<PbmImage>& images, const std::string& coding, int y_dpi = 196,
                      const std::string& name = "in.tif") const {
    std::vector<std::string> pages;
    for (size_t i = 0; i < images.size(); ++i) {
      std::string pbm = Path("page" + std::to_string(i) + ".pbm");
      std::string tif = Path("page" + std::to_string(i) + ".tif");
      WritePbmFile(pbm, images[i]);
      Run({"pnmtotiff", "-xresolution=204", "-yresolution=" + std::to_string(y_dpi), pbm, ">", tif});
      pages.push_back(tif);
    }
    std::vector<std::string> tiffcp = {"tiffcp", coding};
    tiffcp.insert(tiffcp.end(), pages.begin(), pages.end());
    tiffcp.push_back(Path(name));
    Run(tiffcp);
    return Path(name);
  }

  std::vector<PageRows> Pages(const std::string& ovx) const {
    uint32_t count = 0;
    EXPECT_EQ(ReadPageCount(ovx.c_str(), &count), 0);
    std::vector<PageRows> pages(count);
    for (uint32_t i = 0; i < count; ++i) {
      EXPECT_EQ(UnpackPageToRows(ovx.c_str(), static_cast<int32_t>(i + 1), &pages[i]), 0);
    }
    return pages;
  }

  TempMachine machine_;
  fs::path dir_ = MakeTempDir("kf-convert");
};

TEST_F(ConvertEngineTest, BilevelFaxTiffPagesGoInBitForBitInEveryCoding) {
  const std::vector<PbmImage> images = {TextLikeImage(1728, 400, 1), RandomImage(1728, 60, 2)};
  const char* const codings[] = {"-c g3",   "-c g3:2d",    "-c g4",  "-c g3 -f lsb2msb", "-c g4 -f lsb2msb",
                                 "-c none", "-c packbits", "-c lzw", "-c zip",           "-c g3:2d -r 1"};
  for (const char* coding : codings) {
    SCOPED_TRACE(coding);
    std::string tiff = FaxTiff(images, coding);
    std::string ovx = Path("out.ovx");
    ASSERT_EQ(converter::ConvertTiffToOvx(tiff, ovx), 0);
    std::vector<PageRows> pages = Pages(ovx);
    ASSERT_EQ(pages.size(), images.size());
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_TRUE(pages[i].fine);
      std::string where;
      EXPECT_TRUE(SamePixels(ImageOf(pages[i]), images[i], &where)) << "page " << i + 1 << ": " << where;
    }
  }
}

// The file is the one the fax printer writes for the same pages: header, page headers and
// records, all but the time it was finished.
TEST_F(ConvertEngineTest, TheFileIsTheOneThePrinterWritesForThePages) {
  const std::vector<PbmImage> images = {TextLikeImage(1728, 300, 3), BlankImage(1728, 20)};
  ASSERT_EQ(converter::ConvertTiffToOvx(FaxTiff(images, "-c g4"), "C:\\CONVERTED.OVX"), 0);
  PageCoder coder(Resolution::kFine, Orientation::kPortrait);
  ASSERT_EQ(coder.Start("C:\\PRINTED.OVX"), 0);
  for (const PbmImage& image : images) coder.Page(MonoPageOf(image));
  ASSERT_EQ(coder.Finish(), 0);
  std::string converted = ReadFileBytes(machine_.Host("C:\\CONVERTED.OVX"));
  std::string printed = ReadFileBytes(machine_.Host("C:\\PRINTED.OVX"));
  ASSERT_EQ(converted.size(), printed.size());
  std::memset(converted.data() + 6, 0, 4);
  std::memset(printed.data() + 6, 0, 4);
  EXPECT_TRUE(converted == printed);
  EXPECT_FALSE(fs::exists(machine_.Host("C:\\CONVERTED.OVX.$$$")));
}

TEST_F(ConvertEngineTest, StandardPagesStayStandardOrGetEveryLineTwiceAtFine) {
  const PbmImage image = TextLikeImage(1728, 200, 4);
  std::string tiff = FaxTiff({image}, "-c g3", 98);
  converter::ConvertOptions standard;
  standard.resolution = converter::Resolution::kStandard;
  ASSERT_EQ(converter::ConvertTiffToOvx(tiff, Path("standard.ovx"), standard), 0);
  ASSERT_EQ(converter::ConvertTiffToOvx(tiff, Path("fine.ovx")), 0);
  std::vector<PageRows> standard_pages = Pages(Path("standard.ovx"));
  std::vector<PageRows> fine_pages = Pages(Path("fine.ovx"));
  ASSERT_EQ(standard_pages.size(), 1u);
  ASSERT_EQ(fine_pages.size(), 1u);
  EXPECT_FALSE(standard_pages[0].fine);
  std::string where;
  EXPECT_TRUE(SamePixels(ImageOf(standard_pages[0]), image, &where)) << where;
  EXPECT_TRUE(fine_pages[0].fine);
  EXPECT_TRUE(SamePixels(ImageOf(fine_pages[0]), DoubleHeight(image), &where)) << where;
}

TEST_F(ConvertEngineTest, PagesArePutAtFaxWidthFittedOrLeftAtTheirSize) {
  struct Case {
    int width, height, x_dpi, y_dpi;
    uint32_t page_width, image_width, height_out;
  };
  const Case cases[] = {
      {2048, 100, 204, 196, 2048, 2048, 100},  // a wide fax page, bit for bit
      {600, 100, 204, 196, 1728, 600, 100},    // smaller than the page: left at its size
      {2550, 300, 300, 300, 1728, 1728, 196},  // a letter page at 300 dpi: fitted to the width
      {1000, 500, 102, 98, 2048, 2000, 1000},  // half the fax resolution: twice the size, on a wide page
      {1200, 100, 102, 98, 1728, 1728, 144},   // twice the size is wider than a wide page: fitted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const PbmImage image = TextLikeImage(c.width, c.height, 5);
    WritePbmFile(Path("in.pbm"), image);
    Run({"pnmtotiff", "-g4", "-xresolution=" + std::to_string(c.x_dpi),
         "-yresolution=" + std::to_string(c.y_dpi), Path("in.pbm"), ">", Path("in.tif")});
    ASSERT_EQ(converter::ConvertTiffToOvx(Path("in.tif"), Path("out.ovx")), 0);
    std::vector<PageRows> pages = Pages(Path("out.ovx"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].width, c.page_width);
    EXPECT_NEAR(pages[0].height, c.height_out, 1);
    PbmImage page = ImageOf(pages[0]);
    // Nothing beyond the image's width.
    for (int y = 0; y < page.height; ++y) {
      for (int x = static_cast<int>(c.image_width); x < page.width; ++x) ASSERT_FALSE(page.IsBlack(x, y));
    }
    if (c.image_width == static_cast<uint32_t>(c.width) && c.height_out == static_cast<uint32_t>(c.height)) {
      std::string where;
      EXPECT_TRUE(SamePixels(page, WithWidth(image, static_cast<int>(c.page_width)), &where)) << where;
    }
  }
}

// Colours become black dots as dense as they are dark: by their luminance, not by one channel.
TEST_F(ConvertEngineTest, ColourIsDitheredByItsLuminance) {
  struct Swatch {
    const char* name;
    const char* colour;
  };
  const Swatch swatches[] = {{"white", "rgb:ff/ff/ff"}, {"yellow", "rgb:ff/ff/00"},
                             {"green", "rgb:00/ff/00"}, {"red", "rgb:ff/00/00"},
                             {"blue", "rgb:00/00/ff"},  {"black", "rgb:00/00/00"}};
  std::vector<std::string> parts;
  for (const Swatch& swatch : swatches) {
    std::string part = Path(std::string(swatch.name) + ".ppm");
    Run({"ppmmake", swatch.colour, "1700", "50", ">", part});
    parts.push_back(part);
  }
  std::vector<std::string> cat = {"pnmcat", "-tb"};
  cat.insert(cat.end(), parts.begin(), parts.end());
  cat.insert(cat.end(),
             {"|", "pnmtotiff", "-lzw", "-xresolution=204", "-yresolution=196", ">", Path("swatch.tif")});
  Run(cat);
  ASSERT_EQ(converter::ConvertTiffToOvx(Path("swatch.tif"), Path("out.ovx")), 0);
  std::vector<PageRows> pages = Pages(Path("out.ovx"));
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].height, 300u);
  std::vector<double> density;
  for (int s = 0; s < 6; ++s) {
    int black = 0;
    for (uint32_t y = s * 50 + 5; y < s * 50u + 45; ++y) {
      for (uint32_t x = 0; x < 1700; ++x) black += pages[0].IsBlack(x, y);
    }
    density.push_back(black / (40.0 * 1700));
  }
  EXPECT_EQ(density[0], 0.0);
  EXPECT_EQ(density[5], 1.0);
  for (int s = 1; s < 5; ++s) {
    EXPECT_GT(density[s], density[s - 1] + 0.05) << swatches[s].name << " against " << swatches[s - 1].name;
    EXPECT_LT(density[s], 0.95) << swatches[s].name << " is visible";
  }
}

TEST_F(ConvertEngineTest, AnInputThatCannotBeReadLeavesNoFaxAndIsNamed) {
  const PbmImage image = TextLikeImage(1728, 400, 6);
  std::string good = FaxTiff({image}, "-c g4", 196, "good.tif");
  std::string bytes = ReadFileBytes(good);
  std::string cut = Path("cut.tif");
  WriteFileBytes(cut, bytes.substr(0, bytes.size() / 2));
  WriteFileBytes(Path("noise.bin"), "\x01\x02\x03 not an image");
  WriteFileBytes(Path("out.ovx"), "the fax before");

  std::vector<converter::InputFailure> failures;
  int32_t code = converter::ConvertToOvx({good, Path("missing.tif"), cut, Path("noise.bin"), dir_.string()},
                                         Path("out.ovx"), {}, &failures);
  EXPECT_EQ(code, ecFileNotFound);
  ASSERT_EQ(failures.size(), 4u);
  EXPECT_EQ(failures[0].input, Path("missing.tif"));
  EXPECT_EQ(failures[0].reason, "File not found");
  EXPECT_EQ(failures[1].input, cut);
  EXPECT_EQ(failures[1].code, ecImageDamaged);
  EXPECT_EQ(failures[2].code, ecBadGraphicsFormat);
  EXPECT_EQ(failures[3].input, dir_.string());
  EXPECT_EQ(ReadFileBytes(Path("out.ovx")), "the fax before");
  EXPECT_FALSE(fs::exists(Path("out.ovx.$$$")));
}

TEST_F(ConvertEngineTest, PagesOfSeveralInputsFollowEachOther) {
  const PbmImage first = TextLikeImage(1728, 100, 7);
  const PbmImage second = TextLikeImage(1728, 120, 8);
  std::string a = FaxTiff({first}, "-c g3", 196, "a.tif");
  std::string b = FaxTiff({second, first}, "-c g4", 196, "b.tif");
  std::vector<std::string> progress;
  converter::ConvertOptions options;
  options.onPage = [&](int page, const std::string& input) {
    progress.push_back(std::to_string(page) + " " + fs::path(input).filename().string());
  };
  ASSERT_EQ(converter::ConvertToOvx({a, b}, Path("out.ovx"), options), 0);
  EXPECT_EQ(progress, (std::vector<std::string>{"1 a.tif", "2 b.tif", "3 b.tif"}));
  std::vector<PageRows> pages = Pages(Path("out.ovx"));
  ASSERT_EQ(pages.size(), 3u);
  std::string where;
  EXPECT_TRUE(SamePixels(ImageOf(pages[1]), second, &where)) << where;
  EXPECT_TRUE(SamePixels(ImageOf(pages[2]), first, &where)) << where;
}

}  // namespace
