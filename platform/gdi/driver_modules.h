// The printer drivers GDI can load. GDI loads a driver's module by the module name its file gives;
// the module's start routine registers the driver here under that name.
#pragma once

#include <string>

#include "platform/gdi/ddi.h"
#include "platform/gdi/minidriver_data.h"

struct PrinterDriverModule {
  std::string name;  // module name
  const DriverExports* exports;
  const MinidriverData* characterisation;
};

// Called by a driver module's start routine.
void RegisterPrinterDriver(const PrinterDriverModule& module);
// The registered driver of that module name (without regard to case), or nullptr.
const PrinterDriverModule* FindPrinterDriver(const std::string& name);
// The registered driver of a loaded module's handle, or nullptr.
const PrinterDriverModule* FindPrinterDriver(HMODULE module);
// Loads the driver whose module file lies at a Windows path: its code by the file's module name,
// kept loaded for the life of the process without holding the file. nullptr with the last error
// set when the file is no module (ERROR_BAD_EXE_FORMAT) or the module has no driver's code
// (ERROR_MOD_NOT_FOUND).
const PrinterDriverModule* LoadPrinterDriver(const std::string& driver_file);
