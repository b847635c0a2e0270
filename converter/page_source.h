// The pages of an image file as the converter reads them: one page after the other, each handed
// on row by row from the top, as bilevel rows or as rows of grey levels.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace converter {

enum class PixelKind {
  kBilevel,  // (width + 7) / 8 bytes a row, the leftmost pixel in the most significant bit, 1 = black
  kGrey,     // one byte a pixel, 0 = black, 255 = white (colour already turned into its luminance)
};

struct PageInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  // Pixels an inch along each axis; 0 when the file gives none.
  double xDpi = 0;
  double yDpi = 0;
  PixelKind kind = PixelKind::kBilevel;

  size_t RowBytes() const { return kind == PixelKind::kBilevel ? (width + 7) / 8 : width; }
};

// The largest page a reader hands on: its rows are kept one at a time, but a fax page has at
// most 65535 lines, and no reader should spend minutes on a header that lies (a small file that
// decompresses into a huge picture). A grey or colour page costs a few times more a pixel.
constexpr uint32_t kMaxSourceWidth = 32768;
constexpr uint32_t kMaxSourceHeight = 65535;
constexpr uint64_t kMaxBilevelPixels = uint64_t{1} << 28;  // 16000 x 16000
constexpr uint64_t kMaxGreyPixels = uint64_t{1} << 26;     // an A3 page scanned at 400 dots an inch

// Every call returns 0 or a negative pack code; a reader's Reason() then says why in words.
class PageSource {
 public:
  virtual ~PageSource() = default;
  // Moves to the next page: `*found` false at the end of the file.
  virtual int32_t NextPage(bool* found, PageInfo* page) = 0;
  // The next row of the current page, RowBytes() long; at most `height` calls a page.
  virtual int32_t ReadRow(uint8_t* row) = 0;
  // The details of the last failure ("Premature EOL at line 12"), or empty.
  const std::string& Reason() const { return reason_; }

 protected:
  // Fails with `code` and the words of why.
  int32_t Fail(int32_t code, std::string reason) {
    reason_ = std::move(reason);
    return code;
  }
  // 0 for a page within the limits below, else a failure: ecImageDamaged for no pixels,
  // ecImageTooLarge for too many.
  int32_t CheckSize(const PageInfo& page);

 private:
  std::string reason_;
};

}  // namespace converter
