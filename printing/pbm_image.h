// Portable bitmaps (netpbm's PBM, plain P1 and raw P4): 1 is black.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "printing/byte_stream.h"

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

// The image turned upside down (half a turn).
PbmImage TurnedHalfway(const PbmImage& image);

// The most of an image that is kept: what reaches the page.
struct PbmLimit {
  int width = INT_MAX;
  int height = INT_MAX;
};

// Reads the images of a PBM stream one at a time. Memory follows the data that is there, never
// the size a header claims: an image is kept up to the limit, the rest of its data skipped.
class PbmReader {
 public:
  explicit PbmReader(ByteStream& in, PbmLimit limit = {}) : in_(in), limit_(limit) {}

  // The next image into `image` (its buffer used again); false at the end of the stream with
  // `error` empty, or with a one-line reason when the data is not a readable PBM.
  bool Next(PbmImage* image, std::string* error);
  // Whether the last image was larger than the limit and was cut to it.
  bool Cut() const { return cut_; }
  // How many images were read.
  int Count() const { return count_; }

 private:
  bool Header(char* kind, int* width, int* height, std::string* error);
  bool Number(int* value);
  bool RawRows(int width, int height, PbmImage* image);
  bool PlainRows(int width, int height, PbmImage* image);
  void SkipSpaceAndComments();

  ByteStream& in_;
  PbmLimit limit_;
  bool cut_ = false;
  int count_ = 0;
};

// Reads every image of a PBM file; false with a one-line reason when it is not a readable PBM.
bool ReadPbmFile(const std::string& path, std::vector<PbmImage>* images, std::string* error);
// Parses PBM data, as ReadPbmFile.
bool ParsePbm(const std::string& data, std::vector<PbmImage>* images, std::string* error);
// Writes the images, one after the other, as raw PBM (P4).
bool WritePbmFile(const std::string& path, const std::vector<PbmImage>& images);
bool WritePbmFile(const std::string& path, const PbmImage& image);
