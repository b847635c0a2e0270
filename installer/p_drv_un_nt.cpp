/*
 * Makes sure that the raster-driver files lie in the spooler's driver folder. LocateRasddFiles
 * looks for them first; only when that fails does it query the folders, copy the files from the
 * current directory and look again, so that the second look, not the copy loop, decides between
 * success and failure.
 */
#include "installer/p_drv_un_nt.h"

#include <string>

#include "installer/install_dialogs.h"
#include "installer/install_rules.h"
#include "pack/orv_error_codes.h"
#include "platform/win/files/file_copy.h"
#include "platform/win/files/rtl_file.h"
#include "platform/win/files/system_folders.h"
#include "platform/win/spooler/winspool.h"

namespace {

constexpr UINT kFolderBufferSize = 256;

// Taking the array by reference keeps sizeof at 256; a plain pointer would give the size of the
// pointer.
bool QueryPrinterDriverFolder(char (&folder)[kFolderBufferSize]) {
  DWORD needed = 0;
  return GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof folder,
                                    &needed);
}

bool RasddFilesPresent() {
  char folder[kFolderBufferSize];
  if (!QueryPrinterDriverFolder(folder)) {
    ShowErrorDialog("Couldn't determine the Windows NT printer driver directory");
    return false;
  }
  std::string drivers = AddTrailingBackslash(folder);
  return rtl::Exists(drivers + "Rasdd.dll") && rtl::Exists(drivers + "Rasddui.dll") &&
         rtl::Exists(drivers + "Rasddui.hlp");
}

}  // namespace

int32_t LocateRasddFiles() {
  // A failed folder query also ends up as false here, after its dialog, and the function goes on
  // to its own query below.
  if (RasddFilesPresent()) return ecUniAlreadyInstalled;
  char system_folder[kFolderBufferSize], drivers_folder[kFolderBufferSize], windows_folder[kFolderBufferSize];
  char current_folder[kFolderBufferSize];
  if (!FolderQuerySucceeded(GetSystemDirectoryA(system_folder, sizeof system_folder), sizeof system_folder)) {
    return ecUniCannotGetSysDir;
  }
  if (!QueryPrinterDriverFolder(drivers_folder)) return ecCannotGetPrinterDriverDir;
  if (!FolderQuerySucceeded(GetWindowsDirectoryA(windows_folder, sizeof windows_folder),
                            sizeof windows_folder)) {
    return ecUniCannotGetWinDir;
  }
  if (!FolderQuerySucceeded(GetCurrentDirectoryA(sizeof current_folder, current_folder),
                            sizeof current_folder)) {
    current_folder[0] = '\0';
  }
  std::string drivers = AddTrailingBackslash(drivers_folder);
  for (const char* name : {"Rasdd.dll", "Rasddui.hlp", "Rasddui.dll"}) {
    std::string source = std::string(current_folder) + "\\" + name;
    // The first file that is missing or cannot be copied ends the loop, and those copied before it
    // stay. FALSE lets the copy replace an existing file.
    if (!rtl::Exists(source) || !CopyFileA(source.c_str(), (drivers + name).c_str(), FALSE)) break;
  }
  return RasddFilesPresent() ? ecOK : ecUniCannotInstallFile;
}
