/*
 * Installs one file by version: VerInstallFileA reads the source, writes it under a temporary name
 * in the destination folder, and renames that over the destination once nothing stands against it.
 * The objections are gathered as VIF_ bits from comparing the version records of both files and
 * from asking whether the destination is in use. When one applies, the temporary file stays and
 * KeepTemp reports its name. Nothing is written until the source has been read and the destination
 * folder found.
 */
#include "platform/win/modules/ver_install.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/base/ascii.h"
#include "platform/win/files/host_files.h"
#include "platform/win/files/win_path.h"
#include "platform/win/modules/ne_module.h"

namespace {

namespace fs = std::filesystem;

// A full folder path with its closing backslash; an empty one is the current directory.
std::string FolderPath(const char* folder) {
  // A null folder and an empty one are treated alike. The check on the last character keeps a path
  // that already ends in a backslash from getting a second one.
  std::string path = win::FullWinPath(folder && *folder ? folder : ".");
  return path.back() == '\\' ? path : path + '\\';
}

// Without a file name the result is the folder itself, which the directory check on the source
// turns into VIF_CANNOTREADSRC.
std::string Join(const char* folder, const char* file) {
  return win::FullWinPath(FolderPath(folder) + (file ? file : ""));
}

// Gives nothing both for bytes that are no module and for a module without a version; the callers
// need no distinction, so the reason is dropped.
std::optional<win::VersionRecord> VersionOf(const std::string& bytes) {
  std::string reason;
  std::optional<win::NeModule> module =
      win::NeModule::Parse(std::vector<uint8_t>(bytes.begin(), bytes.end()), &reason);
  return module ? module->Version() : std::nullopt;
}

// Strict: Ls() decides only when Ms() is equal, and equal versions are not newer, so installing
// the same version again is not held back.
bool Newer(const win::VersionNumber& a, const win::VersionNumber& b) {
  return a.Ms() != b.Ms() ? a.Ms() > b.Ms() : a.Ls() > b.Ls();
}

// What keeps the new file from replacing the existing one: VIF_ bits, 0 when nothing does.
DWORD Differences(const std::string& new_bytes, const fs::path& existing) {
  std::optional<std::string> old_bytes = win::ReadHostFile(existing);
  if (!old_bytes) return VIF_CANNOTREADDST;
  std::optional<win::VersionRecord> new_version = VersionOf(new_bytes);
  std::optional<win::VersionRecord> old_version = VersionOf(*old_bytes);
  // Without two records there is nothing to compare, and the new file may replace the old one.
  if (!new_version || !old_version) return 0;
  DWORD differences = 0;
  if (Newer(old_version->FileVersion(), new_version->FileVersion())) differences |= VIF_SRCOLD;
  // Compares the first translation of each file; if either file lists none, language and code page
  // raise no objection.
  if (!new_version->translations.empty() && !old_version->translations.empty()) {
    const win::VersionTranslation& a = new_version->translations.front();
    const win::VersionTranslation& b = old_version->translations.front();
    if (a.language != b.language) differences |= VIF_DIFFLANG;
    if (a.codePage != b.codePage) differences |= VIF_DIFFCODEPG;
  }
  if (new_version->fixed.dwFileType != old_version->fixed.dwFileType) differences |= VIF_DIFFTYPE;
  return differences;
}

// Creates the file with the bytes; on failure the reason in VIF_ bits, 0 when a file of that
// name appeared meanwhile.
bool WriteNewFile(const fs::path& host, const std::string& bytes, DWORD* failure) {
  // O_EXCL makes the check for an existing name and the creation one step, so a file that appeared
  // after the caller looked is not overwritten.
  int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    *failure = errno == EEXIST   ? 0
               : errno == EROFS  ? VIF_WRITEPROT
               : errno == EACCES ? VIF_ACCESSVIOLATION
                                 : VIF_CANNOTCREATE;
    return false;
  }
  bool written = win::WriteWholeFile(fd, bytes);
  // The close comes first in the expression so that the descriptor is released even after a failed
  // write. An error reported by close counts as a failed write, and the incomplete file is then
  // removed.
  bool whole = ::close(fd) == 0 && written;
  if (!whole) {
    ::unlink(host.c_str());
    *failure = VIF_OUTOFSPACE;
  }
  return whole;
}

// A fresh temporary file VIFxxxx.TMP in the folder holding the bytes: its name, or nothing.
std::optional<std::string> WriteTempFile(const std::string& folder, const std::string& bytes,
                                         DWORD* failure) {
  for (unsigned number = 0; number <= 0xFFFF; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "VIF%04X.TMP", number);
    win::ResolvedPath candidate = win::ResolveWinPath(folder + name);
    if (candidate.error != 0) {
      *failure = VIF_CANNOTCREATE;
      return std::nullopt;
    }
    if (candidate.exists) continue;
    if (WriteNewFile(candidate.host, bytes, failure)) return std::string(name);
    // A failure of 0 means that the name was taken in the meantime, and the loop goes on with the
    // next number; other failures would only repeat.
    if (*failure != 0) return std::nullopt;
  }
  *failure = VIF_CANNOTCREATE;
  return std::nullopt;
}

// The result of a call that leaves the temporary file, with its name handed back.
DWORD KeepTemp(DWORD result, const std::string& name, char* buffer, UINT* length) {
  result |= VIF_TEMPFILE;
  // A caller that passes no buffer or no length still learns from VIF_TEMPFILE that the file was
  // left behind.
  if (!buffer || !length) return result;
  // The NUL needs room too: VIF0000.TMP has 11 characters, so a length of 11 is too small and 12
  // is handed back as the size needed.
  if (*length <= name.size()) {
    *length = static_cast<UINT>(name.size() + 1);
    return result | VIF_BUFFTOOSMALL;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return result;
}

}  // namespace

DWORD VerInstallFileA(DWORD uFlags, const char* szSrcFileName, const char* szDestFileName,
                      const char* szSrcDir, const char* szDestDir, const char* szCurDir, char* szTmpFile,
                      UINT* puTmpFileLen) {
  win::ResolvedPath source = win::ResolveWinPath(Join(szSrcDir, szSrcFileName));
  std::error_code ec;
  std::optional<std::string> bytes;
  if (source.error == 0 && source.exists && !fs::is_directory(source.host, ec)) {
    bytes = win::ReadHostFile(source.host);
  }
  if (!bytes) return VIF_CANNOTREADSRC;

  std::string dest_folder = FolderPath(szDestDir);
  win::ResolvedPath folder = win::ResolveWinPath(dest_folder);
  if (folder.error != 0 || !folder.exists || !fs::is_directory(folder.host, ec)) return VIF_CANNOTCREATE;
  // A current folder that is the destination folder, in whatever letter case, counts as not given.
  // Otherwise the deletion at the end would remove the file just installed.
  bool elsewhere = szCurDir && *szCurDir && !win::EqualsNoCase(FolderPath(szCurDir), dest_folder);
  win::ResolvedPath existing = win::ResolveWinPath(Join(elsewhere ? szCurDir : szDestDir, szDestFileName));
  win::ResolvedPath dest = win::ResolveWinPath(Join(szDestDir, szDestFileName));

  DWORD failure = 0;
  // Written into the destination folder so that the later rename stays within one folder, where it
  // can replace the destination in a single step.
  std::optional<std::string> temp = WriteTempFile(dest_folder, *bytes, &failure);
  if (!temp) return failure;

  // A forced install skips the whole comparison, including the failure to read the existing file.
  if (existing.error == 0 && existing.exists && (uFlags & VIFF_FORCEINSTALL) == 0) {
    if (DWORD differences = Differences(*bytes, existing.host)) {
      return KeepTemp(VIF_MISMATCH | differences, *temp, szTmpFile, puTmpFileLen);
    }
  }
  // Applies to forced installs as well, and looks at the file about to be replaced, which differs
  // from the compared one when a current folder is given.
  if (dest.exists && win::HostFileInUse(dest.host)) {
    return KeepTemp(VIF_FILEINUSE, *temp, szTmpFile, puTmpFileLen);
  }
  if (std::rename(win::ResolveWinPath(dest_folder + *temp).host.c_str(), dest.host.c_str()) != 0) {
    return KeepTemp(VIF_CANNOTRENAME, *temp, szTmpFile, puTmpFileLen);
  }
  // The old copy goes only after the rename has succeeded. If its removal fails, the new file is
  // already installed, so the result carries no VIF_TEMPFILE.
  if (elsewhere && existing.error == 0 && existing.exists && (uFlags & VIFF_DONTDELETEOLD) == 0 &&
      !fs::remove(existing.host, ec)) {
    return VIF_CANNOTDELETECUR;
  }
  return 0;
}
