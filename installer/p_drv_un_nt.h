// The raster printer driver's files on the NT family: Rasdd.dll, Rasddui.dll and Rasddui.hlp
// in the spooler's printer-driver folder, copied from the current directory (the program's
// folder) when they are missing.
#pragma once

#include <cstdint>

// 0 when the files are in place now, -8080 when they were already, or -8081, -8082, -8085,
// -8091.
int32_t LocateRasddFiles();
