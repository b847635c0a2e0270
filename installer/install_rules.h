// The platform and path rules of the installer.
#pragma once

#include <string>

#include "platform/win/base/win_types.h"

// The version information reports the NT platform family.
bool IsWindowsNT();
// Version 4.x with a minor version above 10: Windows Me (4.90), not Windows 98 (4.10).
bool IsWindowsMe();

// Appends one backslash unless the path is empty or ends in a colon or a backslash. A path that
// ends in a double quote gets it before that closing quote.
std::string AddTrailingBackslash(const std::string& path);
// The same on a zero-terminated path in a buffer of `size` bytes, without the quote rule; a
// path that fills the buffer stays as it is.
void AddTrailingBackslash(char* path, size_t size);

// The file-name part of a path (after the last backslash or colon), cut before its first dot.
std::string FileBaseName(const std::string& path);

// Whether a folder query into a buffer of `size` bytes succeeded: it gave a path that fitted.
inline bool FolderQuerySucceeded(UINT result, UINT size) { return result != 0 && result < size; }

// The system folder without a closing backslash, queried into 256 bytes; empty on failure.
std::string SystemFolder();
// The printer-driver folder with its closing backslash; the system folder, where the driver
// files are put, when the spooler cannot tell.
std::string PrinterDriverFolder();
// The folder of the running program's own path, with its closing backslash.
std::string ProgramFolder();
