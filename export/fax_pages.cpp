#include "export/fax_pages.h"

#include "pack/orv_error_text.h"
#include "unpacker/page_lines.h"

std::string ForEachFaxPage(const std::string& ovxFile, PageCode& code, const FaxPageSink& sink) {
  FaxPageLines fax(ovxFile);
  uint32_t page_count = 0;
  if (int32_t result = fax.PageCount(&page_count); result < 0) return ErrorText(result);
  if (page_count == 0) return "the fax holds no pages";
  for (uint32_t page = 1; page <= page_count; ++page) {
    const std::string where = "page " + std::to_string(page) + ": ";
    if (int32_t result = fax.Read(static_cast<int32_t>(page), code); result < 0)
      return where + ErrorText(result);
    if (code.Rows() == 0) return where + "no fax line decodes";
    code.Finish();
    if (std::string error = sink(code, page, page_count); !error.empty()) return error;
  }
  return "";
}
