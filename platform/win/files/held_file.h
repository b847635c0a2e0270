// What was made of a host file's content, kept while the file stays what it was, so that a
// process asking the same file many times (the spooler's state, a driver's module file) reads
// it once. The file is held open: while it is held its identity (device and inode) cannot pass
// to another file, so a file replaced by renaming another over it (as profile files and
// installed files are) is always seen as another file, and one written in place shows another
// size or time stamp.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

namespace win {

// A host file held open with what it was when it was opened.
class HeldFile {
 public:
  HeldFile() = default;
  // Holds nothing when the file cannot be opened.
  explicit HeldFile(const std::filesystem::path& host);
  ~HeldFile();
  HeldFile(HeldFile&& other) noexcept;
  HeldFile& operator=(HeldFile&& other) noexcept;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  // Whether the path names this very file, unchanged since it was opened.
  bool StillAt(const std::filesystem::path& host) const;

 private:
  int fd_ = -1;
  struct stat opened_ {};
};

// The value made of the last file asked, while that file stays what it was. Safe to share
// between threads.
template <typename Value>
class HeldFileValue {
 public:
  // The kept value when the path names the file it was made of, else make(), kept with the
  // file. The file is opened before make() reads it, so that a change while it reads shows as
  // a change at the next question.
  template <typename Make>
  Value Get(const std::filesystem::path& host, Make make) {
    std::lock_guard lock(mutex_);
    if (value_ && file_.StillAt(host)) return *value_;
    HeldFile file(host);
    value_ = make();
    file_ = std::move(file);
    return *value_;
  }

 private:
  std::mutex mutex_;
  HeldFile file_;
  std::optional<Value> value_;
};

}  // namespace win
