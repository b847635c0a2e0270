#include "ipp/raster_bounds.h"

#include <cups/raster.h>

#include <cstring>
#include <memory>

#include "ovx/ovx_format.h"

namespace ipp {

namespace {

struct Bytes {
  const uint8_t* at;
  size_t left;
};

ssize_t ReadBytes(void* context, unsigned char* buffer, size_t length) {
  auto* bytes = static_cast<Bytes*>(context);
  const size_t n = std::min(length, bytes->left);
  std::memcpy(buffer, bytes->at, n);
  bytes->at += n;
  bytes->left -= n;
  return static_cast<ssize_t>(n);
}

std::string Inches(const char* side, unsigned pixels, unsigned dpi) {
  return std::string("the raster page is ") + std::to_string(pixels) + " pixels " + side + " at " +
         std::to_string(dpi) + " dpi, more than " + std::to_string(kMaxRasterInches) + " inches";
}

}  // namespace

std::string RasterPageFault(const cups_page_header2_t& header) {
  const unsigned x_dpi = header.HWResolution[0], y_dpi = header.HWResolution[1];
  if (x_dpi == 0 || y_dpi == 0) return "the raster page has no resolution";
  if (header.cupsWidth > kMaxRasterInches * x_dpi) return Inches("wide", header.cupsWidth, x_dpi);
  if (header.cupsHeight > kMaxRasterInches * y_dpi) return Inches("long", header.cupsHeight, y_dpi);
  // CUPS checks a line's length against none of the pixels it is said to hold.
  const uint64_t line_bytes = (static_cast<uint64_t>(header.cupsWidth) * header.cupsBitsPerPixel + 7) / 8;
  if (header.cupsBytesPerLine < line_bytes) {
    return "the raster page's lines of " + std::to_string(header.cupsBytesPerLine) +
           " bytes cannot hold its " + std::to_string(header.cupsWidth) + " pixels of " +
           std::to_string(header.cupsBitsPerPixel) + " bits";
  }
  const unsigned pages = header.cupsInteger[CUPS_RASTER_PWG_TotalPageCount];
  if (pages > kOvxPageLimit) {
    return "the raster document has " + std::to_string(pages) + " pages, more than the " +
           std::to_string(kOvxPageLimit) + " one fax holds";
  }
  return "";
}

std::string RasterFirstPageFault(const uint8_t* start, size_t size) {
  Bytes bytes{start, size};
  const std::unique_ptr<cups_raster_t, decltype(&cupsRasterClose)> raster(
      cupsRasterOpenIO(ReadBytes, &bytes, CUPS_RASTER_READ), cupsRasterClose);
  cups_page_header2_t header;
  if (!raster || !cupsRasterReadHeader2(raster.get(), &header)) return "";
  return RasterPageFault(header);
}

}  // namespace ipp
