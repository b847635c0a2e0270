// What the fax printer says of itself beyond PAPPL's attributes, as IPP Everywhere asks every
// printer to: no preferred-attributes, overrides that select pages and documents and override
// nothing (ipp/job_overrides.h), rendering intent "auto" (there is no colour to render), the back
// of a PWG raster sheet as the front (one-sided), and its one supply: the room for faxes on the
// machine's drive C:, where the driver writes each fax.
#pragma once

#include <pappl/pappl.h>

namespace ipp {

// The attributes PAPPL's driver callback adds to the printer's own (a new ipp_t for PAPPL).
ipp_t* FaxPrinterAttributes();

// Shows the room left for faxes as the printer's supply (printer-supply, its level the share of
// drive C: that is free).
void UpdateFaxRoom(pappl_printer_t* printer);

// PAPPL's Identify-Printer callback: the fax printer has no lamp; it "displays" in its log.
void IdentifyFaxPrinter(pappl_printer_t* printer, pappl_identify_actions_t actions, const char* message);

}  // namespace ipp
