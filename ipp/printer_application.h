// The printer application: a PAPPL system serving the machine's fax printer as one IPP
// Everywhere printer, "Print to Fax" at ipp://HOST:PORT/ipp/print, with PAPPL's web pages. It
// needs no DNS-SD: without a daemon PAPPL only logs that it cannot advertise the printer.
#pragma once

#include <pappl/pappl.h>

#include <string>

#include "ipp/client_rights.h"
#include "ipp/tls_credentials.h"
#include "platform/win/files/machine.h"

namespace ipp {

// Not CUPS' 631, so that both can run on one computer.
inline constexpr int kDefaultPrinterPort = 8631;

// The most jobs waiting or printing at once, as many as CUPS keeps by default: a client sending
// jobs without end is answered server-error-busy before its documents fill the disk and saving
// the queue slows every answer.
inline constexpr int kMostActiveJobs = 500;

// Listens on every address of the computer, not only one.
inline constexpr char kEveryAddress[] = "*";

struct ListenAddress {
  std::string host = "localhost";  // a host name or address: the loopback one unless told otherwise
  int port = kDefaultPrinterPort;  // 0: any free port
  TlsSettings tls;                 // offered beyond the loopback address
};

// The printer application's state file in the machine folder: the printer's settings and printing
// defaults, its jobs and the next job's number, read at the start and written as they change.
inline constexpr char kStateFileName[] = "kelvofax-printer.state";
std::string StateFileOf(const win::Machine& machine);

// Who reaches the printer application and what each may do.
struct Access {
  ClientRights rights;
  std::string socket;  // the administrators' domain socket; empty for none
};

// The system with its printer (as the current machine's state file left it), listening at the
// address (and on the socket), the jobs' documents kept in the spool folder (ipp/spool_folder.h)
// and its state kept as they change (ipp/kept_state.h); nullptr and a one-line reason when it
// cannot listen there.
pappl_system_t* CreatePrinterApplication(const ListenAddress& address, const Access& access,
                                         const std::string& spool_folder, std::string* error);
// Whether clients beyond the computer reach the address, and so TLS is offered.
bool IsBeyondLoopback(const ListenAddress& address);
// Where clients print: ipp://HOST:PORT/ipp/print.
std::string PrinterUri(pappl_system_t* system);

}  // namespace ipp
