// Round trips through files made by tools nobody here wrote (netpbm, Ghostscript, libtiff's
// tools, the fax printer itself) and small pictures written byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/convert_engine.h"
#include "pack/orv_error_codes.h"
#include "platform/vcl/little_endian.h"
#include "printing/pbm_image.h"
#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/image_tools.h"
#include "tests/support/system/ovx_pages.h"
#include "tests/support/system/ovx_test_files.h"
#include "tests/support/system/page_rows_image.h"
#include "tests/support/system/pbm_files.h"
#include "tests/support/system/place_fax_driver.h"
#include "tests/support/system/print_documents.h"
#include "unpacker/component/fax_unpacker.h"
#include "unpacker/page_rows.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

// Six bands, white, yellow, green, red, blue and black, each 50 lines high and 1700 wide.
constexpr char kSwatchProgram[] =
    "<< /PageSize [600 110.204] >> setpagedevice\n"
    "/band { setrgbcolor 0 exch 600 18.3673 rectfill } def\n"
    "91.8367 1 1 1 band 73.4694 1 1 0 band 55.102 0 1 0 band 36.7347 1 0 0 band 18.3673 0 0 1 band 0 0 0 0 band\n"
    "showpage\n";

class ImageFilesTest : public ::testing::Test {
 protected:
  ~ImageFilesTest() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  void Shell(const std::string& command) const {
    ProgramResult run = RunProgram({"/bin/sh", "-c", "cd '" + dir_.string() + "' && " + command});
    ASSERT_EQ(run.status, 0) << command << "\n" << run.err;
  }

  std::vector<PageRows> Converted(const std::vector<std::string>& inputs,
                                  const converter::ConvertOptions& options = {}) const {
    std::vector<converter::InputFailure> failures;
    int32_t code = converter::ConvertToOvx(inputs, Path("out.ovx"), options, &failures);
    EXPECT_EQ(code, 0) << (failures.empty() ? "" : failures[0].reason);
    uint32_t count = 0;
    ReadPageCount(Path("out.ovx").c_str(), &count);
    std::vector<PageRows> pages(count);
    for (uint32_t i = 0; i < count; ++i)
      UnpackPageToRows(Path("out.ovx").c_str(), static_cast<int32_t>(i + 1), &pages[i]);
    return pages;
  }

  // The black share of each 50-line band of the swatch, its edges left out.
  static std::vector<double> BandDensities(const PageRows& page) {
    std::vector<double> densities;
    for (uint32_t band = 0; band < 6; ++band) {
      int black = 0;
      for (uint32_t y = band * 50 + 8; y < band * 50 + 42; ++y) {
        for (uint32_t x = 8; x < 1600; ++x) black += page.IsBlack(x, y);
      }
      densities.push_back(black / (34.0 * 1592));
    }
    return densities;
  }

  FaxMachine machine_;
  fs::path dir_ = MakeTempDir("kf-images");
};

TEST_F(ImageFilesTest, BilevelPagesAtFaxResolutionComeThroughPixelForPixel) {
  WritePbmFile(Path("in.pbm"), TextLikeImage(1728, 300, 1));
  WritePbmFile(Path("second.pbm"), TextLikeImage(1728, 200, 2));
  const PbmImage original = TextLikeImage(1728, 300, 1);
  struct Case {
    const char* made_by;
    const char* file;
  };
  const Case cases[] = {
      {"ppmtobmp in.pbm > in.bmp", "in.bmp"},
      {"ppmtopcx in.pbm > in.pcx", "in.pcx"},
      {"pbmtog3 in.pbm | g3topbm | pnmtotiff -g3 -xresolution=204 -yresolution=196 > in.tif", "in.tif"},
      {"pnmtotiff -packbits in.pbm > in.tif && tiffcp -c g4 in.tif in-g4.tif", "in-g4.tif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made_by);
    Shell(c.made_by);
    std::vector<PageRows> pages = Converted({Path(c.file)});
    ASSERT_EQ(pages.size(), 1u);
    std::string where;
    EXPECT_TRUE(SamePixels(ImageOf(pages[0]), original, &where)) << where;
  }
}

TEST_F(ImageFilesTest, GhostscriptsFaxAndPictureDevicesComeThroughPixelForPixel) {
  const char* const devices[] = {"tiffg3", "tiffg4", "bmpmono", "pcxmono"};
  PrintDocuments documents(dir_);
  for (const char* device : devices) {
    SCOPED_TRACE(device);
    std::string file = Path(std::string("cover.") + device);
    Shell(std::string("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=") + device + " -r204x196 -g1728x2156 -o " +
          file + " " + KF_SOURCE_DIR "/samples/cover.ps");
    std::vector<PageRows> pages = Converted({file});
    ASSERT_EQ(pages.size(), 1u);
    std::string where;
    EXPECT_TRUE(SamePixels(ImageOf(pages[0]), ReadWithPillow(file), &where)) << where;
  }
}

TEST_F(ImageFilesTest, ColourPicturesKeepEveryColourVisibleByItsLuminance) {
  Shell(std::string("printf '%s' '") + kSwatchProgram + "' > swatch.ps");
  const char* const makers[] = {
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bmp16m -r204x196 -o swatch.out swatch.ps",
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pcx256 -r204x196 -o swatch.out swatch.ps",
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=tiff24nc -r204x196 -o swatch.out swatch.ps",
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r204x196 -o swatch.ppm swatch.ps && ppmtobmp swatch.ppm > "
      "swatch.out",
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r204x196 -o swatch.ppm swatch.ps && ppmtopcx -24bit "
      "swatch.ppm > swatch.out",
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r204x196 -o swatch.ppm swatch.ps && ppmtopcx -8bit "
      "swatch.ppm > swatch.out",
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r204x196 -o swatch.ppm swatch.ps && pnmtotiff -lzw "
      "swatch.ppm > swatch.out",
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r204x196 -o swatch.ppm swatch.ps && ppmtopgm swatch.ppm | "
      "pnmtotiff -packbits > swatch.out",
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=tiff24nc -r204x196 -o swatch.tif swatch.ps && tiffcp -t -w 64 -l 64 "
      "-c jpeg swatch.tif swatch.out",
  };
  for (const char* maker : makers) {
    SCOPED_TRACE(maker);
    Shell(maker);
    std::vector<PageRows> pages = Converted({Path("swatch.out")});
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_GE(pages[0].height, 300u);
    std::vector<double> densities = BandDensities(pages[0]);
    EXPECT_EQ(densities[0], 0.0);
    EXPECT_EQ(densities[5], 1.0);
    for (int band = 1; band < 5; ++band) {
      EXPECT_GT(densities[band], densities[band - 1] + 0.05) << "band " << band;
      EXPECT_LT(densities[band], 0.95) << "band " << band;
    }
  }
}

// The page files the unpacker writes become the pages they were made of.
TEST_F(ImageFilesTest, TheUnpackersBmpAndTiffPagesComeBackAsTheFaxPages) {
  const PbmImage image = TextLikeImage(1728, 250, 3);
  WriteFileBytes(Path("fax.ovx"), OvxFileBytes({RecordPageOf(image, pfFine | pfLineLengths)}));
  TOrvFaxUnpacker unpacker(nullptr);
  unpacker.SetInFileName(Path("fax.ovx"));
  unpacker.SetOutFileName(Path("page.bmp"));
  unpacker.UnpackPageToBmp(1);
  unpacker.SetOutFileName(Path("page.tif"));
  unpacker.UnpackPageToTiff(1);
  for (const char* page : {"page.bmp", "page.tif"}) {
    SCOPED_TRACE(page);
    std::vector<PageRows> pages = Converted({Path(page)});
    ASSERT_EQ(pages.size(), 1u);
    std::string where;
    EXPECT_TRUE(SamePixels(ImageOf(pages[0]), image, &where)) << where;
  }
}

// A DCX file: its signature, the offsets of its PCX pages ended by 0, the pages.
std::string DcxOf(const std::vector<std::string>& pages) {
  std::string table(4 * (pages.size() + 2), '\0');
  PutLe32(table, 0, 0x3ADE68B1);
  std::string data;
  for (size_t i = 0; i < pages.size(); ++i) {
    PutLe32(table, 4 * (i + 1), static_cast<uint32_t>(table.size() + data.size()));
    data += pages[i];
  }
  return table + data;
}

TEST_F(ImageFilesTest, TheDcxPagesOfAFaxProgramComeInTheirOrder) {
  const PbmImage first = TextLikeImage(1728, 120, 4);
  const PbmImage second = TextLikeImage(1728, 90, 5);
  WritePbmFile(Path("1.pbm"), first);
  WritePbmFile(Path("2.pbm"), second);
  Shell("ppmtopcx 1.pbm > 1.pcx && ppmtopcx 2.pbm > 2.pcx");
  WriteFileBytes(Path("fax.dcx"), DcxOf({ReadFileBytes(Path("1.pcx")), ReadFileBytes(Path("2.pcx"))}));
  std::vector<PageRows> pages = Converted({Path("fax.dcx")});
  ASSERT_EQ(pages.size(), 2u);
  std::string where;
  EXPECT_TRUE(SamePixels(ImageOf(pages[0]), first, &where)) << where;
  EXPECT_TRUE(SamePixels(ImageOf(pages[1]), second, &where)) << where;
}

// A BMP file of 4 x 2 pixels with a black and white palette of `colours` entries, its rows as
// given (each padded to 4 bytes by the caller), `height` negative for rows top-down.
std::string Bmp(uint16_t bits, uint32_t compression, int32_t height, int colours, const std::string& rows,
                const std::string& masks = "") {
  std::string bytes(54, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutLe32(bytes, 14, 40);
  PutLe32(bytes, 18, 4);
  PutLe32(bytes, 22, static_cast<uint32_t>(height));
  bytes[26] = 1;
  bytes[28] = static_cast<char>(bits);
  PutLe32(bytes, 30, compression);
  PutLe32(bytes, 46, static_cast<uint32_t>(colours));
  bytes += masks;
  for (int i = 0; i < colours; ++i)
    bytes += i == 0 ? std::string("\0\0\0\0", 4) : std::string("\xff\xff\xff\0", 4);
  PutLe32(bytes, 10, static_cast<uint32_t>(bytes.size()));
  return bytes + rows;
}

TEST_F(ImageFilesTest, EveryKindOfBmpPictureIsRead) {
  // The picture in every case: top row black, white, black, white; bottom row all white.
  struct Case {
    const char* kind;
    std::string bytes;
  };
  const std::string white32("\xff\xff\xff\0", 4), black32("\0\0\0\0", 4);
  const Case cases[] = {
      {"8 bits, RLE8", Bmp(8, 1, 2, 2, std::string("\x04\x01\x00\x00\x00\x04\x00\x01\x00\x01\x00\x01", 12))},
      {"4 bits, RLE4", Bmp(4, 2, 2, 2, std::string("\x04\x11\x00\x00\x04\x01\x00\x01", 8))},
      {"4 bits, top-down", Bmp(4, 0, -2, 2, std::string("\x01\x01\0\0\x11\x11\0\0", 8))},
      {"24 bits",
       Bmp(24, 0, 2, 0, std::string(12, '\xff') + std::string("\0\0\0\xff\xff\xff\0\0\0\xff\xff\xff", 12))},
      {"32 bits",
       Bmp(32, 0, -2, 0, black32 + white32 + black32 + white32 + white32 + white32 + white32 + white32)},
      {"16 bits, 5-6-5 fields",
       Bmp(16, 3, 2, 0, std::string("\xff\xff\xff\xff\xff\xff\xff\xff\0\0\xff\xff\0\0\xff\xff", 16),
           std::string("\0\xf8\0\0\xe0\x07\0\0\x1f\0\0\0", 12))},
  };
  PbmImage expected = BlankImage(4, 2);
  expected.SetBlack(0, 0, true);
  expected.SetBlack(2, 0, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    WriteFileBytes(Path("in.bmp"), c.bytes);
    std::vector<PageRows> pages = Converted({Path("in.bmp")});
    ASSERT_EQ(pages.size(), 1u);
    std::string where;
    EXPECT_TRUE(SamePixels(ImageOf(pages[0]), WithWidth(expected, 1728), &where)) << where;
  }
}

// Text gives the pages ovxprint prints of it, on the fax printer's paper and at its resolution.
TEST_F(ImageFilesTest, TextBecomesThePagesOvxprintPrints) {
  const fs::path text = PrintDocuments(dir_).Text();
  for (const char* resolution : {"--standard", ""}) {
    SCOPED_TRACE(resolution);
    std::vector<std::string> argv = {ProgramPath("ovxprint"), "--machine", machine_.Dir().string(), "--quiet",
                                     text.string()};
    if (*resolution) argv.push_back(resolution);
    ASSERT_TRUE(NoClientReceived(RunProgram(argv)));
    std::string printed = machine_.Host("C:\\DEFAULT.OVX").string();
    converter::ConvertOptions options;
    options.resolution = *resolution ? converter::Resolution::kStandard : converter::Resolution::kFine;
    std::vector<PageRows> pages = Converted({text.string()}, options);
    ASSERT_EQ(pages.size(), 2u);
    for (uint32_t i = 0; i < pages.size(); ++i) {
      PageRows page;
      ASSERT_EQ(UnpackPageToRows(printed.c_str(), static_cast<int32_t>(i + 1), &page), 0);
      std::string where;
      EXPECT_TRUE(SamePixels(ImageOf(pages[i]), ImageOf(page), &where)) << "page " << i + 1 << ": " << where;
      EXPECT_EQ(pages[i].fine, page.fine);
    }
  }
}

// ovxprint prints an image as the converter puts it on a page of the paper.
TEST_F(ImageFilesTest, AnImagePrintedGivesThePagesItConvertsInto) {
  Shell(std::string("printf '%s' '") + kSwatchProgram + "' > swatch.ps");
  Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=tiff24nc -r300 -o swatch.tif swatch.ps");
  WritePbmFile(Path("page.pbm"), TextLikeImage(1728, 400, 7));
  Shell("pnmtotiff -g4 -xresolution=204 -yresolution=196 page.pbm > fax.tif && ppmtopcx page.pbm > page.pcx");
  for (const char* file : {"swatch.tif", "fax.tif", "page.pcx"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(NoClientReceived(
        RunProgram({ProgramPath("ovxprint"), "--machine", machine_.Dir().string(), Path(file)})));
    std::string printed = machine_.Host("C:\\DEFAULT.OVX").string();
    converter::ConvertOptions options;
    options.paper = {2159, 2794};
    std::vector<PageRows> pages = Converted({Path(file)}, options);
    ASSERT_EQ(pages.size(), 1u);
    PageRows page;
    ASSERT_EQ(UnpackPageToRows(printed.c_str(), 1, &page), 0);
    std::string where;
    EXPECT_TRUE(SamePixels(ImageOf(pages[0]), ImageOf(page), &where)) << where;
  }
}

TEST_F(ImageFilesTest, ACutOrLyingPictureIsNamedAndLeavesNoFax) {
  WritePbmFile(Path("in.pbm"), TextLikeImage(1728, 300, 6));
  Shell("ppmtobmp in.pbm > in.bmp && ppmtopcx in.pbm > in.pcx");
  const std::string bmp = ReadFileBytes(Path("in.bmp"));
  const std::string pcx = ReadFileBytes(Path("in.pcx"));
  std::string huge = bmp;
  PutLe32(huge, 18, 2000000000);
  std::string beyond = DcxOf({pcx});
  PutLe32(beyond, 4, 100000000);
  struct Case {
    const char* what;
    std::string bytes;
    int32_t code;
  };
  const Case cases[] = {
      {"a BMP cut short", bmp.substr(0, bmp.size() / 2), ecImageDamaged},
      {"a BMP of two thousand million pixels a row", huge, ecImageTooLarge},
      {"a PCX cut short", pcx.substr(0, pcx.size() / 2), ecImageDamaged},
      {"a DCX whose page lies beyond its end", beyond, ecImageDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(Path("bad"), c.bytes);
    std::vector<converter::InputFailure> failures;
    EXPECT_EQ(converter::ConvertToOvx({Path("bad")}, Path("out.ovx"), {}, &failures), c.code);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].input, Path("bad"));
    EXPECT_FALSE(fs::exists(Path("out.ovx")));
  }
}

}  // namespace
