// The machine's standard folders and the process's current directory, as the platform's
// calls hand them out: into a caller's buffer, without a closing backslash.
#pragma once

#include "platform/win/base/win_types.h"

// Each copies the folder and returns its length without the closing zero; when the buffer is
// too small it copies nothing and returns the size needed, closing zero included.
UINT GetSystemDirectoryA(char* buffer, UINT size);
UINT GetWindowsDirectoryA(char* buffer, UINT size);
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);

// FALSE with ERROR_PATH_NOT_FOUND when the folder does not exist.
BOOL SetCurrentDirectoryA(const char* path);
