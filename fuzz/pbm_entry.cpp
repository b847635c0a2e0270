/*
 * Parses the input as PBM images and drops both the images and the error.
 */
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"
#include "printing/pbm_image.h"

void FuzzPbm(const uint8_t* data, size_t size) {
  std::vector<PbmImage> images;
  std::string error;
  ParsePbm(std::string(reinterpret_cast<const char*>(data), size), &images, &error);
}
