// The entry of the exports' module.
#include "export/export_module.h"
#include "export/fax_export.h"

extern "C" bool KfExportFax(const std::string& ovx_file, const std::filesystem::path& out_file,
                            fax_export::FaxCoding tiff_coding, std::string* error) {
  return fax_export::ExportFax(ovx_file, out_file, tiff_coding, error);
}
