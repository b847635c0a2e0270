// Where the printer list meets the spooler: the one function TPrinter asks for the machine's
// printers.
//
// The spooler (platform/win) provides the list; until it does, spooler_printers.cpp stands in
// with a source that lists none, and SetSpoolerPrinterSource lets the spooler, or a test, put
// the real source in.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TSpoolerPrinter {
  std::string Name;  // "Print to Fax", "OVX Fax Printer"
  std::string Port;  // "PRINTFAX:"; the NT list carries none
};

// The printers of the current machine, in the spooler's order.
std::vector<TSpoolerPrinter> SpoolerPrinters();

using TSpoolerPrinterSource = std::function<std::vector<TSpoolerPrinter>()>;
// Replaces the source; an empty one restores the stand-in.
void SetSpoolerPrinterSource(TSpoolerPrinterSource source);
