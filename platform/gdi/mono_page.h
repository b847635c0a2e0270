// A monochrome page as the universal driver renders it, and its delivery band by band.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gdi/uni_device.h"

// Pixels in device sense: 1 bits are white, the most significant bit is the leftmost pixel,
// each line padded to whole 16-bit words (the padding is white).
class MonoPage {
 public:
  MonoPage(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int BytesPerLine() const { return bytes_per_line_; }

  // Makes every pixel white again, keeping the memory for the next page.
  void Clear();
  bool IsBlack(int x, int y) const;
  void SetBlack(int x, int y, bool black);
  // A line to draw on: the page is no longer known to be white.
  uint8_t* Line(int y) {
    white_ = false;
    return bits_.data() + static_cast<size_t>(y) * bytes_per_line_;
  }
  const uint8_t* Line(int y) const { return bits_.data() + static_cast<size_t>(y) * bytes_per_line_; }

 private:
  int width_;
  int height_;
  int bytes_per_line_;
  std::vector<uint8_t> bits_;
  bool white_ = true;  // nothing drawn since it was made or cleared: a fresh page is not cleared again
};

// Hands the lines [top, top + height) of the page to `dump` as one band in the device's band
// field, laid out in memory segments as the platform lays out a large band: each segment holds
// as many whole lines as fit in kSegmentBytes and starts at the same offset of the next segment
// (a band that fits in one is the page's own memory).
void DumpBand(const MonoPage& page, int top, int height, UniDevice* device,
              const std::function<void(UniDevice*)>& dump);

// Lines per band that the universal driver renders at once.
constexpr int kBandLines = 256;
