#include "export/pdf_export.h"

#include <cstring>

#include "export/fax_pages.h"
#include "export/pdf_writer.h"
#include "platform/win/files/host_files.h"

namespace fax_export {

bool ExportPdf(const std::string& ovx_file, const std::filesystem::path& out_file, std::string* error) {
  win::HostFileReplacement file(out_file);
  if (file.Error() != 0) {
    *error = "cannot write " + out_file.string() + ": " + std::strerror(file.Error());
    return false;
  }
  PdfWriter pdf(file.Path(), out_file.string());
  PageCode code(FaxCoding::Group4);
  if (!pdf.Good(error) ||
      !ForEachFaxPage(
          ovx_file, code,
          [&](const PageCode& page, uint32_t, uint32_t, std::string* page_error) {
            return pdf.AddPage(page, page_error);
          },
          error) ||
      !pdf.Finish(error)) {
    return false;
  }
  if (file.Commit()) return true;
  *error = "cannot write " + out_file.string() + ": " + std::strerror(file.Error());
  return false;
}

}  // namespace fax_export
