#include "unpacker/page_rows.h"

#include "unpacker/page_lines.h"

namespace {

// Keeps every line in the rows.
class RowsSink : public PageLineSink {
 public:
  explicit RowsSink(PageRows* rows) : rows_(*rows) {}

  int32_t StartPage(uint32_t width, bool fine) override {
    rows_.width = width;
    rows_.fine = fine;
    return 0;
  }
  int32_t Line(const uint8_t* row) override {
    rows_.bits.insert(rows_.bits.end(), row, row + rows_.RowBytes());
    ++rows_.height;
    return 0;
  }

 private:
  PageRows& rows_;
};

}  // namespace

int32_t ReadPageCount(const char* fileName, uint32_t* pageCount, OvxFileMark* mark) {
  return FaxPageLines(fileName ? fileName : "", mark).PageCount(pageCount);
}

int32_t UnpackPageToRows(const char* fileName, int32_t page, PageRows* rows, OvxFileMark* mark) {
  *rows = PageRows{};
  RowsSink sink(rows);
  return FaxPageLines(fileName ? fileName : "", mark).Read(page, sink);
}
