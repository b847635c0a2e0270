/*
 * Finds, reads and rewrites the profile files of the current machine. ReadProfile takes no lock,
 * since writers replace the file as a whole; ChangeProfile reads, edits and replaces under one
 * folder lock, so each edit starts from the latest text.
 */
#include "platform/win/files/profile_store.h"

#include <optional>

#include "platform/win/base/last_error.h"
#include "platform/win/files/host_files.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"

namespace win {

namespace fs = std::filesystem;

std::string ProfileFilePath(const std::string& file_name) {
  // A colon counts as a folder too, so "C:X.INI" goes to FullWinPath.
  if (file_name.find_first_of("\\/:") == std::string::npos) {
    return CurrentMachine().WindowsDir() + "\\" + file_name;
  }
  return FullWinPath(file_name);
}

IniText ReadProfile(const std::string& file_name) {
  ResolvedPath path = ResolveWinPath(ProfileFilePath(file_name));
  if (path.error != 0 || !path.exists) return IniText();
  return IniText(ReadHostFile(path.host).value_or(""));
}

DWORD ChangeProfile(const std::string& file_name, const std::function<void(IniText&)>& change) {
  std::string win_path = ProfileFilePath(file_name);
  ResolvedPath first = ResolveWinPath(win_path);
  if (first.error != 0) return ERROR_PATH_NOT_FOUND;
  // The first lookup serves only to find the folder to lock.
  FolderLock lock(first.host.parent_path());
  // Looked up again under the lock: another writer may have made the file meanwhile.
  ResolvedPath path = ResolveWinPath(win_path);
  if (path.error != 0) return ERROR_PATH_NOT_FOUND;
  std::error_code ec;
  if (fs::is_directory(path.host, ec)) return ERROR_ACCESS_DENIED;
  std::string old_text;
  if (path.exists) {
    std::optional<std::string> text = ReadHostFile(path.host);
    // Going on with empty text would replace the existing file with nothing but this edit.
    if (!text) return ERROR_ACCESS_DENIED;
    old_text = *text;
  }
  IniText ini(old_text);
  change(ini);
  std::string new_text = ini.Text();
  // IniText writes every line back with CR LF, so compare the parsed forms.
  if (new_text == IniText(old_text).Text()) return ERROR_SUCCESS;
  return ReplaceHostFile(path.host, new_text);
}

}  // namespace win
