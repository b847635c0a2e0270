// Waiting for a client started in another process to serve the current machine.
#pragma once

namespace test_support {

// True once the client's hidden window (9x) or its pipe's semaphore (NT) exists on the current
// machine; false when ten seconds pass without.
bool WaitUntilClientListens(bool nt);

}  // namespace test_support
