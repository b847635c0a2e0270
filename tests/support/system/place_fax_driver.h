// The build's fax driver placed into a test machine, where printing loads it.
#pragma once

#include "tests/support/platform/temp_machine.h"

namespace test_support {

// OVXGEN.DRV in the 9x system folder; on NT the data file OVXPDENT.DLL in the printer-driver
// folder.
void PlaceFaxDriver(const TempMachine& machine);

}  // namespace test_support
