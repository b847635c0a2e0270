/*
 * Builds a complete monochrome BMP file in memory from top-down rows of bits, and writes that
 * memory out unchanged. The headers come first and fix the total size, then the rows follow in
 * reverse order, so saving needs no further conversion.
 */
#include "platform/vcl/bitmap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/vcl/stream_errors.h"
#include "platform/win/files/rtl_file.h"

namespace {

constexpr size_t kHeaderBytes = sizeof(TBmpMonoHeaders);

TBmpMonoHeaders MonochromeHeaders(int width, int height) {
  auto image_size =
      static_cast<uint32_t>(BmpRowBytes(static_cast<size_t>(width), 1) * static_cast<size_t>(height));
  TBmpMonoHeaders headers{};
  std::memcpy(headers.file.signature, "BM", 2);
  headers.file.fileSize = static_cast<uint32_t>(kHeaderBytes) + image_size;
  headers.file.bitsOffset = kHeaderBytes;
  headers.info.headerSize = sizeof headers.info;
  headers.info.width = width;
  headers.info.height = height;
  headers.info.planes = 1;
  headers.info.bitCount = 1;
  headers.info.imageSize = image_size;
  headers.info.coloursUsed = 2;
  const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0x00};
  // Entry 0 stays black from the zeroed headers; with entry 1 white, a set bit is a white pixel.
  std::memcpy(headers.colours[1], white, sizeof white);
  return headers;
}

}  // namespace

bool TBitmap::Monochrome() const {
  if (bytes_.size() < kHeaderBytes) return false;
  TBmpInfoHeader info;
  // Copied out because the header starts at offset 14, where its 32-bit fields are not aligned.
  std::memcpy(&info, bytes_.data() + sizeof(TBmpFileHeader), sizeof info);
  return info.planes == 1 && info.bitCount == 1;
}

void TBitmap::AssignMonochromeRows(int Width, int Height, const uint8_t* Rows, int RowBytes, int RowPixels) {
  width_ = std::max(Width, 0);
  height_ = std::max(Height, 0);
  const TBmpMonoHeaders headers = MonochromeHeaders(width_, height_);
  const size_t row_bytes = BmpRowBytes(static_cast<size_t>(width_), 1);
  const int pixels = std::clamp(RowPixels, 0, width_);
  // Every byte written once: a page's picture is as large as its file.
  bytes_.clear();
  bytes_.reserve(headers.file.fileSize);
  bytes_.append(reinterpret_cast<const char*>(&headers), sizeof headers);
  for (int y = height_ - 1; y >= 0; --y) {
    const uint8_t* row = Rows + static_cast<size_t>(y) * RowBytes;
    const size_t whole = static_cast<size_t>(pixels / 8);
    bytes_.append(reinterpret_cast<const char*>(row), whole);
    size_t done = whole;
    if (int rest = pixels % 8) {
      // For 13 pixels rest is 5 and the mask 0xF8: five bits come from the row and the low three
      // turn white.
      auto mask = static_cast<uint8_t>(0xFF << (8 - rest));
      bytes_.push_back(static_cast<char>((row[whole] & mask) | static_cast<uint8_t>(~mask)));
      ++done;
    }
    // At 20 pixels a row has 4 bytes and 3 are done by now, so one 0xFF completes it.
    bytes_.append(row_bytes - done, '\xFF');
  }
}

void TBitmap::SaveToFile(const std::string& FileName) const {
  rtl::File file;
  if (rtl::Create(file, FileName) != 0) throw EFCreateError("Cannot create file " + FileName);
  // A failure reported only on closing counts as a write error too.
  if (rtl::Write(file, bytes_.data(), static_cast<uint32_t>(bytes_.size())) != 0 || rtl::Close(file) != 0) {
    throw EWriteError("Stream write error");
  }
}
