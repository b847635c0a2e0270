// The page headers of a PWG or Apple raster document, checked before a line is read: a page of
// four billion lines would hold the printer for many minutes. The first page is checked before
// the document is taken, every page again as the spooled document is read.
#pragma once

#include <cups/raster.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace ipp {

// The longest side a raster page may have, in inches at its own resolution (the fax printer's
// longest paper is 17 in).
inline constexpr unsigned kMaxRasterInches = 17;

// Why a raster page of this header cannot be printed (beyond the bounds, of no resolution, of
// lines too short for its width, in a document of more pages than a fax holds); empty when it can.
std::string RasterPageFault(const cups_page_header2_t& header);
// Why a raster document that starts with these bytes cannot be printed (a page beyond the
// bounds or of no resolution, more pages than a fax holds); empty when it can, or when the start
// is too short to hold a whole header.
std::string RasterFirstPageFault(const uint8_t* start, size_t size);

}  // namespace ipp
