// The printer application's hook for the fax converter's images: TIFF (what fax programs, fax
// servers and scanners send), BMP, PCX and DCX documents, printed through the converter's readers
// as ovxprint prints them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Their media types: image/tiff, image/bmp, image/x-pcx, image/x-dcx.
std::span<const char* const> ConvertedImageFormats();
// The type of a document beginning with these bytes, or empty when it is none of them.
std::string ConvertedImageFormatOfStart(const uint8_t* head, size_t size);
