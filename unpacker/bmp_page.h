// One page as a Windows BMP file: the 14-byte file header, the 40-byte information header, two
// colours (0 black, 1 white), then the rows bottom-up at one bit per pixel.
#pragma once

#include <cstdint>
#include <string>

#include "unpacker/page_bitmap.h"

#pragma pack(push, 1)

struct TBmpFileHeader {
  char signature[2];  // "BM"
  uint32_t fileSize;
  uint16_t reserved1;
  uint16_t reserved2;
  uint32_t bitsOffset;
};

struct TBmpInfoHeader {
  uint32_t headerSize;  // 40
  int32_t width;
  int32_t height;       // positive: rows bottom-up
  uint16_t planes;
  uint16_t bitCount;
  uint32_t compression;
  uint32_t imageSize;
  int32_t xPelsPerMeter;
  int32_t yPelsPerMeter;
  uint32_t coloursUsed;
  uint32_t coloursImportant;
};

struct TBmpMonoHeaders {
  TBmpFileHeader file;
  TBmpInfoHeader info;
  uint8_t colours[2][4];  // blue, green, red, reserved
};

#pragma pack(pop)

static_assert(sizeof(TBmpFileHeader) == 14);
static_assert(sizeof(TBmpInfoHeader) == 40);
static_assert(sizeof(TBmpMonoHeaders) == 62);

constexpr uint32_t kBmpNarrowWidth = 1728;
constexpr uint32_t kBmpWideWidth = 2048;

// The page width of a file whose page 1 has the page flags `firstPageFlags`.
uint32_t BmpPageWidth(uint16_t firstPageFlags);

enum class BmpWriteResult { kWritten, kCannotCreate, kWriteFailed };

// Writes `page` (1 = white) as a BMP of `width` pixels (a multiple of 32) and the page's
// height: the page at the top left, white to its right, cut off beyond `width`. An existing
// file of the name is replaced; a file cut short by a failed write stays.
BmpWriteResult WritePageAsBmp(const PageBitmap& page, uint32_t width, const std::string& fileName);
