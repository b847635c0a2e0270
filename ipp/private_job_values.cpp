#include "ipp/private_job_values.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ipp/request_attributes.h"

namespace ipp {

namespace {

const char* const kPrivate[] = {"job-name", "job-originating-user-name", "job-originating-host-name",
                                "job-state-message", "document-name-supplied"};

// The job's attributes apart from the private ones, as PAPPL answers them.
const char* const kPublic[] = {"copies",
                               "document-format",
                               "document-format-supplied",
                               "finishings",
                               "job-id",
                               "job-uri",
                               "job-uuid",
                               "job-printer-uri",
                               "job-printer-up-time",
                               "job-state",
                               "job-state-reasons",
                               "job-hold-until",
                               "job-impressions",
                               "job-impressions-completed",
                               "job-media-sheets",
                               "job-media-sheets-completed",
                               "job-pages",
                               "job-pages-completed",
                               "job-k-octets",
                               "number-of-documents",
                               "date-time-at-creation",
                               "date-time-at-processing",
                               "date-time-at-completed",
                               "time-at-creation",
                               "time-at-processing",
                               "time-at-completed",
                               "media",
                               "media-col",
                               "orientation-requested",
                               "output-bin",
                               "page-ranges",
                               "print-color-mode",
                               "print-content-optimize",
                               "print-darkness",
                               "print-quality",
                               "print-scaling",
                               "print-speed",
                               "printer-resolution",
                               "sides",
                               "multiple-document-handling",
                               "job-priority"};

bool IsPrivate(const std::string& name) {
  return std::find(std::begin(kPrivate), std::end(kPrivate), name) != std::end(kPrivate);
}

// Groups of attributes a client may ask for by one name.
bool IsGroup(const std::string& name) {
  return name == "all" || name == "job-description" || name == "job-template";
}

// What the request asks for, in every requested-attributes it has; "all" when it names nothing.
std::vector<std::string> Requested(ipp_t* request) {
  std::vector<std::string> names;
  for (ipp_attribute_t* requested = ippFindAttribute(request, "requested-attributes", IPP_TAG_KEYWORD);
       requested; requested = ippFindNextAttribute(request, "requested-attributes", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < ippGetCount(requested); ++i) names.push_back(ippGetString(requested, i, nullptr));
  }
  if (names.empty()) names.push_back("all");
  return names;
}

// Sets a boolean operation attribute of the request, in place of every one of its name.
void SetBoolean(ipp_t* request, const char* name, bool value) {
  RemoveAttributes(request, name);
  ippAddBoolean(request, IPP_TAG_OPERATION, name, value);
}

}  // namespace

void HidePrivateJobValues(ipp_t* request) {
  const std::vector<std::string> asked = Requested(request);
  std::vector<const char*> names;
  for (const std::string& name : asked) {
    if (IsGroup(name)) {
      names.insert(names.end(), std::begin(kPublic), std::end(kPublic));
    } else if (!IsPrivate(name)) {
      names.push_back(name.c_str());
    }
  }
  // Nothing but private values asked: the job's id alone, not all of it.
  if (names.empty()) names.push_back("job-id");
  RemoveAttributes(request, "requested-attributes");
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(names.size()), nullptr, names.data());
}

void ListOwnJobsOnly(ipp_t* request) { SetBoolean(request, "my-jobs", true); }

void ListOwnSubscriptionsOnly(ipp_t* request) { SetBoolean(request, "my-subscriptions", true); }

}  // namespace ipp
