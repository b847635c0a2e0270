// A client started in another process to serve the current machine, and waiting for it.
#pragma once

#include <memory>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"

namespace test_support {

// True once the client's hidden window (9x) or its pipe's semaphore (NT) exists on the current
// machine; false when ten seconds pass without.
bool WaitUntilClientListens(bool nt);

// The client without a window on the machine, once it listens.
std::unique_ptr<BackgroundProgram> StartHeadlessClient(const TempMachine& machine);

}  // namespace test_support
