#include "ipp/refused_attribute.h"

namespace ipp {

void RefuseAttribute(pappl_client_t* client, ipp_attribute_t* attribute, const std::string& reason) {
  papplClientRespondIPP(client, IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES, "%s", reason.c_str());
  ipp_t* response = papplClientGetResponse(client);
  ipp_attribute_t* unsupported = ippCopyAttribute(response, attribute, 0);
  ippSetGroupTag(response, &unsupported, IPP_TAG_UNSUPPORTED_GROUP);
}

}  // namespace ipp
