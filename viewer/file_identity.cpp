#include "viewer/file_identity.h"

#include <sys/stat.h>

namespace viewer {

bool FileIdentity::operator==(const FileIdentity& other) const {
  return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

FileIdentity IdentityOf(const std::filesystem::path& file) {
  struct stat info {};
  // A failed stat gives the default identity, so two absent files compare equal.
  if (::stat(file.c_str(), &info) != 0) return {};
  return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

}  // namespace viewer
