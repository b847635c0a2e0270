// A form's icon: an icon file (.ico) as a form description stores it in Icon.Data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/graphics.h"

class TIcon {
 public:
  bool Empty() const { return colors_.Empty(); }
  int Width() const { return colors_.Width(); }
  int Height() const { return colors_.Height(); }

  // Takes the first image of an icon file (uncompressed, 1, 4, 8 or 24 bits per pixel); raises
  // Exception "Icon image is not valid" for anything else.
  void ReadData(const std::string& data);
  // The pixels top row first, 4 bytes each (red, green, blue, alpha); the mask's pixels are
  // transparent.
  std::vector<uint8_t> ToRgba() const;

 private:
  TBitmap colors_;
  std::vector<bool> transparent_;  // top row first
};
