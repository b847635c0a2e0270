#include "converter/converter_module.h"

#include "converter/convert_engine.h"
#include "converter/fax_papers.h"
#include "pack/orv_error_codes.h"

namespace converter {

int32_t ConvertRequested(const ConvertRequest& request, std::vector<InputFailure>* failures) {
  ConvertOptions options;
  options.resolution = request.resolution;
  options.onPage = request.onPage;
  if (!request.paper.empty()) {
    std::optional<Paper> paper = PaperByName(request.paper);
    if (!paper) {
      *failures = {{request.paper, ecBadArgument,
                    "no such paper (Letter, Letter Small, Ledger, Legal, Statement, A4, A4 Small)"}};
      return ecBadArgument;
    }
    options.paper = *paper;
  }
  return ConvertToOvx(request.inputs, request.ovxFile, options, failures);
}

}  // namespace converter
