#include "client/command_modules.h"

#include <cstdio>

#include "export/export_module.h"
#include "pack/orv_error_codes.h"
#include "platform/win/modules/program_modules.h"
#include "viewer/viewer_module.h"

int RunViewerModule(const std::string& winPath, FollowFile follow) {
  std::string error;
  auto* run = win::ProgramModuleEntry<RunViewerEntry>(kViewerModuleName, kRunViewerEntryName, &error);
  if (run) return run(winPath, follow);
  std::fprintf(stderr, "kelvofax: cannot load the viewer: %s\n", error.c_str());
  return 1;
}

std::string ExportFaxModule(const std::string& ovxFile, const std::filesystem::path& outFile,
                            FaxCoding tiffCoding) {
  std::string error;
  auto* run = win::ProgramModuleEntry<ExportFaxEntry>(kExportModuleName, kExportFaxEntryName, &error);
  if (!run) return "cannot load the exports: " + error;
  // Whatever the export puts into error is the result; left empty, it means success.
  run(ovxFile, outFile, tiffCoding, &error);
  return error;
}

int32_t ConvertModule(const converter::ConvertRequest& request,
                      std::vector<converter::InputFailure>* failures) {
  std::string error;
  auto* run = win::ProgramModuleEntry<ConvertRequestedEntry>(kConverterModuleName, kConvertRequestedEntryName,
                                                             &error);
  if (run) return run(request, failures);
  *failures = {{"", ecBadArgument, "cannot load the converter: " + error}};
  return ecBadArgument;
}
