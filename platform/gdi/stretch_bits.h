// Drawing a monochrome bitmap onto a page surface, stretched as GDI stretches such bitmaps by
// default: where shrinking merges pixels, black wins; where enlarging, pixels repeat. Every
// page pixel of the destination rectangle is replaced, a row at a time; rows drawn at their own
// width are copied, and a bitmap drawn pixel for pixel on whole bytes is copied byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/mono_page.h"

// The rows of a 1-bit bitmap as a device-independent bitmap holds them.
struct MonoBitmapView {
  const uint8_t* bits;
  int width;
  int height;
  size_t rowBytes;
  bool topDown;      // the first row is the top one (else the bottom one)
  bool zeroIsBlack;  // a 0 bit is black (else a 1 bit)
};

struct PixelRect {
  int x;
  int y;
  int width;   // above 0
  int height;  // above 0
};

// Draws the pixels `from` of the bitmap onto `to` of the page; pixels outside the bitmap are
// white, those outside the page are not drawn.
void StretchMonoBits(MonoPage& page, const PixelRect& to, const MonoBitmapView& bitmap,
                     const PixelRect& from);
