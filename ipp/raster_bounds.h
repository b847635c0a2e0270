// The first page header of a PWG or Apple raster document, checked before the document is taken:
// PAPPL reads every line a header announces, past the page's end too, line by line, so that a
// page of four billion lines would hold the printer for many minutes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The longest side a raster page may have, in inches at its own resolution (the fax printer's
// longest paper is 17 in).
inline constexpr unsigned kMaxRasterInches = 17;

// Why a raster document that starts with these bytes cannot be printed (a page beyond the
// bounds or of no resolution, more pages than a fax holds); empty when it can, or when the start
// is too short to hold a whole header.
std::string RasterFirstPageFault(const uint8_t* start, size_t size);
