// What the printer says of itself before a job is sent, when its jobs cannot reach anyone: while
// the fax printer is not installed (offline) why and how to install it; while no client receives
// and the driver would start none, kNoClientReason among its state reasons and a message naming
// what to do. Every response with the printer's state carries it (printer_state_copy.cpp), and
// the home page shows the message.
#pragma once

#include <string>

namespace ipp {

// A warning, not an error: jobs are taken and printed, each ends aborted with its fax kept.
inline constexpr char kNoClientReason[] = "other-warning";

struct PrinterNotice {
  const char* reason = nullptr;  // a printer-state-reasons keyword to add (lasts as long as the program)
  std::string message;           // the printer-state-message, or empty for PAPPL's own
};

// The notice as the machine is now. It takes no lock of PAPPL's (PAPPL may hold the printer's
// while it asks) and costs a few small file reads.
PrinterNotice CurrentPrinterNotice();

// Kept by the one that looks at the fax printer (its turn held), read by CurrentPrinterNotice.
void SetFaxPrinterOffline(bool offline);

}  // namespace ipp
