// The image files the converter reads, told apart by their first bytes: TIFF, and (below) the
// other kinds it knows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "converter/page_source.h"

namespace converter {

// The pages of the file `fileName` (a Windows path of the machine, or a host path); nullptr with
// `*code` and `*details` when it cannot be read: ecFileNotFound and the other file errors,
// ecBadGraphicsFormat for a kind of file the converter does not read.
std::unique_ptr<PageSource> OpenImageFile(const std::string& fileName, int32_t* code, std::string* details);

// The media type of an image that begins with these bytes (its first 8 or more): "image/tiff",
// "image/bmp", "image/x-pcx" or "image/x-dcx"; empty for none of those.
std::string ImageMediaType(const std::string& start);

}  // namespace converter
