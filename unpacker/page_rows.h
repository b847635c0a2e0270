// A page's lines in memory at the page's own width and resolution, for showing and exporting a
// fax: no doubling of standard-resolution lines, no trimming of the white margin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "unpacker/ovx_file_reader.h"

struct PageRows {
  uint32_t width = 0;  // 1728, or 2048 on a wide page
  bool fine = false;   // 196 lines an inch, else 98
  uint32_t height = 0;
  std::vector<uint8_t> bits;  // `height` rows of width / 8 bytes, most significant bit leftmost, 1 = black

  uint32_t RowBytes() const { return width / 8; }
  const uint8_t* Row(uint32_t y) const { return bits.data() + static_cast<size_t>(y) * RowBytes(); }
  bool IsBlack(uint32_t x, uint32_t y) const { return (Row(y)[x / 8] >> (7 - x % 8)) & 1; }
};

// The page count of an OVX file; 0 or the engine's negative code. With a `mark`, the file must
// be the one it names (CheckSameFile: else -8093), and an unknown mark takes this one.
int32_t ReadPageCount(const char* fileName, uint32_t* pageCount, OvxFileMark* mark = nullptr);

// Decodes page `page` (from 1) of an OVX file into `rows`, the file checked against `mark` as
// above. A failure leaves the lines decoded before it in `rows` (and the page's width and
// resolution, once its header was read) and returns the engine's negative code; a page of more
// than kMaxPageRows lines is such a failure.
int32_t UnpackPageToRows(const char* fileName, int32_t page, PageRows* rows, OvxFileMark* mark = nullptr);
