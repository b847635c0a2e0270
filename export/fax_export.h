// The exports of a fax, chosen by the output file's extension: .pdf, or .tif / .tiff.
#pragma once

#include <filesystem>
#include <string>

#include "export/export_format.h"

namespace fax_export {

// Writes every page of `ovx_file` (a Windows path) into the host file `out_file` in the format
// its name asks for; `tiff_coding` is the TIFF's (a PDF's pages are always Group 4). False with
// the one-line reason, and no file written, when that fails.
bool ExportFax(const std::string& ovx_file, const std::filesystem::path& out_file, FaxCoding tiff_coding,
               std::string* error);

}  // namespace fax_export
