// The printer list of the component library.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/exceptions.h"
#include "platform/vcl/spooler_printers.h"
#include "platform/vcl/strings.h"

class EPrinter : public Exception {
 public:
  using Exception::Exception;
};

class TPrinter {
 public:
  // Each printer of the spooler: its name on Windows NT, "name on port" on Windows 9x.
  const std::unique_ptr<TStrings> Printers = std::make_unique<TStrings>();

  // The selected printer's position in Printers; -1 selects the default printer of Windows.
  int PrinterIndex() const { return index_; }
  // Raises EPrinter "Printer selected is not valid" for a position outside the list.
  void SetPrinterIndex(int index);

  // The selected printer's device name, driver name and port, each at most 255 bytes. The list
  // holds no driver names (empty), and on Windows NT no ports (empty). With no printer
  // selected: the default printer of Windows, EPrinter "There is no default printer currently
  // selected" when that is none of the list.
  void GetPrinter(std::string& device, std::string& driver, std::string& port);

  // Reads the list anew; the default printer is selected again.
  void Refresh();

 private:
  friend TPrinter* Printer();
  TPrinter() { Refresh(); }
  int DefaultIndex() const;

  std::vector<TSpoolerPrinter> printers_;
  int index_ = -1;
};

// The printer object of the process, made on first use (main thread only).
TPrinter* Printer();
