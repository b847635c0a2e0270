// Colours, fonts and bitmaps of the component library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/set.h"

// 0x00BBGGRR, or a system colour: 0x80000000 plus the colour's index.
using TColor = int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindow = static_cast<TColor>(0x80000005);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008);
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
constexpr TColor clBtnText = static_cast<TColor>(0x80000012);

// The colour an identifier names (clBtnFace, clRed ...); false for no colour name.
bool IdentToColor(const std::string& ident, TColor* color);
// The colour as red, green and blue; system colours as the classic Windows scheme has them.
uint32_t ColorToRgb(TColor color);

constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
constexpr int SYMBOL_CHARSET = 2;
constexpr int SHIFTJIS_CHARSET = 128;
constexpr int HANGEUL_CHARSET = 129;
constexpr int GB2312_CHARSET = 134;
constexpr int CHINESEBIG5_CHARSET = 136;
constexpr int OEM_CHARSET = 255;

// The character set an identifier names (GB2312_CHARSET ...); false for none.
bool IdentToCharset(const std::string& ident, int* charset);

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, 4>;

// The screen's pixels per inch, which turn a font's points into pixels.
constexpr int kScreenPixelsPerInch = 96;

class TFont {
 public:
  std::string Name = "MS Sans Serif";  // ANSI code page
  // Negative: the character height in pixels, positive: the cell height.
  int Height = -11;
  int Charset = DEFAULT_CHARSET;
  TColor Color = clWindowText;
  TFontStyles Style;

  // Points, from and to Height at the screen's pixels per inch.
  int Size() const;
  void SetSize(int points);
  // The character height in pixels, whichever way Height gives it.
  int PixelHeight() const { return Height < 0 ? -Height : Height; }
};

// A picture held as a Windows bitmap file (BMP): a button's glyph read from a form, or a
// monochrome page (one bit per pixel, colour 0 black and colour 1 white; bitmap.cpp).
class TBitmap {
 public:
  bool Empty() const { return bytes_.empty(); }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Takes a BMP file; raises Exception "Bitmap image is not valid" for anything else.
  void LoadFromBmp(const std::string& bytes);
  // A form description's Data: the file's length in 4 bytes, then the file.
  void ReadData(const std::string& data);
  // The pixels top row first, 4 bytes each (red, green, blue, alpha), all opaque.
  std::vector<uint8_t> ToRgba() const;
  // The same, but the colour of the bottom-left pixel is transparent, as for a button's glyph.
  std::vector<uint8_t> ToRgbaWithTransparentCorner() const;

  // True for a picture of one bit per pixel.
  bool Monochrome() const;
  // Takes the picture of a monochrome device bitmap of `RowPixels` x `Height` pixels: rows top
  // first, each `RowBytes` long, pixels most significant bit first, 1 = white. The picture is
  // `Width` wide: the rows cut off there, or white beyond their end.
  void AssignMonochromeRows(int Width, int Height, const uint8_t* Rows, int RowBytes, int RowPixels);
  // Writes the picture as a BMP file, replacing a file of that name: EFCreateError
  // "Cannot create file NAME" when it cannot be created, EWriteError "Stream write error" when
  // it cannot be written whole (what was written stays).
  void SaveToFile(const std::string& FileName) const;

 private:
  std::string bytes_;
  int width_ = 0;
  int height_ = 0;
};