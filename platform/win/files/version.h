// The platform's version, as the 16-bit and the 32-bit programs each see it, and the short and
// long forms of paths.
#pragma once

#include "platform/win/base/win_types.h"

constexpr WORD LOWORD(DWORD value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(DWORD value) { return static_cast<WORD>(value >> 16); }
constexpr BYTE LOBYTE(WORD value) { return static_cast<BYTE>(value & 0xFF); }
constexpr BYTE HIBYTE(WORD value) { return static_cast<BYTE>(value >> 8); }

// The 16-bit view: major version in the low byte of the low word, minor in its high byte. The
// 9x family and NT 4 and later answer 3.95, NT 3.51 answers 3.10.
DWORD GetVersion();

constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};

// The 32-bit view, from the machine's machine.ini. FALSE when the size field is wrong.
BOOL GetVersionExA(OSVERSIONINFOA* info);

// Paths have one form here: the short and the long form of a path are the path itself.
DWORD GetShortPathNameA(const char* path, char* buffer, DWORD size);
DWORD GetLongPathNameA(const char* path, char* buffer, DWORD size);
