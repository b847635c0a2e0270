// The layout of BMP pictures: the row padding they all share, and the headers of the monochrome
// files that TBitmap makes of pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/vcl/graphics.h"

// The bytes of one row: rows are padded to whole 32-bit words.
constexpr size_t BmpRowBytes(size_t width, size_t bits_per_pixel) {
  return (width * bits_per_pixel + 31) / 32 * 4;
}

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
  int32_t height;  // positive: rows bottom-up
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
