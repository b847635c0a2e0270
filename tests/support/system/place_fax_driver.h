// The build's fax driver placed into a test machine, where printing loads it.
#pragma once

#include <string>

#include "tests/support/platform/temp_machine.h"

namespace test_support {

// OVXGEN.DRV in the 9x system folder; on NT the data file OVXPDENT.DLL in the printer-driver
// folder.
void PlaceFaxDriver(const TempMachine& machine);

// A fresh machine with the fax driver in place.
class FaxMachine : public TempMachine {
 public:
  explicit FaxMachine(const std::string& windows = "98") : TempMachine(windows) { PlaceFaxDriver(*this); }
};

}  // namespace test_support
