#include "converter/convert_engine.h"

#include <memory>

#include "converter/image_files.h"
#include "converter/ovx_fax_file.h"
#include "converter/page_renderer.h"
#include "pack/orv_error_text.h"

namespace converter {

namespace {

std::string ReasonOf(int32_t code, const std::string& details) {
  std::string text = ErrorText(code);
  return details.empty() ? text : text + ": " + details;
}

// Writes every page of `source` into `fax`; 0, or the first failure's code with `details`.
int32_t ConvertPages(PageSource& source, const std::string& input, OvxFaxFile& fax,
                     const ConvertOptions& options, std::string* details) {
  for (;;) {
    bool found = false;
    PageInfo page;
    int32_t code = source.NextPage(&found, &page);
    if (code == 0 && !found) return 0;
    if (code == 0) {
      FittedPage fitted = FitPage(page, options.resolution, options.paper);
      code = fax.StartPage(fitted.lineWidth);
      if (code == 0) code = RenderPage(source, page, fitted, fax);
      if (code == 0) code = fax.EndPage();
    }
    if (code != 0) {
      *details = source.Reason();
      return code;
    }
    if (options.onPage) options.onPage(fax.Pages(), input);
  }
}

}  // namespace

int32_t ConvertToOvx(const std::vector<std::string>& inputs, const std::string& ovxFile,
                     const ConvertOptions& options, std::vector<InputFailure>* failures) {
  std::vector<InputFailure> found;
  OvxFaxFile fax;
  int32_t created = fax.Create(ovxFile, options.resolution);
  if (created != 0) found.push_back({ovxFile, created, ErrorText(created)});
  for (const std::string& input : inputs) {
    if (created != 0) break;
    int32_t code = 0;
    std::string details;
    std::unique_ptr<PageSource> source = OpenImageFile(input, &code, &details);
    if (source) code = ConvertPages(*source, input, fax, options, &details);
    if (fax.WriteError() != 0) {
      found.push_back({ovxFile, code, ErrorText(code)});
      break;
    }
    if (code != 0) found.push_back({input, code, ReasonOf(code, details)});
  }
  if (found.empty()) {
    if (int32_t code = fax.Finish()) found.push_back({ovxFile, code, ErrorText(code)});
  }
  int32_t result = found.empty() ? 0 : found.front().code;
  if (failures) *failures = std::move(found);
  return result;
}

int32_t ConvertTiffToOvx(const std::string& tiffFile, const std::string& ovxFile,
                         const ConvertOptions& options, std::vector<InputFailure>* failures) {
  return ConvertToOvx({tiffFile}, ovxFile, options, failures);
}

}  // namespace converter
