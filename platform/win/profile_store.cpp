#include "platform/win/profile_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/win/last_error.h"
#include "platform/win/machine.h"
#include "platform/win/win_path.h"

namespace win {

namespace fs = std::filesystem;

namespace {

// The whole file, or nothing when it cannot be read (missing, a folder, no access).
std::optional<std::string> ReadHostFile(const fs::path& host) {
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char block[4096];
  ssize_t got;
  while ((got = ::read(fd, block, sizeof block)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    text.append(block, static_cast<size_t>(got));
  }
  ::close(fd);
  return text;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// Writes the text to a fresh file in the target's folder and renames it over the target.
DWORD ReplaceHostFile(const fs::path& target, const std::string& text) {
  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return Win32ErrorFromErrno(errno);
  struct stat old_info {};
  mode_t mode = ::stat(target.c_str(), &old_info) == 0 ? (old_info.st_mode & 07777) : 0644;
  bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, text);
  int error = written ? 0 : errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && ::rename(temp.c_str(), target.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    ::unlink(temp.c_str());
    return error == 0 ? ERROR_DISK_FULL : Win32ErrorFromErrno(error);
  }
  return ERROR_SUCCESS;
}

// Holds an exclusive lock on a folder while alive; writers of any file in it take turns.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

}  // namespace

std::string ProfileFilePath(const std::string& file_name) {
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
  FolderLock lock(first.host.parent_path());
  // Looked up again under the lock: another writer may have made the file meanwhile.
  ResolvedPath path = ResolveWinPath(win_path);
  if (path.error != 0) return ERROR_PATH_NOT_FOUND;
  std::error_code ec;
  if (fs::is_directory(path.host, ec)) return ERROR_ACCESS_DENIED;
  std::string old_text;
  if (path.exists) {
    std::optional<std::string> text = ReadHostFile(path.host);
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
