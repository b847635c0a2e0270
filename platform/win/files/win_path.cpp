#include "platform/win/files/win_path.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/win/files/code_page.h"
#include "platform/win/files/internal/folder_names.h"
#include "platform/win/files/internal/io_errors.h"
#include "platform/win/files/machine.h"

namespace win {

namespace fs = std::filesystem;

namespace {

// A process started by CreateProcessA finds its parent's current directory here.
std::string InitialCurrentDirectory() {
  const char* inherited = std::getenv(kCurrentDirectoryVariable);
  // A variable that is set but empty counts as unset.
  return inherited && *inherited ? inherited : "C:\\";
}

std::mutex current_dir_mutex;
std::string current_dir = InitialCurrentDirectory();

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

std::vector<std::string> SplitComponents(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// The entry of `folder` (a host path ending in '/') whose name matches `name` without regard to
// case, an exact match first, with its status (a link not followed); nullopt when there is none.
// Host paths are plain strings here: a path of the file system library splits itself into its
// components each time it is made.
std::optional<std::string> FindEntry(const std::string& folder, const std::string& name, struct stat& info) {
  if (::lstat((folder + name).c_str(), &info) == 0) return name;
  std::string other = FindNameNoCase(folder, name);
  if (other.empty() || ::lstat((folder + other).c_str(), &info) != 0) return std::nullopt;
  return other;
}

bool IsFolder(const std::string& path, const struct stat& info) {
  struct stat target {};
  return S_ISDIR(info.st_mode) ||
         (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode));
}

}  // namespace

std::string FullWinPath(const std::string& path) {
  std::string absolute;
  if (!path.empty() && path[0] == '/') {
    absolute = "Z:" + path;
  } else if (HasDrive(path)) {
    std::string rest = path.substr(2);
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) {
      absolute = path;
    } else {
      std::string current = GetCurrentWinDirectory();
      bool same_drive = std::toupper(static_cast<unsigned char>(current[0])) ==
                        std::toupper(static_cast<unsigned char>(path[0]));
      // There is one current directory, not one for each drive. At C:\WINDOWS, c:z becomes
      // C:\WINDOWS\z, but d:z starts at the root and becomes D:\z. Doubled backslashes from the
      // joining vanish when the path is split below.
      absolute = (same_drive ? current : path.substr(0, 2) + "\\") + "\\" + rest;
    }
  } else if (!path.empty() && (path[0] == '\\' || path[0] == '/')) {
    absolute = GetCurrentWinDirectory().substr(0, 2) + path;
  } else {
    absolute = GetCurrentWinDirectory() + "\\" + path;
  }
  std::vector<std::string> parts;
  for (const std::string& part : SplitComponents(absolute.substr(2))) {
    if (part == ".") continue;
    if (part == "..") {
      // At the root there is nothing left to drop, so C:\WINDOWS\..\..\a gives C:\a.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string full(1, static_cast<char>(std::toupper(static_cast<unsigned char>(absolute[0]))));
  full += ":";
  for (const std::string& part : parts) full += "\\" + part;
  // Without this the root would come out as C:, which has no backslash to mark it as absolute.
  if (parts.empty()) full += "\\";
  return full;
}

ResolvedPath ResolveWinPath(const std::string& path) {
  ResolvedPath result;
  if (path.empty()) {
    result.error = rtl::kIoPathNotFound;
    return result;
  }
  std::string full = FullWinPath(path);
  std::optional<fs::path> root = CurrentMachine().DriveRoot(full[0]);
  if (!root) {
    result.error = rtl::kIoPathNotFound;
    return result;
  }
  std::vector<std::string> parts = SplitComponents(full.substr(2));
  fs::path root_path = *root;
  std::string host = root_path.string();
  std::error_code ec;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string name = HostNameOf(parts[i]);
    if (host.empty() || host.back() != '/') host += '/';
    struct stat info {};
    std::optional<std::string> entry = FindEntry(host, name, info);
    host += entry.value_or(name);
    if (i + 1 == parts.size()) {
      result.exists = entry.has_value();
    } else if (!entry || !IsFolder(host, info)) {
      result.error = rtl::kIoPathNotFound;
      return result;
    }
  }
  if (parts.empty()) result.exists = fs::is_directory(root_path, ec);
  result.host = parts.empty() ? root_path : fs::path(host);
  return result;
}

std::string HostNameOf(const std::string& win_name) { return AnsiToUtf8(win_name); }

std::string WinNameOf(const std::string& host_name) { return Utf8ToAnsi(host_name); }

std::string WinFolderOf(const std::string& path) {
  size_t cut = path.find_last_of("\\:/");
  return cut == std::string::npos ? "" : path.substr(0, cut + 1);
}

std::string WinFileNameOf(const std::string& path) {
  size_t cut = path.find_last_of("\\:/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string GetCurrentWinDirectory() {
  std::lock_guard lock(current_dir_mutex);
  return current_dir;
}

bool SetCurrentWinDirectory(const std::string& path) {
  std::string full = FullWinPath(path);
  ResolvedPath resolved = ResolveWinPath(full);
  std::error_code ec;
  if (resolved.error != 0 || !fs::is_directory(resolved.host, ec)) return false;
  // Locked only now because FullWinPath may call GetCurrentWinDirectory, which takes the same
  // non-recursive mutex and would deadlock.
  std::lock_guard lock(current_dir_mutex);
  current_dir = full;
  return true;
}

}  // namespace win
