#include "unpacker/page_rows.h"

#include <algorithm>
#include <cstring>

#include "unpacker/unpack_engine.h"

namespace {

constexpr uint32_t kWideLineWidth = 2048;
constexpr uint16_t kAllFlags = 0xFFFF;

// Appends each line as one row of the page's width: a longer line is cut, a shorter one (a
// 1728-pixel line on a wide page) is white to its right. The decoder calls it for lines only;
// the start and end calls of the page operations are not made.
int32_t AppendRow(UnpackState* state, uint16_t, uint8_t* line, int32_t, uint32_t length) {
  auto& rows = *static_cast<PageRows*>(state->owner);
  size_t at = rows.bits.size();
  rows.bits.resize(at + rows.RowBytes(), 0);
  std::memcpy(rows.bits.data() + at, line, std::min(length, rows.RowBytes()));
  ++rows.height;
  return 0;
}

// A state whose lines go to `rows` as the decoder makes them: no yielding, no scaling; the file
// checked against `mark` when there is one.
struct RowsState {
  UnpackState* state = nullptr;
  RowsState(PageRows* rows, OvxFileMark* mark) {
    InitUnpackState(state, rows, AppendRow);
    ClearUnpackFlags(state, kAllFlags);
    state->inFileMark = mark;
  }
  ~RowsState() { DoneUnpackState(state); }
  RowsState(const RowsState&) = delete;
  RowsState& operator=(const RowsState&) = delete;
};

}  // namespace

int32_t ReadPageCount(const char* fileName, uint32_t* pageCount, OvxFileMark* mark) {
  *pageCount = 0;
  TOvxFileHeader header{};
  RowsState rows_state(nullptr, mark);
  if (int32_t result = ReadFileHeader(rows_state.state, fileName, &header); result < 0) return result;
  *pageCount = header.pageCount;
  return 0;
}

int32_t UnpackPageToRows(const char* fileName, int32_t page, PageRows* rows, OvxFileMark* mark) {
  *rows = PageRows{};
  RowsState rows_state(rows, mark);
  UnpackState* state = rows_state.state;
  TOvxPageHeader header{};
  rtl::File file;
  if (int32_t result = FindPageForDecoding(state, fileName, page, &header, file); result < 0) return result;
  rows->width = (header.flags & pfWide2048) ? kWideLineWidth : kFaxLineWidth;
  rows->fine = (header.flags & pfFine) != 0;
  state->pageNumber = page;
  state->bytesToUnpack = static_cast<int32_t>(header.imageLength);
  return DecodeFoundPage(state, file, fileName, header);
}
