/*
 * Writes a page bitmap as a one-bit BMP of a given width, which may differ from the page's own.
 * WritePageAsBmp writes the headers from HeadersFor and then the rows from FileRow, last page row
 * first, gathered into chunks to keep the number of writes low. Page and file both use 1 for
 * white, so whole bytes are copied unchanged. BmpPageWidth gives the width that belongs to the
 * flags of a file's first page.
 */
#include "unpacker/bmp_page.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ovx/ovx_format.h"
#include "platform/win/rtl_file.h"

namespace {

constexpr uint32_t kWriteChunkBytes = 64 * 1024;

TBmpMonoHeaders HeadersFor(uint32_t width, uint32_t height) {
  // BMP rows must fill whole 4-byte units. A width that is a multiple of 32 does so without
  // padding: 1728 pixels are 216 bytes, and 2200 rows of them 475200.
  uint32_t image_size = width / 8 * height;
  TBmpMonoHeaders headers{};
  std::memcpy(headers.file.signature, "BM", 2);
  headers.file.fileSize = sizeof headers + image_size;
  headers.file.bitsOffset = sizeof headers;
  headers.info.headerSize = sizeof headers.info;
  headers.info.width = static_cast<int32_t>(width);
  headers.info.height = static_cast<int32_t>(height);
  headers.info.planes = 1;
  headers.info.bitCount = 1;
  headers.info.imageSize = image_size;
  headers.info.coloursUsed = 2;
  // Only colour 1 is set; colour 0 stays black from the zeroed headers.
  const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0x00};
  std::memcpy(headers.colours[1], white, 4);
  return headers;
}

// Row y of the page at `width` pixels: white where the page has no pixel.
void FileRow(const PageBitmap& page, uint32_t y, uint32_t width, uint8_t* row) {
  uint32_t row_bytes = width / 8;
  std::memset(row, 0xFF, row_bytes);
  uint32_t pixels = std::min(page.width, width);
  uint32_t whole = pixels / 8;
  std::memcpy(row, page.Row(y), whole);
  if (uint32_t rest = pixels % 8) {
    // The leftmost pixel is the highest bit. For a page 1003 pixels wide 3 pixels are left over
    // after 125 bytes, so the mask is 0xE0: three bits come from the page and the other five
    // become white.
    uint8_t mask = static_cast<uint8_t>(0xFF << (8 - rest));
    row[whole] = static_cast<uint8_t>((page.Row(y)[whole] & mask) | ~mask);
  }
}

}  // namespace

uint32_t BmpPageWidth(uint16_t firstPageFlags) {
  return (firstPageFlags & pfWide2048) ? kBmpWideWidth : kBmpNarrowWidth;
}

BmpWriteResult WritePageAsBmp(const PageBitmap& page, uint32_t width, const std::string& fileName) {
  // The BMP's sizes are 32-bit; a taller page cannot be described.
  if (uint64_t{width / 8} * page.height > INT32_MAX) return BmpWriteResult::kWriteFailed;
  rtl::File file;
  if (rtl::Create(file, fileName) != 0) return BmpWriteResult::kCannotCreate;
  TBmpMonoHeaders headers = HeadersFor(width, page.height);
  if (rtl::Write(file, &headers, sizeof headers) != 0) return BmpWriteResult::kWriteFailed;
  uint32_t row_bytes = width / 8;
  // At 216 bytes a row this gives 303 rows, 65448 bytes, for one write. The lower bound of 1 keeps
  // the loop moving should a row be longer than a chunk.
  uint32_t rows_per_chunk = std::max<uint32_t>(1, kWriteChunkBytes / row_bytes);
  std::vector<uint8_t> chunk(static_cast<size_t>(rows_per_chunk) * row_bytes);
  for (uint32_t done = 0; done < page.height;) {
    uint32_t rows = std::min(rows_per_chunk, page.height - done);
    for (uint32_t i = 0; i < rows; ++i) {
      // With a height of 1100 the first row written is page row 1099, and the second chunk of 303
      // rows begins with page row 796.
      FileRow(page, page.height - 1 - (done + i), width, chunk.data() + size_t{i} * row_bytes);
    }
    if (rtl::Write(file, chunk.data(), rows * row_bytes) != 0) return BmpWriteResult::kWriteFailed;
    done += rows;
  }
  // An error on closing also counts as a failed write.
  return rtl::Close(file) == 0 ? BmpWriteResult::kWritten : BmpWriteResult::kWriteFailed;
}
