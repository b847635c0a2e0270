#include "ipp/spool_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <system_error>

namespace ipp {

namespace {

namespace fs = std::filesystem;

// The job a file of PAPPL's belongs to ("p00001j000000012-letter.pdf"); 0 when it is none's.
int JobOfFile(const std::string& name) {
  int printer = 0;
  int job = 0;
  char dash = 0;
  return std::sscanf(name.c_str(), "p%5dj%9d%c", &printer, &job, &dash) == 3 && dash == '-' ? job : 0;
}

bool Fail(const std::string& reason, std::string* error) {
  *error = reason;
  return false;
}

// The folder, a directory of this user's closed to others.
bool MakeClosedFolder(const fs::path& folder, std::string* error) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return Fail("cannot make " + folder.string() + ": " + std::strerror(errno), error);
  struct stat info;
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
    return Fail(folder.string() + " is not a folder of this user's", error);
  if ((info.st_mode & 0777) != 0700 && chmod(folder.c_str(), 0700) != 0)
    return Fail("cannot close " + folder.string() + " to others: " + std::strerror(errno), error);
  return true;
}

void AddActive(pappl_job_t* job, void* data) {
  static_cast<std::set<int>*>(data)->insert(papplJobGetID(job));
}

}  // namespace

fs::path SpoolFolderOf(const win::Machine& machine) { return machine.Dir() / kSpoolFolderName; }

bool TakeSpoolFolder(const fs::path& folder, std::string* error) {
  if (!MakeClosedFolder(folder, error)) return false;
  // Held until the process ends, killed or not: the kernel lets go of the lock then.
  const int held = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (held >= 0 && flock(held, LOCK_EX | LOCK_NB) == 0) return true;
  if (held >= 0) close(held);
  return Fail("another kelvofax-printer serves the machine " + folder.parent_path().string(), error);
}

void RemoveFilesOfEndedJobs(pappl_printer_t* printer, const fs::path& folder) {
  std::set<int> active;
  papplPrinterIterateActiveJobs(printer, AddActive, &active, 1, 0);
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const int job = JobOfFile(entry.path().filename().string());
    if (job > 0 && active.count(job) == 0) fs::remove(entry.path(), error);
  }
}

}  // namespace ipp
