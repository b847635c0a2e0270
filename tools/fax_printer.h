// The fax printer of the machine, as an application finds it through the spooler.
#pragma once

#include <optional>
#include <string>

struct FaxPrinter {
  std::string name;    // "Print to Fax" (9x) or "OVX Fax Printer" (NT)
  std::string port;
  std::string module;  // the driver module GDI loads: the driver file's base name
};

// The default printer when it is a fax printer, else the first fax printer the spooler holds;
// nothing when the spooler holds none.
std::optional<FaxPrinter> FindFaxPrinter();
