// Where the printer list meets the spooler: the one function TPrinter asks for the machine's
// printers.
//
// The list comes from the machine's spooler (EnumPrintersA: level 5 with the ports on Windows 9x,
// level 4 with the names alone on Windows NT); SetSpoolerPrinterSource lets a test put another
// source in.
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
// Replaces the source; an empty one restores the spooler.
void SetSpoolerPrinterSource(TSpoolerPrinterSource source);
