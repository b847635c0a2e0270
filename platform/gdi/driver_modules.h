// The printer drivers GDI can load. A driver library registers itself under its module name;
// GDI loads it when an application asks for a device context of that driver.
#pragma once

#include <string>

#include "platform/gdi/ddi.h"
#include "platform/gdi/minidriver_data.h"

struct PrinterDriverModule {
  std::string name;                       // module name, also the file's base name
  const DriverExports* exports;
  void (*libraryStart)();                 // run once, when the module is first loaded
  const MinidriverData* characterisation;
};

void RegisterPrinterDriver(const PrinterDriverModule& module);
// The registered driver of that module name (without regard to case), or nullptr.
const PrinterDriverModule* FindPrinterDriver(const std::string& name);
// The registered driver of a loaded module's handle, or nullptr.
const PrinterDriverModule* FindPrinterDriver(HMODULE module);
// Loads the module: its handle, with the library start run at its first load. GDI keeps the
// drivers it loads for the life of the process.
HMODULE LoadPrinterDriver(const PrinterDriverModule& module);
