#include "ipp/document_request.h"

#include <dlfcn.h>

#include <string>

#include "ipp/document_format.h"

namespace {

// As much of the document as PAPPL's HTTP buffer holds: enough for every signature.
constexpr size_t kHeadBytes = 4096;

bool CarriesDocument(ipp_op_t operation) {
  return operation == IPP_OP_PRINT_JOB || operation == IPP_OP_SEND_DOCUMENT;
}

bool Refuse(pappl_client_t* client, const std::string& given, const std::string& why) {
  papplClientRespondIPP(client, IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED, "%s", why.c_str());
  if (!given.empty()) {
    ippAddString(papplClientGetResponse(client), IPP_TAG_UNSUPPORTED_GROUP, IPP_TAG_MIMETYPE,
                 "document-format", nullptr, given.c_str());
  }
  return false;
}

// The format of the document that follows the request, from its first bytes; empty when unknown.
std::string DetectedFormat(pappl_client_t* client) {
  uint8_t head[kHeadBytes];
  const ssize_t size = httpPeek(papplClientGetHTTP(client), reinterpret_cast<char*>(head), sizeof head);
  return size > 0 ? FormatOfStart(head, static_cast<size_t>(size)) : "";
}

}  // namespace

bool MakeDocumentFormatPrintable(pappl_client_t* client) {
  const ipp_op_t operation = papplClientGetOperation(client);
  if (!CarriesDocument(operation) && operation != IPP_OP_VALIDATE_JOB) return true;
  ipp_t* request = papplClientGetRequest(client);
  ipp_attribute_t* attribute = ippFindAttribute(request, "document-format", IPP_TAG_ZERO);
  // A format of another syntax or with several values PAPPL refuses itself.
  if (attribute && (ippGetValueTag(attribute) != IPP_TAG_MIMETYPE || ippGetCount(attribute) != 1))
    return true;
  const std::string given = attribute ? ippGetString(attribute, 0, nullptr) : "";
  DocumentFormat format = ParseDocumentFormat(given.empty() ? kUnknownFormat : given);
  if (format.type == kUnknownFormat) {
    // Validate-Job has no document to look at.
    if (!CarriesDocument(operation)) return true;
    format.type = DetectedFormat(client);
    if (format.type.empty()) return Refuse(client, given, "the document is of no format the printer prints");
  } else if (!IsPrintedFormat(format.type)) {
    return Refuse(client, given, "the printer does not print documents of the format " + format.type);
  }
  if (attribute) {
    ippSetString(request, &attribute, 0, format.type.c_str());
  } else {
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 format.type.c_str());
  }
  if (!format.charset.empty() && !ippFindAttribute(request, "document-charset", IPP_TAG_ZERO)) {
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_CHARSET, "document-charset", nullptr,
                 format.charset.c_str());
  }
  return true;
}

// Takes the place of PAPPL's function of this name (the program exports it, see CMakeLists.txt).
extern "C" bool _papplJobValidateDocumentAttributes(pappl_client_t* client) {
  using Validate = bool (*)(pappl_client_t*);
  static const Validate pappls =
      reinterpret_cast<Validate>(dlsym(RTLD_NEXT, "_papplJobValidateDocumentAttributes"));
  return MakeDocumentFormatPrintable(client) && pappls(client);
}
