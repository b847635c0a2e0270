// A page's rows as the unpacker hands them over, as a PBM image to compare with the images a
// test made.
#pragma once

#include "tests/support/system/ovx_pages.h"
#include "unpacker/page_rows.h"

namespace test_support {

inline PbmImage ImageOf(const PageRows& rows) {
  PbmImage image = BlankImage(static_cast<int>(rows.width), static_cast<int>(rows.height));
  image.bits = rows.bits;
  return image;
}

}  // namespace test_support
