#include "export/fax_export.h"

#include "export/pdf_export.h"
#include "export/tiff_export.h"
#include "platform/win/base/ascii.h"

std::optional<ExportFormat> ExportFormatOf(const std::filesystem::path& file) {
  const std::string extension = win::LowerAscii(file.extension().string());
  if (extension == ".pdf") return ExportFormat::Pdf;
  if (extension == ".tif" || extension == ".tiff") return ExportFormat::Tiff;
  return std::nullopt;
}

std::string ExportFax(const std::string& ovxFile, const std::filesystem::path& outFile,
                      FaxCoding tiffCoding) {
  std::optional<ExportFormat> format = ExportFormatOf(outFile);
  if (!format) return outFile.string() + " is not named .pdf, .tif or .tiff";
  if (*format == ExportFormat::Pdf) return ExportPdf(ovxFile, outFile);
  return ExportTiff(ovxFile, outFile, tiffCoding);
}
