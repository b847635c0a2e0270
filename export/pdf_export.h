// A fax as a PDF file: one page per fax page at the page's own size, each page one image coded
// as CCITT Group 4.
#pragma once

#include <filesystem>
#include <string>

// Writes every page of `ovxFile` (a Windows path) into the host file `outFile`. Empty on
// success; else the one-line reason, and no file was written.
std::string ExportPdf(const std::string& ovxFile, const std::filesystem::path& outFile);
