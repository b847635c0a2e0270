// Reading OVX files in tests, and decoding their pages with netpbm's g3topbm.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/system/pbm_files.h"

namespace test_support {

struct OvxPage {
  uint32_t imageLength = 0;
  uint16_t flags = 0;
  std::vector<std::string> records;  // the data of each line record, without its length field
};

struct OvxFile {
  bool valid = false;  // signature right and every page within the file, nothing after
  uint16_t pageCount = 0;
  uint32_t dateTime = 0;
  std::string stationField;  // length byte and the 20 station bytes
  std::vector<OvxPage> pages;
};

OvxFile ParseOvx(const std::string& bytes);

// The page's line data as one raw G3 stream, decoded by g3topbm (scratch files go into `dir`).
PbmImage DecodeWithG3topbm(const OvxPage& page, const std::filesystem::path& dir);

PbmImage BlankImage(int width, int height);
// Lines of glyph-sized blocks with holes, gaps between words and lines.
PbmImage TextLikeImage(int width, int height, unsigned seed);
PbmImage RandomImage(int width, int height, unsigned seed);

// What a fax page of `image` must look like: 1728 pixels wide, cut or padded with white.
PbmImage AsFaxPage(const PbmImage& image);
// The image cut or padded with white to `width` pixels.
PbmImage WithWidth(const PbmImage& image, int width);
// The image at the top-left corner of a white page of this size, cut where it is larger.
PbmImage OnPage(const PbmImage& image, int width, int height);
// Every row twice: what the unpacker makes of a standard-resolution page by default.
PbmImage DoubleHeight(const PbmImage& image);
// The landscape page turned counter-clockwise: the right edge on top, the top edge on the left.
PbmImage TurnedCounterClockwise(const PbmImage& landscape);

// True when both have the same size and pixels; `where` tells the first difference.
bool SamePixels(const PbmImage& a, const PbmImage& b, std::string* where);

}  // namespace test_support
