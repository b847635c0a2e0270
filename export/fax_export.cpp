#include "export/fax_export.h"

#include "export/pdf_export.h"
#include "export/tiff_export.h"

namespace fax_export {

bool ExportFax(const std::string& ovx_file, const std::filesystem::path& out_file, FaxCoding tiff_coding,
               std::string* error) {
  std::optional<ExportFormat> format = ExportFormatOf(out_file);
  if (!format) {
    *error = out_file.string() + " is not named .pdf, .tif or .tiff";
    return false;
  }
  if (*format == ExportFormat::Pdf) return ExportPdf(ovx_file, out_file, error);
  return ExportTiff(ovx_file, out_file, tiff_coding, error);
}

}  // namespace fax_export
