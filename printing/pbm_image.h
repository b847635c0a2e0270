// Portable bitmaps (netpbm's PBM, plain P1 and raw P4): 1 is black.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PbmImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bits;  // rows of (width + 7) / 8 bytes, most significant bit leftmost

  int RowBytes() const { return (width + 7) / 8; }
  bool IsBlack(int x, int y) const {
    return (bits[static_cast<size_t>(y) * RowBytes() + x / 8] >> (7 - x % 8)) & 1;
  }
  void SetBlack(int x, int y, bool black);
};

// Reads every image of a PBM file; false with a one-line reason when it is not a readable PBM.
bool ReadPbmFile(const std::string& path, std::vector<PbmImage>* images, std::string* error);
// Parses PBM data, as ReadPbmFile.
bool ParsePbm(const std::string& data, std::vector<PbmImage>* images, std::string* error);
// Writes the images, one after the other, as raw PBM (P4).
bool WritePbmFile(const std::string& path, const std::vector<PbmImage>& images);
bool WritePbmFile(const std::string& path, const PbmImage& image);
