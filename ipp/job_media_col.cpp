#include "ipp/job_media_col.h"

#include <string>

#include "ipp/refused_attribute.h"

namespace ipp {

namespace {

// The members of a media-col that IPP gives as keywords or names.
const char* const kNamedMembers[] = {"media-color",  "media-key",      "media-size-name",
                                     "media-source", "media-tracking", "media-type"};

bool AllStrings(ipp_attribute_t* attribute) {
  for (int i = 0; i < ippGetCount(attribute); ++i) {
    if (!ippGetString(attribute, i, nullptr)) return false;
  }
  return true;
}

// The first member of the media-col's collections that should be a keyword or name and is not;
// empty for none (a media-col that is no collection PAPPL refuses itself).
std::string MemberOfAnotherSyntax(ipp_attribute_t* media_col) {
  if (ippGetValueTag(media_col) != IPP_TAG_BEGIN_COLLECTION) return "";
  for (int i = 0; i < ippGetCount(media_col); ++i) {
    ipp_t* collection = ippGetCollection(media_col, i);
    for (const char* name : kNamedMembers) {
      ipp_attribute_t* member = ippFindAttribute(collection, name, IPP_TAG_ZERO);
      if (member && !AllStrings(member)) return name;
    }
  }
  return "";
}

}  // namespace

bool MediaColReadable(pappl_client_t* client) {
  ipp_t* request = papplClientGetRequest(client);
  for (ipp_attribute_t* media_col = ippFindAttribute(request, "media-col", IPP_TAG_ZERO); media_col;
       media_col = ippFindNextAttribute(request, "media-col", IPP_TAG_ZERO)) {
    const std::string member = MemberOfAnotherSyntax(media_col);
    if (member.empty()) continue;
    RefuseAttribute(client, media_col, "the media-col's " + member + " is no keyword or name");
    return false;
  }
  return true;
}

}  // namespace ipp
