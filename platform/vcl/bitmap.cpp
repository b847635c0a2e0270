#include "platform/vcl/bitmap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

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
  std::memcpy(headers.colours[1], white, sizeof white);
  return headers;
}

// Copies the first `pixels` pixels of a row onto a white row.
void CopyPixels(const uint8_t* from, int pixels, uint8_t* to) {
  int whole = pixels / 8;
  std::memcpy(to, from, static_cast<size_t>(whole));
  if (int rest = pixels % 8) {
    auto mask = static_cast<uint8_t>(0xFF << (8 - rest));
    to[whole] = static_cast<uint8_t>((from[whole] & mask) | (to[whole] & ~mask));
  }
}

// Makes the pixels of a row from `pixel` on white, its padding too.
void WhiteFrom(uint8_t* row, int pixel, size_t row_bytes) {
  size_t whole = static_cast<size_t>(pixel) / 8;
  if (int rest = pixel % 8) row[whole++] |= static_cast<uint8_t>(0xFF >> rest);
  std::memset(row + whole, 0xFF, row_bytes - whole);
}

}  // namespace

bool TBitmap::Monochrome() const {
  if (bytes_.size() < kHeaderBytes) return false;
  TBmpInfoHeader info;
  std::memcpy(&info, bytes_.data() + sizeof(TBmpFileHeader), sizeof info);
  return info.planes == 1 && info.bitCount == 1;
}

void TBitmap::MakeMonochrome(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  TBmpMonoHeaders headers = MonochromeHeaders(width_, height_);
  bytes_.assign(headers.file.fileSize, '\xFF');
  std::memcpy(bytes_.data(), &headers, sizeof headers);
}

const uint8_t* TBitmap::Row(int y) const {
  size_t from_bottom = static_cast<size_t>(height_ - 1 - y);
  return reinterpret_cast<const uint8_t*>(bytes_.data()) + kHeaderBytes +
         from_bottom * BmpRowBytes(static_cast<size_t>(width_), 1);
}

uint8_t* TBitmap::Row(int y) { return const_cast<uint8_t*>(std::as_const(*this).Row(y)); }

void TBitmap::SetWidth(int Value) {
  if (Value == width_) return;
  const size_t row_bytes = BmpRowBytes(static_cast<size_t>(width_), 1);
  if (Value > 0 && BmpRowBytes(static_cast<size_t>(Value), 1) == row_bytes && Monochrome()) {
    // The rows keep their size: the picture stays where it is, white from the narrower width on.
    const int kept = std::min(width_, Value);
    for (int y = 0; y < height_; ++y) WhiteFrom(Row(y), kept, row_bytes);
    width_ = Value;
    const TBmpMonoHeaders headers = MonochromeHeaders(width_, height_);
    std::memcpy(bytes_.data(), &headers, sizeof headers);
    return;
  }
  TBitmap old = std::move(*this);
  MakeMonochrome(Value, old.height_);
  int pixels = std::min(width_, old.width_);
  for (int y = 0; y < height_; ++y) CopyPixels(old.Row(y), pixels, Row(y));
}

void TBitmap::AssignMonochromeRows(int Width, int Height, const uint8_t* Rows, int RowBytes) {
  MakeMonochrome(Width, Height);
  for (int y = 0; y < height_; ++y) CopyPixels(Rows + static_cast<size_t>(y) * RowBytes, width_, Row(y));
}

void TBitmap::SaveToFile(const std::string& FileName) const {
  rtl::File file;
  if (rtl::Create(file, FileName) != 0) throw EFCreateError("Cannot create file " + FileName);
  if (rtl::Write(file, bytes_.data(), static_cast<uint32_t>(bytes_.size())) != 0 || rtl::Close(file) != 0) {
    throw EWriteError("Stream write error");
  }
}
