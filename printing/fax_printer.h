// The fax printer of the machine, as an application finds it: through the spooler, or before it
// is installed, its driver as it lies in the machine.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

struct FaxPrinter {
  std::string driver;  // what CreateDCA takes: "WINSPOOL", or the driver's base name
  std::string name;    // "Print to Fax" (9x) or "OVX Fax Printer" (NT)
  std::string port;
};

// The default printer when it is a fax printer, else the first fax printer the spooler holds;
// without one, the fax printer's driver by its base name (9x "OVXGEN", NT "OVXPDENT").
FaxPrinter FindFaxPrinter();

struct FaxPaper {
  uint16_t number;   // the Windows paper number
  std::string name;  // as the driver names it: "Letter", "A4 Small", ...
  int32_t width;     // in tenths of a millimetre
  int32_t height;
};

// Why nothing can be printed on the fax printer: its driver cannot be loaded, so the fax printer
// is not installed on the machine; and how to install it.
std::string NotInstalledReason();
// True when the machine's fax printer can be printed to; else false and NotInstalledReason.
bool FaxPrinterInstalled(std::string* reason);

// The papers the printer's driver offers, as it answers DC_PAPERS, DC_PAPERNAMES and
// DC_PAPERSIZE, without the user-defined paper; empty when the driver cannot be loaded.
std::vector<FaxPaper> PapersOf(const FaxPrinter& printer);
// The paper of a name, without regard to case.
std::optional<FaxPaper> FindPaper(const std::vector<FaxPaper>& papers, const std::string& name);
