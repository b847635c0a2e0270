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
      {std::string("II*\0\x08\0\0\0", 8), ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatOfStart(reinterpret_cast<const uint8_t*>(c.head.data()), c.head.size()), c.type)
        << c.head;
  }
}

TEST(DocumentFormatTest, ThePrinterPrintsItsFormatsOnly) {
  for (const char* type :
       {"application/pdf", "application/postscript", "text/plain", "image/x-portable-bitmap",
        "image/pwg-raster", "image/urf", "image/jpeg", "image/png"}) {
    EXPECT_TRUE(IsPrintedFormat(type)) << type;
  }
  for (const char* type :
       {"application/octet-stream", "application/x-foo", "text/plain; charset=utf-8", ""}) {
    EXPECT_FALSE(IsPrintedFormat(type)) << type;
  }
}

}  // namespace
