#include "ipp/raster_bounds.h"

#include <gtest/gtest.h>

namespace ipp {
namespace {

// A fine Letter page of 1-bit lines.
cups_page_header2_t LetterPage() {
  cups_page_header2_t header;
  cupsRasterInitPWGHeader(&header, pwgMediaForPWG("na_letter_8.5x11in"), "black_1", 204, 196, "one-sided",
                          nullptr);
  return header;
}

TEST(RasterBoundsTest, AHeaderBeyondTheBoundsSaysWhy) {
  struct Case {
    const char* what;
    void (*change)(cups_page_header2_t&);
    const char* fault;  // its start; empty when the page is printed
  };
  const Case cases[] = {
      {"a Letter page", [](cups_page_header2_t&) {}, ""},
      {"no resolution", [](cups_page_header2_t& h) { h.HWResolution[1] = 0; },
       "the raster page has no resolution"},
      {"too wide", [](cups_page_header2_t& h) { h.cupsWidth = 17 * 204 + 1; },
       "the raster page is 3469 pixels wide"},
      {"too long", [](cups_page_header2_t& h) { h.cupsHeight = 0xFFFFFFFF; },
       "the raster page is 4294967295"},
      {"lines too short", [](cups_page_header2_t& h) { h.cupsBytesPerLine -= 1; },
       "the raster page's lines of 216 bytes cannot hold its 1734 pixels of 1 bits"},
      {"lines too short for 24 bits", [](cups_page_header2_t& h) { h.cupsBitsPerPixel = 24; },
       "the raster page's lines of 217 bytes"},
      {"too many pages",
       [](cups_page_header2_t& h) { h.cupsInteger[CUPS_RASTER_PWG_TotalPageCount] = 70000; },
       "the raster document has 70000 pages"},
  };
  for (const Case& c : cases) {
    cups_page_header2_t header = LetterPage();
    c.change(header);
    const std::string fault = RasterPageFault(header);
    EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << c.what << ": " << fault;
    EXPECT_EQ(fault.empty(), *c.fault == '\0') << c.what << ": " << fault;
  }
}

}  // namespace
}  // namespace ipp
