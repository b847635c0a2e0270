// GDI's handle types as the printing code sees them.
#pragma once

#include <cstdint>

#include "platform/win/base/win_types.h"

using HDC = uint16_t;  // a 16-bit device-context handle, as the driver stores it

struct POINT {
  int16_t x;
  int16_t y;
};

struct RECT {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
};

// True when the rectangle encloses no pixel.
inline bool IsRectEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }
