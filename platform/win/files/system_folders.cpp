/*
 * Hands out the machine's folders and the current directory through CopyFolder, which applies one
 * set of buffer rules to the three getters; the setter changes the directory that win_path keeps
 * for the process.
 */
#include "platform/win/files/system_folders.h"

#include <cstring>
#include <string>

#include "platform/win/base/last_error.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"

namespace {

DWORD CopyFolder(std::string folder, char* buffer, DWORD size) {
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  if (folder.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  // C:\WINDOWS has 10 characters: a size of 10 returns 11, and a size of 11 copies and returns 10.
  if (!buffer || size <= folder.size()) return static_cast<DWORD>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

}  // namespace

UINT GetSystemDirectoryA(char* buffer, UINT size) {
  return CopyFolder(win::CurrentMachine().SystemDir(), buffer, size);
}

UINT GetWindowsDirectoryA(char* buffer, UINT size) {
  return CopyFolder(win::CurrentMachine().WindowsDir(), buffer, size);
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
  return CopyFolder(win::GetCurrentWinDirectory(), buffer, size);
}

BOOL SetCurrentDirectoryA(const char* path) {
  if (!path || !win::SetCurrentWinDirectory(path)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  return TRUE;
}
