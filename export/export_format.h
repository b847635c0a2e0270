// The kinds of file a fax is exported to, known without the exports' code, so that a program
// checks a command line before it loads that code.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/win/base/ascii.h"

namespace fax_export {

enum class ExportFormat { Pdf, Tiff };

// A TIFF's coding of its pages.
enum class FaxCoding { Group4, Group3 };

// The format a file name asks for (the extension in any letter case); none for another one.
inline std::optional<ExportFormat> ExportFormatOf(const std::filesystem::path& file) {
  const std::string extension = win::LowerAscii(file.extension().string());
  if (extension == ".pdf") return ExportFormat::Pdf;
  if (extension == ".tif" || extension == ".tiff") return ExportFormat::Tiff;
  return std::nullopt;
}

}  // namespace fax_export
