#include "ipp/printer_home_page.h"

#include "ipp/job_list_page.h"
#include "ipp/job_table.h"

namespace ipp {

namespace {

bool ShowHomePage(pappl_client_t* client, void*) {
  pappl_system_t* system = papplClientGetSystem(client);
  pappl_printer_t* printer =
      papplSystemFindPrinter(system, nullptr, papplSystemGetDefaultPrinterID(system), nullptr);
  if (!printer) return papplClientRespond(client, HTTP_STATUS_NOT_FOUND, nullptr, nullptr, 0, 0);
  // The header answers the request.
  papplClientHTMLPrinterHeader(client, printer, nullptr, 10, nullptr, nullptr);
  papplClientHTMLPuts(client, "<div class=\"row\"><div class=\"col-12\"><h1 class=\"title\">Status</h1>\n");
  ShowPrinterStatus(client, ReadJobTable(printer));
  papplClientHTMLPrintf(client,
                        "<p>Log in to see your jobs and their faxes; the administrators see every "
                        "job and change the settings:</p>\n"
                        "<div class=\"btn\"><a class=\"btn\" href=\"%s\">Your Jobs</a> "
                        "<a class=\"btn\" href=\"/config\">Configuration</a></div>\n"
                        "</div></div>\n",
                        kJobListPage);
  papplClientHTMLPrinterFooter(client);
  return true;
}

}  // namespace

void AddPrinterHomePage(pappl_system_t* system) {
  papplSystemAddResourceCallback(system, "/", "text/html", ShowHomePage, nullptr);
}

}  // namespace ipp
