// The printer's state follows the machine: while the machine has no fax printer installed, the
// printer is offline (an error state) and its jobs wait. (Whether a client receives is looked at
// afresh whenever the state is asked for: printer_notice.h.)
#pragma once

#include <pappl/pappl.h>

#include <string>

namespace ipp {

// Shows in the printer's state whether the machine has its fax printer (false and why when not)
// and the room left for faxes.
// The caller holds the fax printer's turn.
bool UpdateFaxPrinterState(pappl_printer_t* printer, std::string* reason);
// PAPPL's status callback, run when a client asks for the printer's state; while a job holds the
// fax printer, the job keeps the state.
bool FaxPrinterStatus(pappl_printer_t* printer);

}  // namespace ipp
