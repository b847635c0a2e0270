/*
 * Turns colour names, charset names and BMP bytes into values a program can draw with. A bitmap
 * keeps the whole file: loading checks it with ReadLayout and stores the bytes and the size
 * together, and ToRgba later works out the layout again from those bytes and looks up each pixel
 * with PixelRgb, which relies on a layout that ReadLayout accepted. Two byte orders meet here:
 * TColor has red lowest, while ColorToRgb and PixelRgb return red highest.
 */
#include "platform/vcl/graphics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/vcl/bitmap.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/little_endian.h"
#include "platform/vcl/strings.h"

namespace {

struct NamedColor {
  const char* name;
  TColor color;
};

constexpr NamedColor kColors[] = {
    {"clBlack", clBlack},     {"clMaroon", 0x000080},   {"clGreen", 0x008000},
    {"clOlive", 0x008080},    {"clNavy", 0x800000},     {"clPurple", 0x800080},
    {"clTeal", 0x808000},     {"clGray", 0x808080},     {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},      {"clLime", 0x00FF00},     {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},     {"clFuchsia", 0xFF00FF},  {"clAqua", 0xFFFF00},
    {"clWhite", clWhite},     {"clWindow", clWindow},   {"clWindowText", clWindowText},
    {"clBtnFace", clBtnFace}, {"clBtnText", clBtnText},
};

// The classic Windows scheme, by system colour index.
uint32_t SystemColorRgb(uint32_t index) {
  switch (index) {
    case 5:
      return 0xFFFFFF;  // window
    case 8:
      return 0x000000;  // window text
    case 15:
      return 0xC0C0C0;  // button face
    case 18:
      return 0x000000;  // button text
    default:
      return 0xC0C0C0;
  }
}

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

struct BmpLayout {
  int width = 0;
  int height = 0;  // rows; stored bottom-up
  int bits = 0;
  size_t palette = 0;  // offset of the colour table
  size_t pixels = 0;
  size_t row_bytes = 0;
};

// Uncompressed bitmaps of 1, 4, 8 or 24 bits per pixel; anything else is refused.
bool ReadLayout(const std::string& bytes, BmpLayout* layout) {
  // Requires 54 bytes before reading any field, so the fixed offsets below, which reach no further
  // than the first 50 bytes, stay within the data.
  if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || bytes.compare(0, 2, "BM") != 0) return false;
  size_t info_size = Le32(bytes, 14);
  int32_t width = static_cast<int32_t>(Le32(bytes, 18));
  int32_t height = static_cast<int32_t>(Le32(bytes, 22));
  int bits = Le16(bytes, 28);
  uint32_t compression = Le32(bytes, 30);
  // A negative height, which marks a top-down BMP, is refused, so PixelRgb can count rows from the
  // bottom.
  if (info_size < kInfoHeaderSize || width <= 0 || height <= 0 || width > 4096 || height > 4096 ||
      compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) {
    return false;
  }
  layout->width = width;
  layout->height = height;
  layout->bits = bits;
  layout->palette = kFileHeaderSize + info_size;
  layout->pixels = Le32(bytes, 10);
  layout->row_bytes = BmpRowBytes(static_cast<size_t>(width), static_cast<size_t>(bits));
  // A count of 0 in the header means the full table: 16 entries, so 64 bytes, at 4 bits per pixel.
  // The table has to end before the pixels start.
  size_t colors = bits == 24 ? 0 : (Le32(bytes, 46) ? Le32(bytes, 46) : 1u << bits);
  if (colors > 256 || layout->palette + colors * 4 > layout->pixels) return false;
  return layout->pixels + layout->row_bytes * static_cast<size_t>(height) <= bytes.size();
}

uint32_t PixelRgb(const std::string& bytes, const BmpLayout& layout, int x, int row_from_top) {
  // The top row is stored last: with height 2, row 0 from the top is stored row 1.
  size_t row = layout.pixels + layout.row_bytes * static_cast<size_t>(layout.height - 1 - row_from_top);
  if (layout.bits == 24) {
    size_t at = row + static_cast<size_t>(x) * 3;
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 | static_cast<uint8_t>(bytes[at]);
  }
  size_t bit = static_cast<size_t>(x) * static_cast<size_t>(layout.bits);
  uint8_t byte = static_cast<uint8_t>(bytes[row + bit / 8]);
  // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 gives bit 4 and a shift of 0, so
  // the low half of the byte.
  unsigned index = (byte >> (8 - layout.bits - bit % 8)) & ((1u << layout.bits) - 1);
  size_t entry = layout.palette + index * 4;
  // A table may be shorter than the indexes the pixels can hold; an entry that would reach into
  // the pixel data comes out black.
  if (entry + 3 > layout.pixels) return 0;
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[entry + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[entry + 1])) << 8 |
         static_cast<uint8_t>(bytes[entry]);
}

}  // namespace

bool IdentToColor(const std::string& ident, TColor* color) {
  for (const NamedColor& named : kColors) {
    if (SameText(ident, named.name)) {
      *color = named.color;
      return true;
    }
  }
  return false;
}

uint32_t ColorToRgb(TColor color) {
  uint32_t value = static_cast<uint32_t>(color);
  // System colours carry the high bit and are looked up by their low byte. The others have their
  // first and third bytes swapped, so clRed 0x0000FF returns 0xFF0000.
  if (value & 0x80000000u) return SystemColorRgb(value & 0xFF);
  return (value & 0xFF) << 16 | (value & 0xFF00) | (value >> 16 & 0xFF);
}

bool IdentToCharset(const std::string& ident, int* charset) {
  const std::pair<const char*, int> names[] = {
      {"ANSI_CHARSET", ANSI_CHARSET},
      {"DEFAULT_CHARSET", DEFAULT_CHARSET},
      {"SYMBOL_CHARSET", SYMBOL_CHARSET},
      {"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET},
      {"HANGEUL_CHARSET", HANGEUL_CHARSET},
      {"GB2312_CHARSET", GB2312_CHARSET},
      {"CHINESEBIG5_CHARSET", CHINESEBIG5_CHARSET},
      {"OEM_CHARSET", OEM_CHARSET},
  };
  for (const auto& [name, value] : names) {
    if (SameText(ident, name)) {
      *charset = value;
      return true;
    }
  }
  return false;
}

// Height -11 gives 11 * 72 / 96 = 8.25, so 8 points; a positive Height gives a negative size.
int TFont::Size() const { return static_cast<int>(std::lround(-Height * 72.0 / kScreenPixelsPerInch)); }

void TFont::SetSize(int points) {
  // 8 points give 10.67, stored as -11; the minus sign marks a character height.
  Height = -static_cast<int>(std::lround(points * static_cast<double>(kScreenPixelsPerInch) / 72.0));
}

void TBitmap::LoadFromBmp(const std::string& bytes) {
  BmpLayout layout;
  // Checked before any member changes, so a refused file leaves the earlier picture in place.
  if (!ReadLayout(bytes, &layout)) throw Exception("Bitmap image is not valid");
  bytes_ = bytes;
  width_ = layout.width;
  height_ = layout.height;
}

void TBitmap::ReadData(const std::string& data) {
  // The size test comes first because Le32 reads four bytes; the stored length must equal the rest
  // exactly.
  if (data.size() < 4 || Le32(data, 0) != data.size() - 4) throw Exception("Bitmap image is not valid");
  LoadFromBmp(data.substr(4));
}

std::vector<uint8_t> TBitmap::ToRgba() const {
  std::vector<uint8_t> rgba;
  BmpLayout layout;
  if (!ReadLayout(bytes_, &layout)) return rgba;
  rgba.reserve(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height) * 4);
  for (int y = 0; y < layout.height; ++y) {
    for (int x = 0; x < layout.width; ++x) {
      uint32_t rgb = PixelRgb(bytes_, layout, x, y);
      rgba.push_back(static_cast<uint8_t>(rgb >> 16));
      rgba.push_back(static_cast<uint8_t>(rgb >> 8));
      rgba.push_back(static_cast<uint8_t>(rgb));
      rgba.push_back(255);
    }
  }
  return rgba;
}

std::vector<uint8_t> TBitmap::ToRgbaWithTransparentCorner() const {
  std::vector<uint8_t> rgba = ToRgba();
  if (rgba.empty()) return rgba;
  // Rows run top first, so the last row starts with the bottom-left pixel: byte 12 for a 3 by 2
  // picture.
  const size_t corner = static_cast<size_t>(height_ - 1) * static_cast<size_t>(width_) * 4;
  const uint8_t transparent[3] = {rgba[corner], rgba[corner + 1], rgba[corner + 2]};
  for (size_t at = 0; at < rgba.size(); at += 4) {
    // Compares colour only, so matching pixels anywhere in the picture become transparent, not
    // just those joined to the corner.
    if (std::equal(transparent, transparent + 3, &rgba[at])) rgba[at + 3] = 0;
  }
  return rgba;
}
