#include "ipp/job_overrides.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ipp/refused_attribute.h"

namespace ipp {

namespace {

bool IsSelector(const char* name) {
  // IPP names the member of a document's numbers in the plural, the supported value singular.
  if (std::strcmp(name, "document-numbers") == 0) return true;
  for (const char* selector : kOverrideSelectors) {
    if (std::strcmp(name, selector) == 0) return true;
  }
  return false;
}

// The members of the overrides that are not selectors, comma-separated; "overrides" itself when
// it is no collection.
std::string OverriddenAttributes(ipp_attribute_t* overrides) {
  if (ippGetValueTag(overrides) != IPP_TAG_BEGIN_COLLECTION) return "overrides";
  std::vector<std::string> names;
  for (int i = 0; i < ippGetCount(overrides); ++i) {
    ipp_t* override = ippGetCollection(overrides, i);
    for (ipp_attribute_t* member = ippFirstAttribute(override); member; member = ippNextAttribute(override)) {
      const char* name = ippGetName(member);
      if (name && !IsSelector(name) && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
    }
  }
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

}  // namespace

bool OverridesHonoured(pappl_client_t* client) {
  ipp_attribute_t* overrides = ippFindAttribute(papplClientGetRequest(client), "overrides", IPP_TAG_ZERO);
  if (!overrides) return true;
  const std::string overridden = OverriddenAttributes(overrides);
  if (overridden.empty()) return true;
  RefuseAttribute(client, overrides,
                  "the fax printer overrides no attributes of pages or documents (" + overridden + ")");
  return false;
}

}  // namespace ipp
