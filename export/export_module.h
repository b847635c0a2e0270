// The exports are a program module of their own (kelvofax_export.so, on libtiff), so
// that only the commands that export map it.
#pragma once

#include <filesystem>
#include <string>

#include "export/export_format.h"

// The module's entry: ExportFax, its outcome in `error`.
using ExportFaxEntry = void(const std::string& ovxFile, const std::filesystem::path& outFile,
                            FaxCoding tiffCoding, std::string* error);
inline constexpr char kExportModuleName[] = "kelvofax_export";
inline constexpr char kExportFaxEntryName[] = "KfExportFax";
