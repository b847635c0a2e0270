// Page images as tools nobody here wrote read them: Pillow for BMP and TIFF files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/system/pbm_files.h"

namespace test_support {

// The image as Pillow reads it, thresholded to black and white; Pillow's format name and its
// compression entry, if any, in `*description` ("TIFF packbits").
PbmImage ReadWithPillow(const std::filesystem::path& file, std::string* description = nullptr);

// Success when both have the same size and pixels, else where they first differ.
::testing::AssertionResult SamePixelsAs(const PbmImage& actual, const PbmImage& expected);

}  // namespace test_support
