#include "ipp/job_fax_pages.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "export/fax_export.h"
#include "ipp/client_rights.h"
#include "ipp/job_faxes.h"
#include "ipp/job_message.h"
#include "ipp/job_table.h"

namespace ipp {

namespace fs = std::filesystem;

namespace {

enum class Asked { kPage, kOvx, kPdf };

// The job's id in the query ("?ID"); 0 for none.
int JobIdOf(const char* query) {
  int id = 0;
  size_t digits = 0;
  for (const char* c = query ? query : ""; *c; ++c, ++digits) {
    if (*c < '0' || *c > '9' || digits == 9) return 0;
    id = id * 10 + (*c - '0');
  }
  return id;
}

bool Respond(pappl_client_t* client, http_status_t status) {
  return papplClientRespond(client, status, nullptr, nullptr, 0, 0);
}

bool SendFile(pappl_client_t* client, const fs::path& file, const char* type) {
  std::ifstream in(file, std::ios::binary);
  std::error_code error;
  const uintmax_t size = fs::file_size(file, error);
  if (!in || error) return Respond(client, HTTP_STATUS_NOT_FOUND);
  if (!papplClientRespond(client, HTTP_STATUS_OK, nullptr, type, 0, static_cast<size_t>(size))) return false;
  http_t* http = papplClientGetHTTP(client);
  char block[65536];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    if (httpWrite2(http, block, static_cast<size_t>(in.gcount())) < 0) return false;
  }
  return httpFlushWrite(http) >= 0;
}

// The kept fax as PDF, made for this request in a file of its own and removed after.
bool SendPdf(pappl_client_t* client, pappl_job_t* job, const fs::path& ovx) {
  std::string folder = (fs::temp_directory_path() / "kelvofax-fax-pdf-XXXXXX").string();
  if (!mkdtemp(folder.data())) return Respond(client, HTTP_STATUS_SERVER_ERROR);
  const fs::path pdf = fs::path(folder) / "fax.pdf";
  std::string error;
  bool sent = false;
  if (fax_export::ExportFax(ovx.string(), pdf, fax_export::FaxCoding::Group4, &error)) {
    sent = SendFile(client, pdf, "application/pdf");
  } else {
    papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "The fax cannot be made a PDF: %s", error.c_str());
    sent = Respond(client, HTTP_STATUS_SERVER_ERROR);
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return sent;
}

bool HasEnded(ipp_jstate_t state) { return state >= IPP_JSTATE_CANCELED; }

// A button that posts the action to the job's page.
void ActionButton(pappl_client_t* client, int id, const char* action, const char* label) {
  const std::string page = std::string(kJobPage) + "?" + std::to_string(id);
  papplClientHTMLStartForm(client, page.c_str(), false);
  papplClientHTMLPrintf(client,
                        "<input type=\"hidden\" name=\"action\" value=\"%s\">"
                        "<input type=\"submit\" value=\"%s\"></form>\n",
                        action, label);
}

// Cancels or releases the job as the form asks, then shows its page again.
bool Act(pappl_client_t* client, pappl_job_t* job) {
  cups_option_t* form = nullptr;
  const int count = papplClientGetForm(client, &form);
  const char* asked = count > 0 && papplClientIsValidForm(client, count, form)
                          ? cupsGetOption("action", count, form)
                          : nullptr;
  const std::string action = asked ? asked : "";
  cupsFreeOptions(count, form);
  if (action == "cancel-job" && !HasEnded(papplJobGetState(job))) {
    papplJobCancel(job);
  } else if (action != "release-job" || !papplJobRelease(job, papplClientGetUsername(client))) {
    return Respond(client, HTTP_STATUS_BAD_REQUEST);
  }
  const std::string page = std::string(kJobPage) + "?" + std::to_string(papplJobGetID(job));
  return papplClientRespondRedirect(client, HTTP_STATUS_SEE_OTHER, page.c_str());
}

void Escaped(pappl_client_t* client, const char* text) { papplClientHTMLEscape(client, text ? text : "", 0); }

bool ShowJobPage(pappl_client_t* client, pappl_printer_t* printer, pappl_job_t* job) {
  papplClientHTMLPrinterHeader(client, printer, nullptr, 0, nullptr, nullptr);
  papplClientHTMLPrintf(
      client, "<div class=\"row\"><div class=\"col-12\"><h1 class=\"title\">Job %d: ", papplJobGetID(job));
  Escaped(client, papplJobGetName(job));
  papplClientHTMLPrintf(client, "</h1>\n<p>%s", JobStateText(papplJobGetState(job)));
  if (const std::string message = JobMessage(job); !message.empty()) {
    papplClientHTMLPuts(client, ": ");
    Escaped(client, message.c_str());
  }
  papplClientHTMLPuts(client, "</p>\n");
  const ipp_jstate_t state = papplJobGetState(job);
  if (state == IPP_JSTATE_HELD) ActionButton(client, papplJobGetID(job), "release-job", "Release Job");
  if (!HasEnded(state)) ActionButton(client, papplJobGetID(job), "cancel-job", "Cancel Job");
  if (KeptFaxOf(job)) {
    const int id = papplJobGetID(job);
    papplClientHTMLPrintf(client,
                          "<p>Its fax: <a class=\"btn\" href=\"%s?%d\">OVX</a> "
                          "<a class=\"btn\" href=\"%s?%d\">PDF</a></p>\n",
                          kJobOvx, id, kJobPdf, id);
  } else if (HasEnded(state)) {
    papplClientHTMLPuts(client, "<p>It left no fax.</p>\n");
  }
  papplClientHTMLPuts(client, "</div></div>\n");
  papplClientHTMLPrinterFooter(client);
  return true;
}

bool Serve(pappl_client_t* client, Asked asked) {
  const http_state_t method = papplClientGetMethod(client);
  if (method != HTTP_STATE_GET && !(method == HTTP_STATE_POST && asked == Asked::kPage))
    return Respond(client, HTTP_STATUS_METHOD_NOT_ALLOWED);
  const int job_id = JobIdOf(papplClientGetOptions(client));
  pappl_system_t* system = papplClientGetSystem(client);
  pappl_printer_t* printer =
      papplSystemFindPrinter(system, nullptr, papplSystemGetDefaultPrinterID(system), nullptr);
  pappl_job_t* job = job_id && printer ? papplPrinterFindJob(printer, job_id) : nullptr;
  if (!job) return Respond(client, HTTP_STATUS_NOT_FOUND);
  switch (CheckJobReader(client, job)) {
    case Verdict::kAllowed:
      break;
    case Verdict::kNotAuthorized:
      return Respond(client, HTTP_STATUS_UNAUTHORIZED);
    case Verdict::kForbidden:
      return Respond(client, HTTP_STATUS_FORBIDDEN);
  }
  if (method == HTTP_STATE_POST) return Act(client, job);
  if (asked == Asked::kPage) return ShowJobPage(client, printer, job);
  const std::optional<fs::path> fax = KeptFaxOf(job);
  if (!fax) return Respond(client, HTTP_STATUS_NOT_FOUND);
  return asked == Asked::kOvx ? SendFile(client, *fax, "application/octet-stream")
                              : SendPdf(client, job, *fax);
}

}  // namespace

void AddJobFaxPages(pappl_system_t* system) {
  const auto page = [](pappl_client_t* client, void*) { return Serve(client, Asked::kPage); };
  const auto ovx = [](pappl_client_t* client, void*) { return Serve(client, Asked::kOvx); };
  const auto pdf = [](pappl_client_t* client, void*) { return Serve(client, Asked::kPdf); };
  papplSystemAddResourceCallback(system, kJobPage, "text/html", page, nullptr);
  papplSystemAddResourceCallback(system, kJobOvx, "application/octet-stream", ovx, nullptr);
  papplSystemAddResourceCallback(system, kJobPdf, "application/pdf", pdf, nullptr);
}

}  // namespace ipp
