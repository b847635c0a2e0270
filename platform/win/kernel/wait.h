// The wait behind WaitForSingleObject and WaitForMultipleObjects, on objects rather than
// handles: it sleeps in poll() on the objects' descriptors, so it never spins.
#pragma once

#include <memory>
#include <vector>

#include "platform/win/kernel/kernel_object.h"

namespace win {

enum class WaitFor { kAny, kAll };

// WAIT_OBJECT_0 + index, WAIT_TIMEOUT, or WAIT_FAILED (last error set).
DWORD WaitOnObjects(const std::vector<std::shared_ptr<WaitableObject>>& objects, WaitFor mode,
                    DWORD milliseconds);

}  // namespace win
