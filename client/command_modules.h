// The commands whose code is a program module, loaded only when one of them runs, so that the
// window's commands and the conversions start without mapping the toolkit and libtiff.
#pragma once

#include <filesystem>
#include <string>

#include "converter/converter_module.h"
#include "export/export_format.h"
#include "viewer/follow_file.h"

// The viewer on the fax at `winPath`; 1 with a one-line error when its module cannot be loaded.
int RunViewerModule(const std::string& winPath, FollowFile follow);

// Exports the fax as ExportFax does: empty on success, else the one-line reason, also when the
// exports' module cannot be loaded.
std::string ExportFaxModule(const std::string& ovxFile, const std::filesystem::path& outFile,
                            FaxCoding tiffCoding);

// Converts as the converter's ConvertRequested does; ecBadArgument with one failure saying so
// when the converter's module cannot be loaded.
int32_t ConvertModule(const converter::ConvertRequest& request,
                      std::vector<converter::InputFailure>* failures);
