// The exports are a program module of their own (kelvofax_export.so, on libtiff), so
// that only the commands that export map it.
#pragma once

#include <filesystem>
#include <string>

#include "export/export_format.h"

namespace fax_export {

// The module's entry: ExportFax.
using ExportFaxEntry = bool(const std::string& ovx_file, const std::filesystem::path& out_file,
                            FaxCoding tiff_coding, std::string* error);
inline constexpr char kExportModuleName[] = "kelvofax_export";
inline constexpr char kExportFaxEntryName[] = "KfExportFax";

}  // namespace fax_export
