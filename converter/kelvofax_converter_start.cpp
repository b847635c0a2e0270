// The entry of the converter's module.
#include "converter/converter_module.h"

extern "C" int32_t KfConvertRequested(const converter::ConvertRequest& request,
                                      std::vector<converter::InputFailure>* failures) {
  return converter::ConvertRequested(request, failures);
}
