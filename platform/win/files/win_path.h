// Windows paths of the current machine and the host paths they resolve to. Letters match
// without regard to case: an existing entry of any case is used, a new one keeps the given case.
// A path starting with '/' is a host path and stands for the same path on drive Z:. Names are in
// the machine's ANSI code page on the Windows side and in UTF-8 on the host, as the ANSI calls of
// Windows convert them for a file system that stores Unicode names.
#pragma once

#include <filesystem>
#include <string>

namespace win {

// The full Windows path: drive, backslashes, "." and ".." applied (never above the root),
// relative paths taken from the current directory.
std::string FullWinPath(const std::string& path);

struct ResolvedPath {
  int error = 0;               // 0, or the run time's error number (3: folder missing)
  std::filesystem::path host;  // the host path of the entry, valid when error is 0
  bool exists = false;         // the last component exists
};

// Resolves a Windows path; every folder on the way must exist, the last component need not.
ResolvedPath ResolveWinPath(const std::string& path);

// One name of a path on the host (UTF-8) and on the Windows side (ANSI code page); characters
// the other side lacks become '?'.
std::string HostNameOf(const std::string& win_name);
std::string WinNameOf(const std::string& host_name);

// The folder part of a full path with its closing backslash ("C:\A\" of "C:\A\B.OVX").
std::string WinFolderOf(const std::string& path);
// The part after the last backslash or colon.
std::string WinFileNameOf(const std::string& path);

// The environment variable that hands a started process its current directory.
inline constexpr char kCurrentDirectoryVariable[] = "KELVOFAX_CURRENT_DIR";

// The process's current directory, a full Windows path: at start the one handed down in
// kCurrentDirectoryVariable, else "C:\".
std::string GetCurrentWinDirectory();
// Sets it; false when the folder does not exist.
bool SetCurrentWinDirectory(const std::string& path);

}  // namespace win
