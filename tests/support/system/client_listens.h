// A client started in another process to serve the current machine, and waiting for it.
#pragma once

#include <memory>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"

namespace test_support {

// True once a client listens on the current machine (printing::ClientListens); false when ten
// seconds pass without.
bool WaitUntilClientListens();

// The client without a window on the machine, once it listens.
std::unique_ptr<BackgroundProgram> StartHeadlessClient(const TempMachine& machine);

}  // namespace test_support
