// The exports of a fax, chosen by the output file's extension: .pdf, or .tif / .tiff.
#pragma once

#include <filesystem>
#include <string>

#include "export/export_format.h"

// Writes every page of `ovxFile` (a Windows path) into the host file `outFile` in the format
// its name asks for; `tiffCoding` is the TIFF's (a PDF's pages are always Group 4). Empty on
// success, else the one-line reason, and no file was written.
std::string ExportFax(const std::string& ovxFile, const std::filesystem::path& outFile, FaxCoding tiffCoding);
