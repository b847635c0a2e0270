#include "platform/win/kernel/thread_ids.h"

#include <unistd.h>

// The host's own numbers: a message can then name a thread of any process of the machine.
DWORD GetCurrentThreadId() { return static_cast<DWORD>(gettid()); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
