#include "export/page_code.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pack/orv_error_codes.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/system/ovx_pages.h"
#include "unpacker/page_bitmap.h"

namespace {

namespace fs = std::filesystem;
using namespace test_support;

// What libtiff's own coder makes of the image as the one strip of a Class F or Group 4 page.
std::string LibtiffCode(const PbmImage& image, FaxCoding coding, const fs::path& file) {
  TIFF* tiff = TIFFOpen(file.c_str(), "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, image.height);
  if (coding == FaxCoding::Group4) {
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  } else {
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
    TIFFSetField(tiff, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_FILLBITS);
    TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB);
  }
  std::vector<uint8_t> row(static_cast<size_t>(image.RowBytes()));
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(image.bits.begin() + static_cast<ptrdiff_t>(y) * image.RowBytes(), row.size(), row.begin());
    EXPECT_EQ(TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0), 1);
  }
  TIFFClose(tiff);
  tiff = TIFFOpen(file.c_str(), "r");
  std::string code(static_cast<size_t>(TIFFRawStripSize(tiff, 0)), '\0');
  TIFFReadRawStrip(tiff, 0, code.data(), static_cast<tmsize_t>(code.size()));
  TIFFClose(tiff);
  return code;
}

std::string OurCode(const PbmImage& image, FaxCoding coding) {
  PageCode code(coding);
  EXPECT_EQ(code.StartPage(static_cast<uint32_t>(image.width), true), 0);
  for (int y = 0; y < image.height; ++y) {
    EXPECT_EQ(code.Line(image.bits.data() + static_cast<size_t>(y) * image.RowBytes()), 0);
  }
  code.Finish();
  EXPECT_EQ(code.Rows(), static_cast<uint32_t>(image.height));
  return std::string(reinterpret_cast<const char*>(code.Bytes()), code.Size());
}

// Every mode of the two-dimensional code: runs of one pixel, lines starting black, black to the
// right edge, changes far from those of the line before (pass and horizontal modes).
PbmImage Pattern(int width, int height, bool (*black)(int x, int y)) {
  PbmImage image = BlankImage(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.SetBlack(x, y, black(x, y));
  return image;
}

TEST(PageCodeTest, TheCodeIsLibtiffsByteForByte) {
  struct Case {
    const char* name;
    PbmImage image;
  };
  const std::vector<Case> cases = {
      {"text", TextLikeImage(1728, 300, 1)},
      {"noise", RandomImage(1728, 120, 2)},
      {"wide noise", RandomImage(2048, 80, 3)},
      {"white", BlankImage(1728, 5)},
      {"black", Pattern(2048, 5, [](int, int) { return true; })},
      {"checks", Pattern(1728, 40, [](int x, int y) { return (x + y) % 2 == 1; })},
      {"widening bars", Pattern(2048, 60, [](int x, int y) { return (x / (1 + y % 13)) % 2 == 0; })},
      {"wedges", Pattern(1728, 200, [](int x, int y) { return x % 97 < y % 97; })},
      {"edges",
       Pattern(1728, 30, [](int x, int y) { return x == 0 || x == 1727 || (x > 100 && x < 104 + y % 5); })},
  };
  const fs::path dir = MakeTempDir("kf-page-code");
  for (const Case& c : cases) {
    for (FaxCoding coding : {FaxCoding::Group4, FaxCoding::Group3}) {
      SCOPED_TRACE(std::string(c.name) + (coding == FaxCoding::Group4 ? ", Group 4" : ", Class F"));
      EXPECT_EQ(OurCode(c.image, coding), LibtiffCode(c.image, coding, dir / "page.tif"));
    }
  }
  fs::remove_all(dir);
}

// Noise codes into more bytes than its pixels: a page long enough stops at the bound.
TEST(PageCodeTest, APageWhoseCodePassesTheBoundIsTooLarge) {
  const PbmImage noise = RandomImage(2048, 64, 4);
  PageCode code(FaxCoding::Group4);
  code.StartPage(2048, true);
  int32_t result = 0;
  uint32_t row = 0;
  for (; row < kMaxPageRows && result == 0; ++row) {
    result = code.Line(noise.bits.data() + static_cast<size_t>(row % 64) * noise.RowBytes());
  }
  EXPECT_EQ(result, ecFaxPageTooLarge);
  EXPECT_LT(row, kMaxPageRows);
  EXPECT_LT(code.Size(), kMaxPageBytes + 2048 * 4);
}

}  // namespace
