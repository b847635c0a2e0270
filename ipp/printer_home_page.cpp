#include "ipp/printer_home_page.h"

#include "ipp/printer_notice.h"

namespace ipp {

namespace {

const char* StateText(ipp_pstate_t state) {
  switch (state) {
    case IPP_PSTATE_IDLE:
      return "Idle";
    case IPP_PSTATE_PROCESSING:
      return "Printing";
    case IPP_PSTATE_STOPPED:
      break;
  }
  return "Stopped";
}

bool ShowHomePage(pappl_client_t* client, void*) {
  pappl_system_t* system = papplClientGetSystem(client);
  pappl_printer_t* printer =
      papplSystemFindPrinter(system, nullptr, papplSystemGetDefaultPrinterID(system), nullptr);
  if (!printer) return papplClientRespond(client, HTTP_STATUS_NOT_FOUND, nullptr, nullptr, 0, 0);
  // The header answers the request.
  papplClientHTMLPrinterHeader(client, printer, nullptr, 10, nullptr, nullptr);
  const int jobs = papplPrinterGetNumberOfActiveJobs(printer);
  const bool offline = papplPrinterGetReasons(printer) & PAPPL_PREASON_OFFLINE;
  papplClientHTMLPrintf(client,
                        "<div class=\"row\"><div class=\"col-12\"><h1 class=\"title\">Status</h1>\n"
                        "<p>%s, %d active job%s%s.</p>\n",
                        StateText(papplPrinterGetState(printer)), jobs, jobs == 1 ? "" : "s",
                        offline ? ", offline" : "");
  // What a print dialog shows of the printer's state: why its jobs would not reach anyone.
  if (const PrinterNotice notice = CurrentPrinterNotice(); !notice.message.empty()) {
    papplClientHTMLPuts(client, "<p>");
    papplClientHTMLEscape(client, notice.message.c_str(), 0);
    papplClientHTMLPuts(client, "</p>\n");
  }
  papplClientHTMLPuts(client,
                      "<p>The administrators see the jobs and change the settings (they log in):</p>\n"
                      "<div class=\"btn\"><a class=\"btn\" href=\"/jobs\">Jobs</a> "
                      "<a class=\"btn\" href=\"/config\">Configuration</a></div>\n"
                      "</div></div>\n");
  papplClientHTMLPrinterFooter(client);
  return true;
}

}  // namespace

void AddPrinterHomePage(pappl_system_t* system) {
  papplSystemAddResourceCallback(system, "/", "text/html", ShowHomePage, nullptr);
}

}  // namespace ipp
