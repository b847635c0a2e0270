// The converter is a program module of its own (kelvofax_converter.so, on libtiff), so that only
// `kelvofax convert` maps that library.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "converter/convert_terms.h"

namespace converter {

// What `kelvofax convert` asks of the converter.
struct ConvertRequest {
  std::vector<std::string> inputs;
  std::string ovxFile;
  Resolution resolution = Resolution::kFine;
  std::string paper;  // a name of the fax printer's papers, or empty for none
  std::function<void(int page, const std::string& input)> onPage;
};

// Converts as ConvertToOvx does; a paper of no known name is a failure naming it.
int32_t ConvertRequested(const ConvertRequest& request, std::vector<InputFailure>* failures);

}  // namespace converter

// The module's entry: ConvertRequested.
using ConvertRequestedEntry = int32_t(const converter::ConvertRequest& request,
                                      std::vector<converter::InputFailure>* failures);
inline constexpr char kConverterModuleName[] = "kelvofax_converter";
inline constexpr char kConvertRequestedEntryName[] = "KfConvertRequested";
