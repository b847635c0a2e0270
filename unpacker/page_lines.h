// The pages of one OVX file, one at a time, as lines at the page's own width and resolution (no
// doubling of standard-resolution lines, no trimming of the white margin), for the viewer and
// the exports, which draw or code each line themselves. The file is checked at every page to be
// the one the first was read from, so that pages of two faxes never mix.
#pragma once

#include <cstdint>
#include <string>

#include "unpacker/ovx_file_reader.h"
#include "unpacker/unpack_state.h"

// Takes a page's lines as they decode. Each call returns 0 to go on, or a negative code that
// ends the page with it.
class PageLineSink {
 public:
  virtual ~PageLineSink() = default;
  // Before the page's first line: 1728 or 2048 pixels, 196 lines an inch when `fine`, else 98.
  virtual int32_t StartPage(uint32_t width, bool fine) = 0;
  // One line of width / 8 bytes, most significant bit leftmost, 1 = black: a longer line of
  // the fax is cut, a shorter one (1728 pixels on a wide page) white to its right.
  virtual int32_t Line(const uint8_t* row) = 0;
};

class FaxPageLines {
 public:
  // `fileName` is a Windows path; the file is checked against `mark` when given (an unknown one
  // takes it), else against the first read of this object.
  explicit FaxPageLines(std::string fileName, OvxFileMark* mark = nullptr);
  ~FaxPageLines();
  FaxPageLines(const FaxPageLines&) = delete;
  FaxPageLines& operator=(const FaxPageLines&) = delete;

  // The fax's page count: 0 or the engine's negative code.
  int32_t PageCount(uint32_t* pageCount);
  // Decodes page `page` (from 1) into `sink`: 0 or the engine's negative code, the lines before
  // a failure handed over. Beyond kMaxPageRows lines the page is refused as too large, as the
  // page files refuse it; a file that changed since the first read, ecFaxFileChanged.
  int32_t Read(int32_t page, PageLineSink& sink);

 private:
  static int32_t TakeLine(UnpackState* state, uint16_t, uint8_t* line, int32_t, uint32_t length);

  std::string file_name_;
  UnpackState* state_ = nullptr;
  OvxFileMark own_mark_;
  OvxFileMark* mark_;
  PageLineSink* sink_ = nullptr;
  uint32_t row_bytes_ = 0;
  uint32_t rows_ = 0;
  uint8_t row_[kLineBufferBytes] = {};
};
