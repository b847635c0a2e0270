#include "ipp/job_media_col.h"

#include <string>

#include "ipp/refused_attribute.h"

namespace ipp {

namespace {

// The members of a media-col that IPP gives as keywords or names.
const char* const kNamedMembers[] = {"media-color",  "media-key",      "media-size-name",
                                     "media-source", "media-tracking", "media-type"};

// Keywords or names, at least one (a member named twice over has none).
bool AllStrings(ipp_attribute_t* attribute) {
  for (int i = 0; i < ippGetCount(attribute); ++i) {
    if (!ippGetString(attribute, i, nullptr)) return false;
  }
  return ippGetCount(attribute) > 0;
}

// A media-size: a collection of an integer x-dimension and y-dimension.
bool IsSize(ipp_attribute_t* size) {
  ipp_t* collection = ippGetValueTag(size) == IPP_TAG_BEGIN_COLLECTION ? ippGetCollection(size, 0) : nullptr;
  return collection && ippFindAttribute(collection, "x-dimension", IPP_TAG_INTEGER) &&
         ippFindAttribute(collection, "y-dimension", IPP_TAG_INTEGER);
}

// The first member of the media-col's collections that is not of its syntax; empty for none (a
// media-col that is no collection PAPPL refuses itself).
std::string MemberOfAnotherSyntax(ipp_attribute_t* media_col) {
  if (ippGetValueTag(media_col) != IPP_TAG_BEGIN_COLLECTION) return "";
  for (int i = 0; i < ippGetCount(media_col); ++i) {
    ipp_t* collection = ippGetCollection(media_col, i);
    for (const char* name : kNamedMembers) {
      ipp_attribute_t* member = ippFindAttribute(collection, name, IPP_TAG_ZERO);
      if (member && !AllStrings(member)) return name;
    }
    ipp_attribute_t* size = ippFindAttribute(collection, "media-size", IPP_TAG_ZERO);
    if (size && !IsSize(size)) return "media-size";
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
    RefuseAttribute(client, media_col, "the media-col's " + member + " is not of its syntax");
    return false;
  }
  return true;
}

}  // namespace ipp
