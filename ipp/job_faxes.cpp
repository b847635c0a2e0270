#include "ipp/job_faxes.h"

#include <sys/stat.h>

#include <string>
#include <system_error>

#include "ovx/notification_protocol.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"

namespace ipp {

namespace fs = std::filesystem;

namespace {

// Long enough to tell documents apart, short enough for any file system.
constexpr size_t kMostNameCharacters = 64;

fs::path FaxFolder() { return win::CurrentMachine().Dir() / kJobFaxFolderName; }

// The job's name as a file name: what a client sends may hold '/', "..", or control characters.
std::string FileNameOf(const char* job_name) {
  std::string name;
  for (const char* c = job_name ? job_name : ""; *c && name.size() < kMostNameCharacters; ++c) {
    const bool plain = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ||
                       *c == '-' || *c == '_' || *c == '.';
    name += plain ? *c : '_';
  }
  return name;
}

// The job id a kept fax's file name starts with; 0 for a file that is not one.
int JobIdOf(const fs::path& file) {
  const std::string name = file.filename().string();
  int id = 0;
  size_t digits = 0;
  for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9' && digits < 9; ++digits)
    id = id * 10 + (name[digits] - '0');
  return digits > 0 && digits < name.size() && name[digits] == '-' ? id : 0;
}

}  // namespace

void KeepJobFax(pappl_job_t* job) {
  const win::ResolvedPath written = win::ResolveWinPath(kDriverOutputFile);
  if (written.error != 0 || !written.exists) return;
  std::error_code error;
  fs::create_directories(FaxFolder(), error);
  // A fax is its job's owner's and the administrators' (its web page asks): not other users'.
  if (error || chmod(FaxFolder().c_str(), S_IRWXU) != 0) {
    papplLogJob(job, PAPPL_LOGLEVEL_WARN, "The fax is not kept with the job: cannot close %s to others",
                FaxFolder().c_str());
    return;
  }
  const fs::path kept =
      FaxFolder() / (std::to_string(papplJobGetID(job)) + "-" + FileNameOf(papplJobGetName(job)) + ".ovx");
  // Whole or not at all: a download never sees half a fax.
  const fs::path partial = kept.string() + ".partial";
  if (!fs::copy_file(written.host, partial, fs::copy_options::overwrite_existing, error)) {
    papplLogJob(job, PAPPL_LOGLEVEL_WARN, "The fax is not kept with the job: %s", error.message().c_str());
    fs::remove(partial, error);
    return;
  }
  fs::rename(partial, kept, error);
}

std::optional<fs::path> KeptFaxOf(pappl_job_t* job) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(FaxFolder(), error)) {
    if (entry.path().extension() == ".ovx" && JobIdOf(entry.path()) == papplJobGetID(job))
      return entry.path();
  }
  return std::nullopt;
}

void RemoveFaxesOfForgottenJobs(pappl_printer_t* printer) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(FaxFolder(), error)) {
    const int id = JobIdOf(entry.path());
    if (id == 0 || !papplPrinterFindJob(printer, id)) fs::remove(entry.path(), error);
  }
}

}  // namespace ipp
