#include "ipp/document_request.h"

#include <dlfcn.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <vector>

#include "ipp/document_format.h"
#include "ipp/job_media_col.h"
#include "ipp/job_overrides.h"
#include "ipp/raster_bounds.h"
#include "ipp/raster_file.h"

namespace ipp {

namespace {

// As much of the document as PAPPL's HTTP buffer holds: enough for every signature.
constexpr size_t kHeadBytes = 4096;

bool CarriesDocument(ipp_op_t operation) {
  return operation == IPP_OP_PRINT_JOB || operation == IPP_OP_SEND_DOCUMENT;
}

// A charset a text is converted from, as iconv knows it.
bool KnownCharset(const std::string& charset) {
  iconv_t conversion = iconv_open("UTF-8", charset.c_str());
  if (conversion == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(conversion);
  return true;
}

bool Refuse(pappl_client_t* client, const std::string& given, const std::string& why) {
  papplClientRespondIPP(client, IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED, "%s", why.c_str());
  if (!given.empty()) {
    ippAddString(papplClientGetResponse(client), IPP_TAG_UNSUPPORTED_GROUP, IPP_TAG_MIMETYPE,
                 "document-format", nullptr, given.c_str());
  }
  return false;
}

// The first bytes of the document that follows the request (as many as have come).
std::vector<uint8_t> DocumentStart(pappl_client_t* client) {
  std::vector<uint8_t> head(kHeadBytes);
  const ssize_t size =
      httpPeek(papplClientGetHTTP(client), reinterpret_cast<char*>(head.data()), head.size());
  head.resize(size > 0 ? static_cast<size_t>(size) : 0);
  return head;
}

// A raster at a resolution PAPPL would hand over unscaled is refused; false when it is.
bool RasterResolutionPrinted(pappl_client_t* client, const std::string& type) {
  const std::vector<uint8_t> head = DocumentStart(client);
  const std::optional<RasterResolution> resolution = RasterResolutionOfStart(head.data(), head.size());
  if (!resolution || IsPrintedRasterResolution(type, *resolution)) return true;
  papplClientRespondIPP(client, IPP_STATUS_ERROR_DOCUMENT_UNPRINTABLE,
                        "the raster is at %dx%d dpi; the fax printer prints raster at %s", resolution->x,
                        resolution->y, type == "image/urf" ? "204 dpi" : "204x196 or 204x98 dpi");
  return false;
}

// A raster whose first page is beyond the bounds is refused; false when it is.
bool RasterWithinBounds(pappl_client_t* client, const std::string& type) {
  if (!IsRasterFormat(type)) return true;
  const std::vector<uint8_t> head = DocumentStart(client);
  const std::string fault = RasterFirstPageFault(head.data(), head.size());
  if (fault.empty()) return true;
  papplClientRespondIPP(client, IPP_STATUS_ERROR_DOCUMENT_UNPRINTABLE, "%s", fault.c_str());
  return false;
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
    const std::vector<uint8_t> head = DocumentStart(client);
    format.type = FormatOfStart(head.data(), head.size());
    if (format.type.empty()) return Refuse(client, given, "the document is of no format the printer prints");
  } else if (!IsPrintedFormat(format.type)) {
    return Refuse(client, given, "the printer does not print documents of the format " + format.type);
  }
  if (CarriesDocument(operation) &&
      (!RasterResolutionPrinted(client, format.type) || !RasterWithinBounds(client, format.type))) {
    return false;
  }
  const char* job_format = IsRasterFormat(format.type) ? kSpooledRasterFormat : format.type.c_str();
  if (attribute) {
    ippSetString(request, &attribute, 0, job_format);
  } else {
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, job_format);
  }
  if (!format.charset.empty() && !KnownCharset(format.charset)) {
    return Refuse(client, given, "the printer knows no charset " + format.charset);
  }
  if (!format.charset.empty() && !ippFindAttribute(request, "document-charset", IPP_TAG_ZERO)) {
    ippAddString(request, IPP_TAG_JOB, IPP_TAG_CHARSET, "document-charset", nullptr, format.charset.c_str());
  }
  return true;
}

// Takes the place of PAPPL's function of this name (the program exports it, see CMakeLists.txt).
extern "C" bool _papplJobValidateDocumentAttributes(pappl_client_t* client) {
  using Validate = bool (*)(pappl_client_t*);
  static const Validate pappls =
      reinterpret_cast<Validate>(dlsym(RTLD_NEXT, "_papplJobValidateDocumentAttributes"));
  return OverridesHonoured(client) && MediaColReadable(client) && MakeDocumentFormatPrintable(client) &&
         pappls(client);
}

}  // namespace ipp
