// A fax as one multi-page TIFF file, Group 4 or Group 3 (TIFF Class F).
#pragma once

#include <filesystem>
#include <string>

#include "export/fax_tiff.h"

// Writes every page of `ovxFile` (a Windows path) into the host file `outFile`. Empty on
// success; else the one-line reason, and no file was written.
std::string ExportTiff(const std::string& ovxFile, const std::filesystem::path& outFile, FaxCoding coding);
