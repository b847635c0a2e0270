/*
 * Makes a temporary file, which the caller writes by its name, and renames it over the target on
 * Commit; without a successful Commit the destructor deletes it. The caller finishes and closes
 * its writing before Commit.
 */
#include "export/replacing_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string Reason(const std::filesystem::path& file) {
  return "cannot write " + file.string() + ": " + std::strerror(errno);
}

}  // namespace

ReplacingFile::ReplacingFile(std::filesystem::path target) : target_(std::move(target)) {
  // Staying in the target's folder keeps the rename within one file system. For out/a.pdf the
  // pattern is out/.a.pdf.XXXXXX, whose X's mkstemp replaces in place.
  std::string temp = (target_.parent_path() / ("." + target_.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    error_ = Reason(target_);
    return;
  }
  // mkstemp makes the file private; an export gets the permissions of any new file.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  temp_ = temp;
}

ReplacingFile::~ReplacingFile() {
  if (!temp_.empty() && !committed_) ::unlink(temp_.c_str());
}

bool ReplacingFile::Commit() {
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    error_ = Reason(target_);
    return false;
  }
  committed_ = true;
  return true;
}
