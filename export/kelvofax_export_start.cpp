// The entry of the exports' module.
#include "export/export_module.h"
#include "export/fax_export.h"

extern "C" void KfExportFax(const std::string& ovxFile, const std::filesystem::path& outFile,
                            FaxCoding tiffCoding, std::string* error) {
  *error = ExportFax(ovxFile, outFile, tiffCoding);
}
