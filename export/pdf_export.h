// A fax as a PDF file: one page per fax page at the page's own size, each page one image coded
// as CCITT Group 4.
#pragma once

#include <filesystem>
#include <string>

namespace fax_export {

// Writes every page of `ovx_file` (a Windows path) into the host file `out_file`; false with
// the one-line reason, and no file written, when that fails.
bool ExportPdf(const std::string& ovx_file, const std::filesystem::path& out_file, std::string* error);

}  // namespace fax_export
