#include "ipp/job_list_page.h"

#include "ipp/client_rights.h"
#include "ipp/job_fax_pages.h"
#include "ipp/printer_notice.h"

namespace ipp {

namespace {

constexpr int kRefreshSeconds = 10;

bool Respond(pappl_client_t* client, http_status_t status) {
  return papplClientRespond(client, status, nullptr, nullptr, 0, 0);
}

bool MaySee(const Requester& requester, const JobRow& job) {
  return requester.administrator || (requester.proof == Proof::kAuthenticated && requester.user == job.owner);
}

void Cell(pappl_client_t* client, const std::string& text) {
  papplClientHTMLPuts(client, "<td>");
  papplClientHTMLEscape(client, text.c_str(), 0);
  papplClientHTMLPuts(client, "</td>");
}

void ShowRow(pappl_client_t* client, const JobRow& job) {
  papplClientHTMLPrintf(client, "<tr><td><a href=\"%s?%d\">%d</a></td>", kJobPage, job.id, job.id);
  Cell(client, job.name);
  Cell(client, job.owner);
  Cell(client, std::to_string(job.pages));
  Cell(client, JobStateText(job.state));
  Cell(client, job.message);
  papplClientHTMLPuts(client, "</tr>\n");
}

void ShowJobs(pappl_client_t* client, const Requester& requester, const JobTable& table) {
  bool any = false;
  for (const JobRow& job : table.jobs) {
    if (!MaySee(requester, job)) continue;
    if (!any) {
      papplClientHTMLPuts(client,
                          "<table class=\"list\" summary=\"Jobs\"><thead><tr><th>Job</th><th>Name</th>"
                          "<th>Owner</th><th>Pages</th><th>State</th><th>Message</th></tr></thead><tbody>\n");
    }
    any = true;
    ShowRow(client, job);
  }
  if (any) {
    papplClientHTMLPuts(client, "</tbody></table>\n");
  } else {
    papplClientHTMLPuts(client, requester.administrator ? "<p>No jobs.</p>\n" : "<p>No jobs of yours.</p>\n");
  }
}

bool ShowJobList(pappl_client_t* client, void*) {
  if (papplClientGetMethod(client) != HTTP_STATE_GET) return Respond(client, HTTP_STATUS_METHOD_NOT_ALLOWED);
  Requester requester;
  if (!IdentifyWebClient(client, &requester) ||
      !(requester.administrator || requester.proof == Proof::kAuthenticated))
    return Respond(client, HTTP_STATUS_UNAUTHORIZED);
  pappl_system_t* system = papplClientGetSystem(client);
  pappl_printer_t* printer =
      papplSystemFindPrinter(system, nullptr, papplSystemGetDefaultPrinterID(system), nullptr);
  if (!printer) return Respond(client, HTTP_STATUS_NOT_FOUND);
  const JobTable table = ReadJobTable(printer);
  // The header answers the request.
  papplClientHTMLPrinterHeader(client, printer, nullptr, kRefreshSeconds, nullptr, nullptr);
  papplClientHTMLPuts(client, "<div class=\"row\"><div class=\"col-12\"><h1 class=\"title\">Jobs");
  if (requester.administrator)
    papplClientHTMLPuts(client, " <a class=\"btn\" href=\"/cancelall\">Cancel All Jobs</a>");
  papplClientHTMLPuts(client, "</h1>\n");
  ShowPrinterStatus(client, table);
  ShowJobs(client, requester, table);
  papplClientHTMLPuts(client, "</div></div>\n");
  papplClientHTMLPrinterFooter(client);
  return true;
}

}  // namespace

void ShowPrinterStatus(pappl_client_t* client, const JobTable& table) {
  papplClientHTMLPuts(client, "<p>");
  papplClientHTMLEscape(client, StatusText(table).c_str(), 0);
  papplClientHTMLPuts(client, "</p>\n");
  if (const PrinterNotice notice = CurrentPrinterNotice(); !notice.message.empty()) {
    papplClientHTMLPuts(client, "<p>");
    papplClientHTMLEscape(client, notice.message.c_str(), 0);
    papplClientHTMLPuts(client, "</p>\n");
  }
}

void AddJobListPage(pappl_system_t* system) {
  papplSystemAddResourceCallback(system, kJobListPage, "text/html", ShowJobList, nullptr);
}

}  // namespace ipp
