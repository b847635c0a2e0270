/*
 * Tells the installer which kind of Windows is running and where its system, printer driver and
 * program folders are, and completes or cuts path texts. A system folder that cannot be found
 * comes back as an empty text.
 */
#include "installer/install_rules.h"

#include <cstring>

#include "platform/win/files/system_folders.h"
#include "platform/win/files/version.h"
#include "platform/win/files/win_path.h"
#include "platform/win/modules/modules.h"
#include "platform/win/spooler/winspool.h"
#include "platform/win/windows/win_messages.h"

namespace {

OSVERSIONINFOA VersionInfo() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionExA(&info);
  return info;
}

bool EndsFolder(char last) { return last == ':' || last == '\\'; }

}  // namespace

bool IsWindowsNT() { return VersionInfo().dwPlatformId == VER_PLATFORM_WIN32_NT; }

bool IsWindowsMe() {
  OSVERSIONINFOA info = VersionInfo();
  // Windows Me reports 4.90 and passes; Windows 98 with 4.10 and XP with 5.1 fail on the minor
  // number.
  return info.dwMajorVersion >= 4 && info.dwMinorVersion > 10;
}

std::string AddTrailingBackslash(const std::string& path) {
  if (path.empty() || EndsFolder(path.back())) return path;
  // A quoted path gets its backslash inside the closing quote: "C:\Fax" becomes "C:\Fax\". A lone
  // quote stays as it is.
  if (path.back() == '"') {
    std::string inner = path.substr(0, path.size() - 1);
    return inner.empty() || EndsFolder(inner.back()) ? path : inner + "\\\"";
  }
  return path + "\\";
}

void AddTrailingBackslash(char* path, size_t size) {
  size_t length = std::strlen(path);
  // The backslash and the closing zero must both fit: in 255 bytes a path of 253 characters is
  // extended, one of 254 is left unchanged.
  if (length == 0 || EndsFolder(path[length - 1]) || length + 1 >= size) return;
  path[length] = '\\';
  path[length + 1] = '\0';
}

std::string FileBaseName(const std::string& path) {
  size_t cut = path.find_last_of("\\:");
  std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
  // Cut at the first dot, not the last: C:\Fax\setup.en.exe gives setup. Without a dot the whole
  // name is kept.
  return name.substr(0, name.find('.'));
}

std::string SystemFolder() {
  char folder[256];
  return FolderQuerySucceeded(GetSystemDirectoryA(folder, sizeof folder), sizeof folder) ? folder : "";
}

std::string PrinterDriverFolder() {
  char folder[255];
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof folder,
                                  &needed)) {
    // If the system folder is unknown too, the result is empty rather than a lone backslash, which
    // would mean the root.
    return AddTrailingBackslash(SystemFolder());
  }
  AddTrailingBackslash(folder, sizeof folder);
  return folder;
}

std::string ProgramFolder() {
  char path[256];
  GetModuleFileNameA(0, path, sizeof path);
  return win::WinFolderOf(path);
}
