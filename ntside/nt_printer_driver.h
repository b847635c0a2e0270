// The NT family's fax printer driver as GDI loads it ("OVXPDENT"): the fax file is coded as on
// Windows 9x, and handed over to the client through its pipe.
#pragma once

constexpr char kNtDriverModuleName[] = "OVXPDENT";

// Makes the driver known to GDI; a device context needs OVXPDENT.DLL among the machine's
// printer drivers.
void RegisterNtPrinterDriver();
