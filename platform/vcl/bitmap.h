// The component library's bitmaps, held as Windows bitmap files (BMP) in memory. The pictures
// made here are monochrome: one plane, one bit per pixel, colour 0 black and colour 1 white.
#pragma once

#include <cstdint>
#include <string>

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

class TBitmap {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  // True for a picture of one bit per pixel.
  bool Monochrome() const;

  // Makes the picture one of this width and the same height: white, with the old picture in
  // its top-left corner, cut off at the new width. The same width changes nothing.
  void SetWidth(int Value);

  // Takes the picture of a monochrome device bitmap: `Height` rows, top first, each `RowBytes`
  // long, pixels most significant bit first, 1 = white.
  void AssignMonochromeRows(int Width, int Height, const uint8_t* Rows, int RowBytes);

  // Writes the picture as a BMP file, replacing a file of that name: EFCreateError
  // "Cannot create file NAME" when it cannot be created, EWriteError "Stream write error" when
  // it cannot be written whole (what was written stays).
  void SaveToFile(const std::string& FileName) const;

 private:
  // A white monochrome picture.
  void MakeMonochrome(int width, int height);
  // Row y counted from the top; BMP rows are stored bottom-up.
  uint8_t* Row(int y);
  const uint8_t* Row(int y) const;
  int RowBytes() const;

  std::string bytes_;  // the BMP file
  int width_ = 0;
  int height_ = 0;
};
