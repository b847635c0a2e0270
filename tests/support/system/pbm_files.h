// PBM files that tests, benchmarks and fuzzing read and write whole, through the reader that
// printing uses.
#pragma once

#include <string>
#include <vector>

#include "printing/pbm_image.h"

namespace test_support {

// The image tests make, print and compare.
using printing::PbmImage;

// Reads every image of a PBM file; false with a one-line reason when it is not a readable PBM.
bool ReadPbmFile(const std::string& path, std::vector<PbmImage>* images, std::string* error);
// Parses PBM data, as ReadPbmFile.
bool ParsePbm(const std::string& data, std::vector<PbmImage>* images, std::string* error);
// Writes the images, one after the other, as raw PBM (P4).
bool WritePbmFile(const std::string& path, const std::vector<PbmImage>& images);
bool WritePbmFile(const std::string& path, const PbmImage& image);

}  // namespace test_support
