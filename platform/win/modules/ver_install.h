// The version-aware copy of one file: the platform's VerInstallFileA. The source is copied
// into a temporary file in the destination folder first; it replaces the existing file only
// when the version records of the two files (modules with a version resource) agree that it
// should and the existing file is not in use. Otherwise the temporary file stays, for a later
// call with VIFF_FORCEINSTALL or for the caller to remove.
#pragma once

#include "platform/win/base/win_types.h"

constexpr DWORD VIFF_FORCEINSTALL = 0x0001;
constexpr DWORD VIFF_DONTDELETEOLD = 0x0002;

constexpr DWORD VIF_TEMPFILE = 0x00000001;  // the temporary copy stays (named in szTmpFile)
constexpr DWORD VIF_MISMATCH = 0x00000002;  // the files differ in what is listed below
constexpr DWORD VIF_SRCOLD = 0x00000004;    // the existing file's version is newer
constexpr DWORD VIF_DIFFLANG = 0x00000008;
constexpr DWORD VIF_DIFFCODEPG = 0x00000010;
constexpr DWORD VIF_DIFFTYPE = 0x00000020;
constexpr DWORD VIF_WRITEPROT = 0x00000040;
constexpr DWORD VIF_FILEINUSE = 0x00000080;  // a loaded module holds the existing file
constexpr DWORD VIF_OUTOFSPACE = 0x00000100;
constexpr DWORD VIF_ACCESSVIOLATION = 0x00000200;
constexpr DWORD VIF_SHARINGVIOLATION = 0x00000400;
constexpr DWORD VIF_CANNOTCREATE = 0x00000800;
constexpr DWORD VIF_CANNOTDELETE = 0x00001000;
constexpr DWORD VIF_CANNOTRENAME = 0x00002000;
constexpr DWORD VIF_CANNOTDELETECUR = 0x00004000;
constexpr DWORD VIF_OUTOFMEMORY = 0x00008000;
constexpr DWORD VIF_CANNOTREADSRC = 0x00010000;
constexpr DWORD VIF_CANNOTREADDST = 0x00020000;
constexpr DWORD VIF_BUFFTOOSMALL = 0x00040000;

// Installs szSrcDir\szSrcFileName as szDestDir\szDestFileName (an empty or null source folder is
// the current directory). The existing file compared with is the one in szCurDir when that is
// given, else the one in the destination folder; one in szCurDir is deleted after the install
// unless VIFF_DONTDELETEOLD is set. 0 when the file was installed; otherwise VIF_ bits.
// A missing or unreadable source gives VIF_CANNOTREADSRC alone.
DWORD VerInstallFileA(DWORD uFlags, const char* szSrcFileName, const char* szDestFileName,
                      const char* szSrcDir, const char* szDestDir, const char* szCurDir, char* szTmpFile,
                      UINT* puTmpFileLen);
