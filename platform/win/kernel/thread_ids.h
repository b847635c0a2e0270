// Thread and process numbers, unique among the living threads and processes of the host.
#pragma once

#include "platform/win/base/win_types.h"

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
