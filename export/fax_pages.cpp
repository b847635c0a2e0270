/*
 * Reads the page count, then decodes one page after another and passes each to the sink, stopping
 * at the first failure.
 */
#include "export/fax_pages.h"

#include "pack/orv_error_text.h"

std::string ForEachFaxPage(const std::string& ovxFile, const FaxPageSink& sink) {
  uint32_t page_count = 0;
  if (int32_t result = ReadPageCount(ovxFile.c_str(), &page_count); result < 0) return ErrorText(result);
  if (page_count == 0) return "the fax holds no pages";
  // One buffer serves all pages, so a sink has to use or copy the rows before it returns.
  PageRows rows;
  for (uint32_t page = 1; page <= page_count; ++page) {
    const std::string where = "page " + std::to_string(page) + ": ";
    if (int32_t result = UnpackPageToRows(ovxFile.c_str(), static_cast<int32_t>(page), &rows); result < 0) {
      return where + ErrorText(result);
    }
    if (rows.height == 0) return where + "no fax line decodes";
    if (std::string error = sink(rows, page, page_count); !error.empty()) return where + error;
  }
  return "";
}
