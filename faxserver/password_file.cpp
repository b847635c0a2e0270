#include "faxserver/password_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "faxserver/error.h"

namespace faxserver {

std::string ReadPasswordFile(const std::filesystem::path& file) {
  const std::string name = "the password file " + file.string();
  // Checked on the file opened, so that it cannot be swapped between the check and the read.
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) throw Error("cannot read " + name + ": " + std::strerror(errno));
  struct stat status {};
  std::string content;
  std::string refused;
  if (fstat(fd, &status) != 0) {
    refused = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    refused = "it is not a regular file";
  } else if (status.st_uid != geteuid()) {
    refused = "it is not yours";
  } else if (status.st_mode & (S_IRWXG | S_IRWXO)) {
    refused = "others can read or change it (chmod 600 it)";
  } else {
    char bytes[4096];
    ssize_t got;
    while ((got = read(fd, bytes, sizeof bytes)) > 0 && content.size() < 64 * 1024)
      content.append(bytes, static_cast<size_t>(got));
    if (got < 0) refused = std::strerror(errno);
  }
  close(fd);
  if (!refused.empty()) throw Error(name + " is refused: " + refused);
  content = content.substr(0, content.find('\n'));
  if (!content.empty() && content.back() == '\r') content.pop_back();
  return content;
}

}  // namespace faxserver
