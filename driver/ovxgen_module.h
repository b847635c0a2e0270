// The driver's module file OVXGEN.DRV: its exports by ordinal, its texts and version record.
#pragma once

#include <vector>

#include "platform/win/modules/ne_module_writer.h"

// The entry points that GDI calls and the band-dump callback, with their ordinals.
const std::vector<NeExport>& OvxgenExports();

// Everything the module file holds.
NeModuleContents OvxgenModuleContents();
