#include "unpacker/page_lines.h"

#include <cstring>

#include "pack/orv_error_codes.h"
#include "unpacker/page_bitmap.h"
#include "unpacker/unpack_engine.h"

namespace {

constexpr uint32_t kWideLineWidth = 2048;
constexpr uint16_t kAllFlags = 0xFFFF;

}  // namespace

FaxPageLines::FaxPageLines(std::string fileName, OvxFileMark* mark)
    : file_name_(std::move(fileName)), mark_(mark ? mark : &own_mark_) {
  // No yielding, no doubling or halving, no scaling: the lines as the page holds them.
  InitUnpackState(state_, this, TakeLine);
  ClearUnpackFlags(state_, kAllFlags);
  state_->inFileMark = mark_;
}

FaxPageLines::~FaxPageLines() { DoneUnpackState(state_); }

int32_t FaxPageLines::PageCount(uint32_t* pageCount) {
  *pageCount = 0;
  TOvxFileHeader header{};
  if (int32_t result = ReadFileHeader(state_, file_name_.c_str(), &header); result < 0) return result;
  *pageCount = header.pageCount;
  return 0;
}

int32_t FaxPageLines::Read(int32_t page, PageLineSink& sink) {
  TOvxPageHeader header{};
  rtl::File file;
  if (int32_t result = FindPageForDecoding(state_, file_name_.c_str(), page, &header, file); result < 0)
    return result;
  const uint32_t width = (header.flags & pfWide2048) ? kWideLineWidth : kFaxLineWidth;
  if (int32_t result = sink.StartPage(width, (header.flags & pfFine) != 0); result < 0) return result;
  sink_ = &sink;
  row_bytes_ = width / 8;
  rows_ = 0;
  state_->pageNumber = page;
  state_->bytesToUnpack = static_cast<int32_t>(header.imageLength);
  state_->bytesRead = 0;
  if (int32_t result = DecodeFoundPage(state_, file, file_name_.c_str(), header); result < 0) return result;
  // Rewritten in place while the page was read: what was read may be of two faxes.
  return CheckSameFile(mark_, file, state_->fileHeader);
}

// The decoder calls it for lines only; the start and end calls of the page operations are not
// made. A line as long as the row goes as it is; a shorter one is made white to the row's end.
int32_t FaxPageLines::TakeLine(UnpackState* state, uint16_t, uint8_t* line, int32_t, uint32_t length) {
  auto& self = *static_cast<FaxPageLines*>(state->owner);
  if (self.rows_ == kMaxPageRows) return ecFaxPageTooLarge;
  ++self.rows_;
  if (length >= self.row_bytes_) return self.sink_->Line(line);
  std::memcpy(self.row_, line, length);
  std::memset(self.row_ + length, 0, self.row_bytes_ - length);
  return self.sink_->Line(self.row_);
}
