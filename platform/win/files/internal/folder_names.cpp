#include "platform/win/files/internal/folder_names.h"

#include <dirent.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/win/base/ascii.h"

namespace win {

namespace fs = std::filesystem;

namespace {

// A folder's names under their lower-case keys; on the host two names may share a key.
using Names = std::unordered_multimap<std::string, std::string>;

void AddName(Names& names, const std::string& name) {
  std::string key = LowerAscii(name);
  auto [first, last] = names.equal_range(key);
  if (std::none_of(first, last, [&](const auto& entry) { return entry.second == name; })) {
    names.emplace(std::move(key), name);
  }
}

void RemoveName(Names& names, const std::string& name) {
  auto [first, last] = names.equal_range(LowerAscii(name));
  auto found = std::find_if(first, last, [&](const auto& entry) { return entry.second == name; });
  if (found != last) names.erase(found);
}

std::string NameOf(const Names& names, const std::string& name) {
  auto found = names.find(LowerAscii(name));
  return found == names.end() ? "" : found->second;
}

// Every name of the open folder.
Names ReadNames(DIR* dir) {
  Names names;
  while (const dirent* entry = readdir(dir)) AddName(names, entry->d_name);
  return names;
}

struct Scan {
  std::string found;  // the entry named `name` without regard to case, or empty
  size_t entries = 0;
};

Scan ScanFor(DIR* dir, const std::string& name) {
  Scan scan;
  while (const dirent* entry = readdir(dir)) {
    ++scan.entries;
    if (scan.found.empty() && std::strlen(entry->d_name) == name.size() &&
        EqualsNoCase(entry->d_name, name)) {
      scan.found = entry->d_name;
    }
  }
  return scan;
}

// Folders whose names change without the kernel's notes: those that other hosts change too, and
// the kernel's own views of processes and devices.
bool ChangesUnnoted(int folder) {
  struct statfs info {};
  if (fstatfs(folder, &info) != 0) return true;
  constexpr decltype(info.f_type) kUnnotedFileSystems[] = {
      NFS_SUPER_MAGIC, SMB_SUPER_MAGIC,  CIFS_SUPER_MAGIC, SMB2_SUPER_MAGIC, FUSE_SUPER_MAGIC,
      V9FS_MAGIC,      CEPH_SUPER_MAGIC, AFS_SUPER_MAGIC,  AFS_FS_MAGIC,     CODA_SUPER_MAGIC,
      NCP_SUPER_MAGIC, PROC_SUPER_MAGIC, SYSFS_MAGIC};
  return std::find(std::begin(kUnnotedFileSystems), std::end(kUnnotedFileSystems), info.f_type) !=
         std::end(kUnnotedFileSystems);
}

struct FolderId {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const FolderId&) const = default;
};

FolderId IdOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// The names of large folders, kept current by the kernel's change notes (inotify). Every entry
// made, removed or renamed in a watched folder, by any process of this host, is queued before the
// call that did it returns; the queue is drained before each answer, so no listing is stale
// whatever the granularity of the file times. A listing belongs to the folder itself (device and
// inode), not to its path: a renamed folder keeps it, and a path whose folder was removed and made
// again, or swapped for another, finds a folder without one. An inode is used again only after
// its folder's watch has gone, and that note drops the listing first.
// A folder is watched only once it holds kLargeFolder entries: reading a smaller one costs less
// than a watch, which makes the process's end wait for the kernel (a few ms, more under load).
// Limits: folders on network file systems (and /proc, /sys), and every folder while the kernel
// has no watch to spare, are read for each answer; at most kMaxListings folders are kept, all
// dropped when one more is needed or when the queue overflows.
class FolderListings {
 public:
  static FolderListings& Instance() {
    static auto* listings = new FolderListings;  // never destroyed: a lookup may come during exit
    return *listings;
  }

  std::string Find(const fs::path& folder, const std::string& name) {
    std::lock_guard lock(mutex_);
    if (forked_) {
      forked_ = false;
      Close();
    }
    Drain();
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) return "";
    if (auto watched = watch_of_.find(IdOf(info)); watched != watch_of_.end()) {
      return NameOf(listings_.at(watched->second).names, name);
    }
    DIR* dir = opendir(folder.c_str());
    if (!dir) return "";
    std::string found = Read(dir, name);
    closedir(dir);
    return found;
  }

 private:
  static constexpr size_t kLargeFolder = 128;
  static constexpr size_t kMaxListings = 32;
  static constexpr uint32_t kChanges =
      IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;

  struct Listing {
    int watch = -1;
    FolderId id;
    Names names;
  };

  FolderListings() {
    // A forked child shares the parent's queue: reading it would take notes the parent needs, so
    // the child starts afresh. No fork happens while a lookup holds the lock.
    pthread_atfork([] { Instance().mutex_.lock(); }, [] { Instance().mutex_.unlock(); },
                   [] {
                     Instance().forked_ = true;
                     Instance().mutex_.unlock();
                   });
    // Watches removed before the end make it wait less than those the end finds.
    std::atexit([] {
      FolderListings& self = Instance();
      if (!self.mutex_.try_lock()) return;
      self.Unwatch();
      self.mutex_.unlock();
    });
  }

  // The entry of the open folder named `name` without regard to case; a large folder is read
  // again once it is watched, and kept.
  std::string Read(DIR* dir, const std::string& name) {
    Scan scan = ScanFor(dir, name);
    if (scan.entries < kLargeFolder) return scan.found;
    std::optional<Listing> listing = Watch(dirfd(dir));
    if (!listing) return scan.found;
    rewinddir(dir);
    listing->names = ReadNames(dir);
    std::string found = NameOf(listing->names, name);
    watch_of_[listing->id] = listing->watch;
    listings_[listing->watch] = std::move(*listing);
    return found;
  }

  // A watch on the open folder, set through its descriptor so that it is on the very folder read
  // even if its path changed; the notes of changes after it come at the next drains.
  std::optional<Listing> Watch(int folder) {
    struct stat info {};
    if (fstat(folder, &info) != 0 || ChangesUnnoted(folder)) return std::nullopt;
    if (listings_.size() >= kMaxListings) Unwatch();
    if (notes_ < 0) notes_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notes_ < 0) return std::nullopt;
    const std::string self = "/proc/self/fd/" + std::to_string(folder);
    int watch = inotify_add_watch(notes_, self.c_str(), kChanges);
    if (watch < 0) return std::nullopt;
    return Listing{watch, IdOf(info), {}};
  }

  void Drain() {
    alignas(inotify_event) char buffer[4096];
    while (notes_ >= 0) {
      ssize_t got = read(notes_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) return;
      if (got <= 0) return Unwatch();  // a queue that cannot be read tells nothing
      for (ssize_t at = 0; at < got;) {
        const auto& note = *reinterpret_cast<const inotify_event*>(buffer + at);
        Apply(note);
        at += static_cast<ssize_t>(sizeof(inotify_event) + note.len);
      }
    }
  }

  // Notes of watches already removed find no listing: watch numbers are not given out again soon.
  void Apply(const inotify_event& note) {
    if (note.mask & IN_Q_OVERFLOW) return Unwatch();
    auto listing = listings_.find(note.wd);
    if (listing == listings_.end()) return;
    if (note.mask & (IN_DELETE_SELF | IN_IGNORED)) {
      inotify_rm_watch(notes_, note.wd);
      watch_of_.erase(listing->second.id);
      listings_.erase(listing);
    } else if (note.mask & (IN_CREATE | IN_MOVED_TO)) {
      AddName(listing->second.names, note.name);
    } else if (note.mask & (IN_DELETE | IN_MOVED_FROM)) {
      RemoveName(listing->second.names, note.name);
    }
  }

  void Unwatch() {
    for (const auto& [watch, listing] : listings_) inotify_rm_watch(notes_, watch);
    listings_.clear();
    watch_of_.clear();
  }

  // In a forked child: the queue and its watches are the parent's, only the descriptor is ours.
  void Close() {
    if (notes_ >= 0) close(notes_);
    notes_ = -1;
    listings_.clear();
    watch_of_.clear();
  }

  std::mutex mutex_;
  int notes_ = -1;  // the inotify queue
  bool forked_ = false;
  std::unordered_map<int, Listing> listings_;
  std::map<FolderId, int> watch_of_;
};

}  // namespace

std::string FindNameNoCase(const fs::path& folder, const std::string& name) {
  return FolderListings::Instance().Find(folder, name);
}

}  // namespace win
