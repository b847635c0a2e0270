// The printer drivers GDI can load. A driver library registers itself under its module name;
// GDI loads it when an application asks for a device context of that driver.
#pragma once

#include <string>

#include "platform/gdi/ddi.h"
#include "platform/gdi/minidriver_data.h"

struct PrinterDriverModule {
  std::string name;                       // module name, also the file's base name
  const DriverExports* exports;
  void (*libraryStart)();                 // run when the module is loaded while not loaded
  const MinidriverData* characterisation;
};

void RegisterPrinterDriver(const PrinterDriverModule& module);
// The registered driver of that module name (without regard to case), or nullptr.
const PrinterDriverModule* FindPrinterDriver(const std::string& name);
// The registered driver of a loaded module's handle, or nullptr.
const PrinterDriverModule* FindPrinterDriver(HMODULE module);
// Loads the driver's file <name>.DRV from the system folder as a library (its library start
// runs at its first load); 0 with the last error set when that fails. FreeLibrary gives it back.
HMODULE LoadPrinterDriver(const PrinterDriverModule& module);
