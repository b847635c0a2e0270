#include "export/tiff_export.h"

#include <cstring>

#include "export/fax_pages.h"
#include "platform/win/files/host_files.h"

namespace fax_export {

bool ExportTiff(const std::string& ovx_file, const std::filesystem::path& out_file, FaxCoding coding,
                std::string* error) {
  const std::string cannot_write = "cannot write " + out_file.string();
  win::HostFileReplacement file(out_file);
  if (file.Error() != 0) {
    *error = cannot_write + ": " + std::strerror(file.Error());
    return false;
  }
  TiffMessages messages;
  TIFF* tiff = TIFFOpenExt(file.Path().c_str(), "w", messages.Options());
  if (!tiff) {
    *error = messages.LastError(cannot_write);
    return false;
  }
  PageCode code(coding);
  bool written = ForEachFaxPage(
      ovx_file, code,
      [&](const PageCode& page_code, uint32_t page, uint32_t page_count, std::string* page_error) {
        if (WriteFaxPage(tiff, page_code, page - 1, page_count)) return true;
        *page_error = messages.LastError(cannot_write);
        return false;
      },
      error);
  TIFFClose(tiff);
  if (written && !file.Commit()) {
    *error = cannot_write + ": " + std::strerror(file.Error());
    written = false;
  }
  return written;
}

}  // namespace fax_export
