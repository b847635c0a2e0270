// A job's `overrides` (attributes for some of its pages or documents) as the printer takes them:
// it selects pages and documents but overrides none of their attributes, so overrides-supported
// lists the selectors alone, and a job whose overrides carry any other member is refused with
// client-error-attributes-or-values-not-supported, the overrides returned as unsupported, never
// printed as if they were not there.
#pragma once

#include <pappl/pappl.h>

namespace ipp {

// The members an override may carry: the pages and documents it selects.
inline constexpr const char* kOverrideSelectors[] = {"document-number", "pages"};

// Whether the request's overrides can be honoured; false when the request is answered already
// (refused).
bool OverridesHonoured(pappl_client_t* client);

}  // namespace ipp
