#include "ipp/request_attributes.h"

namespace ipp {

void RemoveAttributes(ipp_t* request, const char* name) {
  while (ipp_attribute_t* attribute = ippFindAttribute(request, name, IPP_TAG_ZERO))
    ippDeleteAttribute(request, attribute);
}

}  // namespace ipp
