// Whole-file copies between Windows paths of the machine.
#pragma once

#include "platform/win/base/win_types.h"

// Copies the file; the new file appears whole or not at all. FALSE with the last error set:
// ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND for a missing source or target folder,
// ERROR_FILE_EXISTS when the target exists and bFailIfExists is set, ERROR_ACCESS_DENIED for a
// folder on either side, ERROR_SHARING_VIOLATION when a loaded module holds the target.
BOOL CopyFileA(const char* lpExistingFileName, const char* lpNewFileName, BOOL bFailIfExists);

namespace win {

// Removes what copies to the file left beside it when their process ended before they were
// done; a copy still being made is left alone.
void RemoveUnfinishedCopies(const char* file_name);

}  // namespace win
