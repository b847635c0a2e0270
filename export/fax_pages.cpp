#include "export/fax_pages.h"

#include "pack/orv_error_text.h"
#include "unpacker/page_lines.h"

namespace fax_export {

bool ForEachFaxPage(const std::string& ovx_file, PageCode& code, const FaxPageSink& sink,
                    std::string* error) {
  auto fail = [error](const std::string& reason) {
    *error = reason;
    return false;
  };
  FaxPageLines fax(ovx_file);
  uint32_t page_count = 0;
  if (int32_t result = fax.PageCount(&page_count); result < 0) return fail(ErrorText(result));
  if (page_count == 0) return fail("the fax holds no pages");
  for (uint32_t page = 1; page <= page_count; ++page) {
    const std::string where = "page " + std::to_string(page) + ": ";
    if (int32_t result = fax.Read(static_cast<int32_t>(page), code); result < 0)
      return fail(where + ErrorText(result));
    if (code.Rows() == 0) return fail(where + "no fax line decodes");
    code.Finish();
    if (!sink(code, page, page_count, error)) return false;
  }
  return true;
}

}  // namespace fax_export
