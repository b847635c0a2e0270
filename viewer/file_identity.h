// What tells one fax under a name from the next: the fax folder's copy is replaced whole, as a
// new file, whenever a fax arrives.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <filesystem>

namespace viewer {

struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const FileIdentity& other) const;
};

// The identity of the file there now; `exists` false when there is none.
FileIdentity IdentityOf(const std::filesystem::path& file);

}  // namespace viewer
