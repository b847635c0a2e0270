#include "client/command_modules.h"

#include <cstdio>

#include "export/export_module.h"
#include "pack/orv_error_codes.h"
#include "platform/win/modules/program_modules.h"
#include "viewer/viewer_module.h"

int RunViewerModule(const std::string& win_path, viewer::FollowFile follow) {
  std::string error;
  auto* run = win::ProgramModuleEntry<viewer::RunViewerEntry>(viewer::kViewerModuleName,
                                                              viewer::kRunViewerEntryName, &error);
  if (run) return run(win_path, follow);
  std::fprintf(stderr, "kelvofax: cannot load the viewer: %s\n", error.c_str());
  return 1;
}

bool ExportFaxModule(const std::string& ovx_file, const std::filesystem::path& out_file,
                     fax_export::FaxCoding tiff_coding, std::string* error) {
  std::string reason;
  auto* run = win::ProgramModuleEntry<fax_export::ExportFaxEntry>(fax_export::kExportModuleName,
                                                                  fax_export::kExportFaxEntryName, &reason);
  if (!run) {
    *error = "cannot load the exports: " + reason;
    return false;
  }
  return run(ovx_file, out_file, tiff_coding, error);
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
