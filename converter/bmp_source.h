// BMP pictures (1, 4, 8, 16, 24 and 32 bits a pixel, uncompressed, RLE4, RLE8 or bit fields;
// bottom-up or top-down), read by a reader of our own that checks every size against the data
// before it allocates. Two-colour pictures (the unpacker's BMP pages) are handed on as their
// bits, all others as grey levels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "converter/page_source.h"

namespace converter {

// The one page of the BMP file held in `bytes`; nullptr with `*code` (ecBadGraphicsFormat for a
// kind of BMP this reader does not know, ecImageDamaged for one cut short or inconsistent) and
// `*reason` when it cannot be read.
std::unique_ptr<PageSource> OpenBmpBytes(std::string bytes, int32_t* code, std::string* reason);

}  // namespace converter
