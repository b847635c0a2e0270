#include "export/pdf_export.h"

#include "export/fax_pages.h"
#include "export/pdf_writer.h"
#include "export/replacing_file.h"

std::string ExportPdf(const std::string& ovxFile, const std::filesystem::path& outFile) {
  ReplacingFile file(outFile);
  if (file.TempPath().empty()) return file.Error();
  PdfWriter pdf(file.TempPath(), outFile.string());
  if (!pdf.Error().empty()) return pdf.Error();
  PageCode code(FaxCoding::Group4);
  std::string error = ForEachFaxPage(ovxFile, code, [&](const PageCode& page, uint32_t, uint32_t) {
    return pdf.AddPage(page) ? "" : pdf.Error();
  });
  if (!error.empty()) return error;
  if (!pdf.Finish()) return pdf.Error();
  return file.Commit() ? "" : file.Error();
}
