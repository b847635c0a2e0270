#include "ipp/printer_application.h"

#include <grp.h>

#include "ipp/admin_socket.h"
#include "ipp/document_job.h"
#include "ipp/fax_driver.h"
#include "ipp/fax_printer_icons.h"
#include "ipp/fax_printer_status.h"
#include "ipp/fax_printer_turn.h"
#include "ipp/free_port.h"
#include "ipp/job_fax_pages.h"
#include "ipp/job_faxes.h"
#include "ipp/job_list_page.h"
#include "ipp/job_lookahead.h"
#include "ipp/kept_state.h"
#include "ipp/printer_home_page.h"
#include "ipp/printer_pause.h"
#include "ipp/reachable_host.h"
#include "ipp/spool_folder.h"
#include "ipp/stopped_jobs.h"
#include "platform/win/files/machine.h"

namespace ipp {

namespace {

constexpr char kPrinterName[] = "Print to Fax";
// The most clients served at once; the others wait to be taken.
constexpr int kMaxClients = 64;
constexpr char kDeviceId[] = "MFG:Kelvofax;MDL:Print to Fax;CMD:PDF,PS,TEXT,PBM,PWGRaster,URF,JPEG,PNG;";
// Jobs go to the fax printer through GDI, never to a device of PAPPL's.
constexpr char kDeviceUri[] = "file:///dev/null";
constexpr int kFreePortAttempts = 10;

// "localhost" names two addresses and PAPPL listens on the first one it can take, so a second
// printer application on the same port would take the other: the loopback address is IPv4's.
std::string ListenerOf(const std::string& host) { return host == "localhost" ? "127.0.0.1" : host; }

// The printer as the state file left it, else a new one with the driver's defaults.
pappl_printer_t* FaxPrinterOf(pappl_system_t* system, const std::string& state_file) {
  pappl_pr_driver_t driver{kFaxDriverName, "Kelvofax fax printer", nullptr, nullptr};
  papplSystemSetPrinterDrivers(system, 1, &driver, nullptr, nullptr, FaxDriver, nullptr);
  pappl_printer_t* printer = nullptr;
  if (papplSystemLoadState(system, state_file.c_str())) {
    printer = papplSystemFindPrinter(system, nullptr, papplSystemGetDefaultPrinterID(system), nullptr);
  }
  if (!printer) {
    printer = papplPrinterCreate(system, 0, kPrinterName, kFaxDriverName, kDeviceId, kDeviceUri);
    if (!printer) return nullptr;
    // The driver's defaults become the printer's (PAPPL takes only its capabilities at creation).
    pappl_pr_driver_data_t data;
    papplPrinterGetDriverData(printer, &data);
    papplPrinterSetDriverDefaults(printer, &data, 0, nullptr);
  }
  // Jobs queue up and take their turns (by default PAPPL would turn away all but one).
  papplPrinterSetMaxActiveJobs(printer, kMostActiveJobs);
  std::lock_guard<std::mutex> turn(FaxPrinterTurn());
  std::string reason;
  UpdateFaxPrinterState(printer, &reason);
  RemoveFaxesOfForgottenJobs(printer);
  return printer;
}

void OnEvent(pappl_system_t*, pappl_printer_t*, pappl_job_t*, pappl_event_t event, void*) {
  NotePrinterEvent(event);
  if (event & (PAPPL_EVENT_JOB_CREATED | PAPPL_EVENT_JOB_STATE_CHANGED)) LookAheadNow();
  if (event & PAPPL_EVENT_JOB_STATE_ALL) JobChanged();
}

// PAPPL looks for jobs to print only when one arrives or changes: the queued jobs the state
// file brought back are given their turns once the system runs.
bool StartQueuedJobs(pappl_system_t*, void* printer) {
  papplPrinterResume(static_cast<pappl_printer_t*>(printer));
  return false;  // once
}

// The system listening at the address; nullptr and a one-line reason when it cannot listen there.
pappl_system_t* ListeningSystem(const ListenAddress& address, const std::string& spool_folder,
                                std::string* error) {
  // TLS on the same port as plain IPP and HTTP: ipps and https beside ipp and http.
  const pappl_soptions_t tls = IsBeyondLoopback(address) ? PAPPL_SOPTIONS_NONE : PAPPL_SOPTIONS_NO_TLS;
  pappl_system_t* system = papplSystemCreate(
      static_cast<pappl_soptions_t>(PAPPL_SOPTIONS_WEB_INTERFACE | tls), "Kelvofax", address.port, nullptr,
      spool_folder.c_str(), "-", PAPPL_LOGLEVEL_WARN, nullptr, false);
  if (!system) {
    *error = "cannot create the printer application";
    return nullptr;
  }
  const std::string listener = ListenerOf(address.host);
  if (!papplSystemAddListeners(system, address.host == kEveryAddress ? nullptr : listener.c_str())) {
    *error = "cannot listen on " + address.host + " port " + std::to_string(address.port);
    papplSystemDelete(system);
    return nullptr;
  }
  return system;
}

// Port 0 is a port the kernel says is free (PAPPL would take 8000 when it can, another printer
// application's too), and another one when a program takes it first.
pappl_system_t* SystemAtFreePort(ListenAddress address, const std::string& spool_folder, std::string* error) {
  for (int attempt = 0; attempt < kFreePortAttempts; ++attempt) {
    if ((address.port = FreePort()) == 0) break;
    if (pappl_system_t* system = ListeningSystem(address, spool_folder, error)) return system;
  }
  *error = "cannot listen on " + address.host + ": no free port";
  return nullptr;
}

}  // namespace

std::string StateFileOf(const win::Machine& machine) { return (machine.Dir() / kStateFileName).string(); }

pappl_system_t* CreatePrinterApplication(const ListenAddress& address, const Access& access,
                                         const std::string& spool_folder, std::string* error) {
  if (!access.rights.admin_group.empty() && !getgrnam(access.rights.admin_group.c_str())) {
    *error = "there is no group " + access.rights.admin_group + " (--admin-group)";
    return nullptr;
  }
  if (!access.socket.empty() && !SocketFolderIsClosed(access.socket, access.rights.admin_group, error))
    return nullptr;
  pappl_system_t* system = address.port == 0 ? SystemAtFreePort(address, spool_folder, error)
                                             : ListeningSystem(address, spool_folder, error);
  if (!system) return nullptr;
  if (!access.socket.empty() && !papplSystemAddListeners(system, access.socket.c_str())) {
    *error = "cannot listen on " + access.socket;
    papplSystemDelete(system);
    return nullptr;
  }
  GuardClients(system, access.rights);
  const bool every_address = address.host == kEveryAddress;
  // The printer's URIs name the address it listens on, so that its clients can reach it.
  const std::string host_name = every_address ? ReachableHostName() : address.host;
  papplSystemSetHostName(system, host_name.c_str());
  if (IsBeyondLoopback(address) && !UseTlsCredentials(address.tls, host_name, error)) {
    papplSystemDelete(system);
    return nullptr;
  }
  // A thread serves each client: PAPPL's bound follows the memory and would let thousands in.
  papplSystemSetMaxClients(system, kMaxClients);
  // PAPPL's web pages need a footer.
  papplSystemSetFooterHTML(system,
                           "Kelvofax: every document printed here becomes a fax in the client's fax folder.");
  AddDocumentFilters(system);
  AddPrinterHomePage(system);
  AddWebPageIcons(system);
  AddJobFaxPages(system);
  AddJobListPage(system);
  // The defaults chosen, the printer's settings, the queued jobs, the job history and numbers
  // outlast a restart. The queue is this run's alone from here on.
  if (!TakeSpoolFolder(spool_folder, error)) {
    papplSystemDelete(system);
    return nullptr;
  }
  pappl_printer_t* printer = FaxPrinterOf(system, StateFileOf(win::CurrentMachine()));
  AddSpooledRasterFilter(system);
  if (!printer) {
    *error = "cannot create the printer";
    papplSystemDelete(system);
    return nullptr;
  }
  AbortInterruptedJobs(printer);
  RemoveFilesOfEndedJobs(printer, spool_folder);
  KeepState(system, printer, StateFileOf(win::CurrentMachine()));
  StartLookahead(printer, DocumentPrintOf);
  papplSystemSetEventCallback(system, OnEvent, nullptr);
  papplSystemAddTimerCallback(system, 0, 0, StartQueuedJobs, printer);
  return system;
}

bool IsBeyondLoopback(const ListenAddress& address) {
  const std::string& host = address.host;
  return host != "localhost" && host.rfind("127.", 0) != 0 && host != "::1";
}

std::string PrinterUri(pappl_system_t* system) {
  char host[256] = {};
  papplSystemGetHostName(system, host, sizeof host);
  return "ipp://" + std::string(host) + ":" + std::to_string(papplSystemGetHostPort(system)) + "/ipp/print";
}

}  // namespace ipp
