// OVXGEN's exported entry points: almost every call goes on to the universal driver by ordinal;
// the device-context and document calls add the fax printer's own work.
#pragma once

#include "platform/gdi/ddi.h"

// The export table GDI calls, one entry per ordinal.
const DriverExports& OvxgenExportTable();

// The library start: run time, code tables, document hooks.
void OvxgenLibraryStart();
