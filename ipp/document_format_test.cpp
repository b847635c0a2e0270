#include "ipp/document_format.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentFormatTest, AFormatIsItsTypeAndCharset) {
  const struct {
    const char* given;
    const char* type;
    const char* charset;
  } cases[] = {
      {"application/pdf", "application/pdf", ""},
      {"text/plain; charset=utf-8", "text/plain", "utf-8"},
      {"Text/Plain;CharSet=\"ISO-8859-1\"", "text/plain", "iso-8859-1"},
      {"text/plain; format=flowed; charset=windows-1252", "text/plain", "windows-1252"},
      {"application/pdf; foo=bar", "application/pdf", ""},
      {" image/png ", "image/png", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const DocumentFormat format = ParseDocumentFormat(c.given);
    EXPECT_EQ(format.type, c.type) << c.given;
    EXPECT_EQ(format.charset, c.charset) << c.given;
  }
}

TEST(DocumentFormatTest, TheFirstBytesTellThePrintedFormats) {
  const struct {
    std::string head;
    const char* type;
  } cases[] = {
      {"%PDF-1.7\n", "application/pdf"},
      {"%!PS-Adobe-3.0\n", "application/postscript"},
      {"Dear reader,\n\tcaf\xC3\xA9\f", "text/plain"},
      {"P4\n1728 2156\n", "image/x-portable-bitmap"},
      {"RaS2PwgRaster\0\0\0", "image/pwg-raster"},
      {std::string("UNIRAST\0\0\0\0\1", 12), "image/urf"},
      {"\xFF\xD8\xFF\xE0\0\x10JFIF", "image/jpeg"},
      {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR", "image/png"},
      {"GIF89a", ""},
      {std::string("text with a \0 in it", 19), ""},
      {std::string("II*\0\x08\0\0\0", 8), "image/tiff"},
      {std::string("MM\0*\0\0\0\x08", 8), "image/tiff"},
      {"BM\x3E\0\0\0\0\0", "image/bmp"},
      {std::string("\x0A\x05\x01\x01\0\0\0\0", 8), "image/x-pcx"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatOfStart(reinterpret_cast<const uint8_t*>(c.head.data()), c.head.size()), c.type)
        << c.head;
  }
}

TEST(DocumentFormatTest, ThePrinterPrintsItsFormatsOnly) {
  for (const char* type : {"application/pdf", "application/postscript", "text/plain",
                           "image/x-portable-bitmap", "image/pwg-raster", "image/urf", "image/jpeg",
                           "image/png", "image/tiff", "image/bmp", "image/x-pcx", "image/x-dcx"}) {
    EXPECT_TRUE(IsPrintedFormat(type)) << type;
  }
  for (const char* type :
       {"application/octet-stream", "application/x-foo", "text/plain; charset=utf-8", ""}) {
    EXPECT_FALSE(IsPrintedFormat(type)) << type;
  }
}

// The first page header's resolution: PWG raster's two numbers after 276 bytes of the header,
// Apple raster's one after its file header and 20 bytes of the page's.
TEST(DocumentFormatTest, ARastersResolutionIsInItsFirstPageHeader) {
  std::string pwg = std::string("RaS2PwgRaster") + std::string(1796 + 4 - 13, '\0');
  pwg.replace(4 + 276, 8, std::string("\0\0\0\xCC\0\0\0\xC4", 8));  // 204 x 196
  std::string urf = std::string("UNIRAST\0\0\0\0\1", 12) + std::string(32, '\0');
  urf.replace(12 + 20, 4, std::string("\0\0\1\x2C", 4));  // 300
  const auto Resolution = [](const std::string& bytes) {
    return RasterResolutionOfStart(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  };
  ASSERT_TRUE(Resolution(pwg));
  EXPECT_EQ(Resolution(pwg)->x, 204);
  EXPECT_EQ(Resolution(pwg)->y, 196);
  ASSERT_TRUE(Resolution(urf));
  EXPECT_EQ(Resolution(urf)->x, 300);
  EXPECT_EQ(Resolution(urf)->y, 300);
  EXPECT_FALSE(Resolution(pwg.substr(0, 100)));
  EXPECT_FALSE(Resolution("%PDF-1.7\n"));
  EXPECT_TRUE(IsPrintedRasterResolution("image/pwg-raster", {204, 196}));
  EXPECT_TRUE(IsPrintedRasterResolution("image/pwg-raster", {204, 98}));
  EXPECT_FALSE(IsPrintedRasterResolution("image/pwg-raster", {204, 204}));
  EXPECT_TRUE(IsPrintedRasterResolution("image/urf", {204, 204}));
  EXPECT_FALSE(IsPrintedRasterResolution("image/urf", {300, 300}));
}

}  // namespace
