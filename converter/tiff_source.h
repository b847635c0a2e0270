// The pages of a TIFF file, read by libtiff: every directory a page. Bilevel pages (fax pages
// coded as Group 3 or 4, and uncompressed, PackBits, LZW or Deflate ones) are handed on as
// their bits; every other kind libtiff reads (grey, palette, RGB, JPEG, ...) as grey levels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "converter/page_source.h"

namespace converter {

// The TIFF file at the host path `file`; nullptr with `*code` (ecImageDamaged) and
// `*reason` when libtiff cannot open it.
std::unique_ptr<PageSource> OpenTiffFile(const std::filesystem::path& file, int32_t* code,
                                         std::string* reason);
// The same on TIFF data in memory, which must outlive the source.
std::unique_ptr<PageSource> OpenTiffBytes(std::string_view bytes, int32_t* code, std::string* reason);

}  // namespace converter
