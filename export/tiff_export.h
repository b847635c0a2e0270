// A fax as one multi-page TIFF file, Group 4 or Group 3 (TIFF Class F).
#pragma once

#include <filesystem>
#include <string>

#include "export/fax_tiff.h"

namespace fax_export {

// Writes every page of `ovx_file` (a Windows path) into the host file `out_file`; false with
// the one-line reason, and no file written, when that fails.
bool ExportTiff(const std::string& ovx_file, const std::filesystem::path& out_file, FaxCoding coding,
                std::string* error);

}  // namespace fax_export
