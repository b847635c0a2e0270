// Handles of kernel objects (events, semaphores, pipes): numbers private to the process.
#pragma once

#include "platform/win/base/win_types.h"

// Closes the handle; the object goes when its last handle is closed. Pending overlapped
// operations of a pipe handle end with ERROR_OPERATION_ABORTED before this returns, so their
// OVERLAPPED records are never touched afterwards. FALSE with ERROR_INVALID_HANDLE for a handle
// that is not open.
BOOL CloseHandle(HANDLE handle);
