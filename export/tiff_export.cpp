#include "export/tiff_export.h"

#include "export/fax_pages.h"
#include "export/replacing_file.h"

std::string ExportTiff(const std::string& ovxFile, const std::filesystem::path& outFile, FaxCoding coding) {
  ReplacingFile file(outFile);
  if (file.TempPath().empty()) return file.Error();
  TiffMessages messages;
  TIFF* tiff = TIFFOpenExt(file.TempPath().c_str(), "w", messages.Options());
  if (!tiff) return messages.LastError("cannot write " + outFile.string());
  PageCode code(coding);
  std::string error =
      ForEachFaxPage(ovxFile, code, [&](const PageCode& page_code, uint32_t page, uint32_t pageCount) {
        return WriteFaxPage(tiff, page_code, page - 1, pageCount)
                   ? ""
                   : messages.LastError("cannot write " + outFile.string());
      });
  TIFFClose(tiff);
  if (error.empty() && !file.Commit()) error = file.Error();
  return error;
}
