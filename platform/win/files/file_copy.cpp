#include "platform/win/files/file_copy.h"

#include <filesystem>
#include <string>

#include "platform/win/base/last_error.h"
#include "platform/win/files/host_files.h"
#include "platform/win/files/win_path.h"

namespace {

namespace fs = std::filesystem;

DWORD CopyHostFile(const char* from, const char* to, bool fail_if_exists) {
  if (!from || !to) return ERROR_INVALID_PARAMETER;
  win::ResolvedPath source = win::ResolveWinPath(from);
  if (source.error != 0) return ERROR_PATH_NOT_FOUND;
  if (!source.exists) return ERROR_FILE_NOT_FOUND;
  win::ResolvedPath target = win::ResolveWinPath(to);
  if (target.error != 0) return ERROR_PATH_NOT_FOUND;
  std::error_code ec;
  if (fs::is_directory(source.host, ec) || fs::is_directory(target.host, ec)) return ERROR_ACCESS_DENIED;
  if (target.exists && fail_if_exists) return ERROR_FILE_EXISTS;
  if (target.exists && win::HostFileInUse(target.host)) return ERROR_SHARING_VIOLATION;
  return win::ReplaceHostFileWithCopy(target.host, source.host);
}

}  // namespace

BOOL CopyFileA(const char* lpExistingFileName, const char* lpNewFileName, BOOL bFailIfExists) {
  DWORD error = CopyHostFile(lpExistingFileName, lpNewFileName, bFailIfExists != FALSE);
  if (error != ERROR_SUCCESS) {
    // Set on failure only; CopyFileA itself leaves it alone on success.
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

namespace win {

void RemoveUnfinishedCopies(const char* file_name) {
  win::ResolvedPath target = win::ResolveWinPath(file_name);
  if (target.error == 0) RemoveUnfinishedReplacements(target.host);
}

}  // namespace win
