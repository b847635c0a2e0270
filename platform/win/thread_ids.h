// Thread and process numbers, unique among the living threads and processes of the host.
#pragma once

#include "platform/win/win_types.h"

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
