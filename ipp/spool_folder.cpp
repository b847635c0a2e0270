#include "ipp/spool_folder.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr char kPrefix[] = "kelvofax-printer-";

fs::path TemporaryFolder() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

// The process a folder of the prefix was made by; 0 when the name is no such folder's.
pid_t RunOf(const std::string& name) {
  if (name.rfind(kPrefix, 0) != 0) return 0;
  const std::string digits = name.substr(sizeof kPrefix - 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::strtol(digits.c_str(), nullptr, 10));
}

bool Ended(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

void RemoveEndedRuns(const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    struct stat info;
    const pid_t pid = RunOf(entry.path().filename().string());
    if (pid <= 0 || lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != getuid())
      continue;
    if (Ended(pid)) fs::remove_all(entry.path(), error);
  }
}

}  // namespace

std::string MakeSpoolFolder() {
  const fs::path temporary = TemporaryFolder();
  RemoveEndedRuns(temporary);
  const fs::path folder = temporary / (kPrefix + std::to_string(getpid()));
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
  return folder.string();
}

void RemoveSpoolFolder(const std::string& folder) {
  std::error_code error;
  fs::remove_all(folder, error);
}
