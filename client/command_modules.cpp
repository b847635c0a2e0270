/*
 * Finds each command's entry function by name in its program module at the moment of the call and
 * passes the arguments on. A module that cannot be loaded becomes an exit code for the viewer and
 * a returned text for the exports.
 */
#include "client/command_modules.h"

#include <cstdio>

#include "export/export_module.h"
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
