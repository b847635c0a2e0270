// A request refused for one of its attributes, as IPP has it: client-error-attributes-or-values-
// not-supported with the reason, the attribute returned in the unsupported-attributes group.
#pragma once

#include <pappl/pappl.h>

#include <string>

namespace ipp {

void RefuseAttribute(pappl_client_t* client, ipp_attribute_t* attribute, const std::string& reason);

}  // namespace ipp
