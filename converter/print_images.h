// The converter's images on the printing road: ovxprint and the printer application print TIFF,
// BMP, PCX and DCX files through the converter's readers, each page put on the device's page as
// `kelvofax convert --paper` puts it on a fax page, so that printing and converting an image give
// the same pages.
#pragma once

#include <string>

#include "printing/print_input.h"

namespace converter {

// Whether a file beginning with these bytes is one of the images the converter reads.
bool IsImageStart(const std::string& start);

// Hands every page of the image file (a host path) to `sink`, made for the device's page; false
// with a one-line reason naming the file on failure (the sink's own reason as it gave it).
bool RenderImageFile(const std::string& path, const printing::PageGeometry& page, printing::PageSink& sink,
                     std::string* error);

}  // namespace converter
