// The multiplier/divisor scaling of a whole page image, with the merging rules of the
// platform's default stretch mode: pixels merged by shrinking are combined with AND, pixels
// are repeated when enlarging.
#pragma once

#include <cstdint>

#include "unpacker/page_bitmap.h"

struct ScaleFactors {
  uint32_t horizMult;
  uint32_t horizDiv;
  uint32_t vertMult;
  uint32_t vertDiv;

  bool IsIdentity() const { return horizMult == horizDiv && vertMult == vertDiv; }
};

// The scaled size of `size` pixels: (size * mult) div div in unsigned 32-bit arithmetic; 0 for
// a divisor of 0, which makes no bitmap rather than a crash.
uint32_t ScaledSize(uint32_t size, uint32_t mult, uint32_t div);

// A new bitmap of the scaled size holding the stretched image, or nullptr when it cannot be
// made. Pixels right of the new width in each row's last word are 0.
PageBitmap* ScalePageBitmap(const PageBitmap& source, const ScaleFactors& factors);
