/*
 * Answers version queries from the current machine's settings, and path-form queries by copying
 * the path back unchanged.
 */
#include "platform/win/files/version.h"

#include <cstdio>
#include <cstring>

#include "platform/win/base/last_error.h"
#include "platform/win/files/machine.h"

namespace {

DWORD SamePath(const char* path, char* buffer, DWORD size) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD length = static_cast<DWORD>(std::strlen(path));
  // A null or short buffer gives the size needed, closing zero included: C:\A asks for 5.
  if (!buffer || size <= length) return length + 1;
  std::memcpy(buffer, path, length + 1);
  return length;
}

}  // namespace

DWORD GetVersion() {
  const win::WindowsVersion& version = win::CurrentMachine().Version();
  bool old_nt = version.nt && version.major == 3;
  // Minor 95 makes the result 3 | 95 << 8 = 0x5F03, and minor 10 makes it 0x0A03; NT with major
  // version 3 takes the latter.
  WORD minor = old_nt ? 10 : 95;
  return static_cast<DWORD>(3 | (minor << 8));
}

BOOL GetVersionExA(OSVERSIONINFOA* info) {
  // The caller has to fill in the size field beforehand; a mismatch leaves the structure
  // untouched.
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const win::Machine& machine = win::CurrentMachine();
  info->dwMajorVersion = machine.Version().major;
  info->dwMinorVersion = machine.Version().minor;
  info->dwBuildNumber = machine.Version().build;
  info->dwPlatformId = machine.PlatformId();
  std::snprintf(info->szCSDVersion, sizeof info->szCSDVersion, "%s", machine.Version().csd.c_str());
  return TRUE;
}

DWORD GetShortPathNameA(const char* path, char* buffer, DWORD size) { return SamePath(path, buffer, size); }
DWORD GetLongPathNameA(const char* path, char* buffer, DWORD size) { return SamePath(path, buffer, size); }
