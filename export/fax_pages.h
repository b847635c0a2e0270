// Every page of an OVX file in order, each coded again for an export.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "export/page_code.h"

namespace fax_export {

// Takes one page; true to go on, else false with the reason to stop, which is the export's
// error as it is.
using FaxPageSink =
    std::function<bool(const PageCode& code, uint32_t page, uint32_t page_count, std::string* error)>;

// Codes every page of `ovx_file` (a Windows path) into `code` and hands it to `sink`, one at a
// time. True when all went through; else false with the first failure as one line ("page 2:
// Attempt to read beyond end of file"). A fax without pages, or a page without a single line,
// is a failure: it exports to nothing. So is a fax that changes under the export.
bool ForEachFaxPage(const std::string& ovx_file, PageCode& code, const FaxPageSink& sink, std::string* error);

}  // namespace fax_export
