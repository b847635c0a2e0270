#include "ipp/printer_application.h"

#include "ipp/document_job.h"
#include "ipp/fax_driver.h"
#include "ipp/fax_printer_status.h"
#include "ipp/fax_printer_turn.h"
#include "ipp/free_port.h"
#include "ipp/job_lookahead.h"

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

pappl_printer_t* CreateFaxPrinter(pappl_system_t* system) {
  pappl_pr_driver_t driver{kFaxDriverName, "Kelvofax fax printer", nullptr, nullptr};
  papplSystemSetPrinterDrivers(system, 1, &driver, nullptr, nullptr, FaxDriver, nullptr);
  pappl_printer_t* printer =
      papplPrinterCreate(system, 0, kPrinterName, kFaxDriverName, kDeviceId, kDeviceUri);
  if (!printer) return nullptr;
  // Jobs queue up and take their turns; PAPPL would turn away all but one.
  papplPrinterSetMaxActiveJobs(printer, 0);
  // The driver's defaults become the printer's (PAPPL takes only its capabilities at creation).
  pappl_pr_driver_data_t data;
  papplPrinterGetDriverData(printer, &data);
  papplPrinterSetDriverDefaults(printer, &data, 0, nullptr);
  std::lock_guard<std::mutex> turn(FaxPrinterTurn());
  std::string reason;
  UpdateFaxPrinterState(printer, &reason);
  return printer;
}

// The system listening at the address; nullptr and a one-line reason when it cannot listen there.
pappl_system_t* ListeningSystem(const ListenAddress& address, std::string* error) {
  pappl_system_t* system =
      papplSystemCreate(static_cast<pappl_soptions_t>(PAPPL_SOPTIONS_WEB_INTERFACE | PAPPL_SOPTIONS_NO_TLS),
                        "Kelvofax", address.port, nullptr, nullptr, "-", PAPPL_LOGLEVEL_WARN, nullptr, false);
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
pappl_system_t* SystemAtFreePort(ListenAddress address, std::string* error) {
  for (int attempt = 0; attempt < kFreePortAttempts; ++attempt) {
    if ((address.port = FreePort()) == 0) break;
    if (pappl_system_t* system = ListeningSystem(address, error)) return system;
  }
  *error = "cannot listen on " + address.host + ": no free port";
  return nullptr;
}

}  // namespace

pappl_system_t* CreatePrinterApplication(const ListenAddress& address, std::string* error) {
  pappl_system_t* system =
      address.port == 0 ? SystemAtFreePort(address, error) : ListeningSystem(address, error);
  if (!system) return nullptr;
  const bool every_address = address.host == kEveryAddress;
  // The printer's URIs name the address it listens on, so that its clients can reach it.
  if (!every_address) papplSystemSetHostName(system, address.host.c_str());
  // A thread serves each client: PAPPL's bound follows the memory and would let thousands in.
  papplSystemSetMaxClients(system, kMaxClients);
  // PAPPL's web pages need a footer.
  papplSystemSetFooterHTML(system,
                           "Kelvofax: every document printed here becomes a fax in the client's fax folder.");
  AddDocumentFilters(system);
  pappl_printer_t* printer = CreateFaxPrinter(system);
  if (!printer) {
    *error = "cannot create the printer";
    papplSystemDelete(system);
    return nullptr;
  }
  StartLookahead(system, printer, DocumentPrintOf);
  return system;
}

std::string PrinterUri(pappl_system_t* system) {
  char host[256] = {};
  papplSystemGetHostName(system, host, sizeof host);
  return "ipp://" + std::string(host) + ":" + std::to_string(papplSystemGetHostPort(system)) + "/ipp/print";
}
