/*
 * Swaps a folder for a size-limited tmpfs: the original is moved aside to a ".held" name, its
 * content is copied onto the mount, and the held copy is then deleted. mounted_ records whether
 * this worked, and MakeReadOnly and the destructor act only if it did.
 */
#include "tests/support/platform/small_disk.h"

#include <sched.h>
#include <sys/mount.h>

#include <string>

namespace test_support {

namespace fs = std::filesystem;

namespace {

// A namespace of this process's own, so that its mounts are seen by it and its children only.
bool PrivateMounts() {
  // The static runs this once per process. Marking the whole tree private stops later mounts from
  // spreading back to the namespace it came from.
  static const bool made =
      unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return made;
}

}  // namespace

SmallDisk::SmallDisk(const fs::path& folder, size_t bytes) : folder_(folder) {
  if (!PrivateMounts()) return;
  fs::path held = folder.string() + ".held";
  std::error_code ec;
  fs::rename(folder, held, ec);
  fs::create_directory(folder, ec);
  std::string options = "size=" + std::to_string(bytes);
  mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  if (mounted_) fs::copy(held, folder, fs::copy_options::recursive, ec);
  if (!mounted_ || ec) {
    // Also reached when the content does not fit. The mount must go first, so that the folder can
    // be removed and the original renamed back.
    if (mounted_) umount(folder.c_str());
    mounted_ = false;
    fs::remove_all(folder, ec);
    fs::rename(held, folder, ec);
    return;
  }
  fs::remove_all(held, ec);
}

SmallDisk::~SmallDisk() {
  // Detaching works even while files on the disk are open. The folder is left empty, as its
  // content was only on the tmpfs.
  if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
}

bool SmallDisk::MakeReadOnly() {
  return mounted_ && mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace test_support
