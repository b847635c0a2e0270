// Handing the finished fax to whoever wants it: the client program's hidden window (names
// exchanged through its caption) or a registered shell (names in the driver's profile file).
#pragma once

#include <string>

#include "driver/fax_job.h"
#include "platform/win/base/win_types.h"

// Names the OVX file of a new document "C:\DEFAULT.OVX" (deleting an old one).
bool StartDocHook(TDocNames** names, const char* document_name, char* file_name);

// After the file is closed: a failed document's file is deleted; a finished one goes to the
// registered shell's ShellName, or to the file name the client window gives back. False, with
// the last error kNoClientError, when no client took the fax: it stays under its own name; or
// with FaxNotSavedError when the client took it but could not keep it where it keeps faxes.
bool EndDocHook(TDocNames** names, bool success);

// The last error of a document whose fax the client took but could not save, for the
// client's system error number; the file it keeps the fax in is noted for KeptFax.
DWORD FaxNotSavedError(DWORD client_error, const std::string& kept_in);
// The file the client keeps the fax of the process's last such document in.
const std::string& KeptFax();

// Copies in blocks of 4096 bytes; true when every block was written in full.
bool CopyFaxFile(const std::string& from, const std::string& to);

// Puts the file under the destination name, replacing a file there; nothing when the two names
// differ only in letter case. The own file goes only once the destination has been written.
void MoveToDestination(const std::string& destination, const std::string& own_file);
