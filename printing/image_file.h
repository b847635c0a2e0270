// JPEG and PNG pictures read as shades of grey: a colour becomes its luminance, a transparent
// pixel the white of the paper. The size a file declares is checked before anything is allocated.
#pragma once

#include <cstdint>
#include <string>

#include "printing/grey_image.h"

// The most pixels a picture may have: far more than a fax page holds (1728 x 2200).
inline constexpr int64_t kMaxImagePixels = 40'000'000;

// Reads a JPEG file (baseline or progressive; grey, YCbCr or RGB). False with a one-line reason
// when it cannot be read, is no JPEG, is cut or damaged, or is larger than kMaxImagePixels.
bool ReadJpegFile(const std::string& path, GreyImage* image, std::string* error);
// Reads a PNG file (any colour type and depth, interlaced or not), as ReadJpegFile.
bool ReadPngFile(const std::string& path, GreyImage* image, std::string* error);
