/*
 * Picks the PDF or the TIFF writer by the output file's extension; another extension is refused
 * before the fax is read or anything is written.
 */
#include "export/fax_export.h"

#include "export/pdf_export.h"
#include "export/tiff_export.h"

std::string ExportFax(const std::string& ovxFile, const std::filesystem::path& outFile,
                      FaxCoding tiffCoding) {
  std::optional<ExportFormat> format = ExportFormatOf(outFile);
  if (!format) return outFile.string() + " is not named .pdf, .tif or .tiff";
  if (*format == ExportFormat::Pdf) return ExportPdf(ovxFile, outFile);
  return ExportTiff(ovxFile, outFile, tiffCoding);
}
