// Whole host files read and replaced so that another process never sees half a file, a lock
// that writers of one folder take in turn, and the shared lock that marks a file as in use.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/win/base/win_types.h"

namespace win {

// The whole file, or nothing when it cannot be read (missing, a folder, no access).
std::optional<std::string> ReadHostFile(const std::filesystem::path& host);

// Makes the open file hold exactly the bytes, written from its start whatever its position.
// False when a write fails (errno tells why, or is left as it was when a write took nothing).
bool WriteWholeFile(int fd, const std::string& bytes);

// A fresh file in the target's folder that takes the target's place whole once it is complete,
// so that another process never sees half a file and a failed write leaves the target as it
// was. It has the target's permissions, or those of any new file. It stays locked until it is
// committed: one without the lock is one whose writer died (RemoveUnfinishedReplacements).
// Removed unless committed.
class HostFileReplacement {
 public:
  explicit HostFileReplacement(const std::filesystem::path& target);
  ~HostFileReplacement();
  HostFileReplacement(const HostFileReplacement&) = delete;
  HostFileReplacement& operator=(const HostFileReplacement&) = delete;

  // 0 while all went well, else the errno of the step that failed (making it, or Commit).
  int Error() const { return error_; }
  // The fresh file, open for writing; empty and -1 when it could not be made.
  const std::filesystem::path& Path() const { return path_; }
  int Fd() const { return fd_; }
  // Closes the fresh file and renames it over the target; false with Error() set when that fails.
  bool Commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path path_;
  int fd_ = -1;
  int error_ = 0;
  bool committed_ = false;
};

// Replaces the target's content with the bytes through a HostFileReplacement. 0, or the
// platform's error number.
DWORD ReplaceHostFile(const std::filesystem::path& target, const std::string& bytes);

// Replaces the target's content with the source file's through a HostFileReplacement, copied
// by the kernel where it can (no trip through the process's memory). 0, or the platform's error
// number (ERROR_ACCESS_DENIED when the source cannot be read).
DWORD ReplaceHostFileWithCopy(const std::filesystem::path& target, const std::filesystem::path& source);

// Removes the fresh files that replacements of the target began and never renamed (their
// process ended first); one still being written is left alone.
void RemoveUnfinishedReplacements(const std::filesystem::path& target);

// Holds an exclusive lock on a folder while alive; writers of any file in it take turns.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// A shared lock on a file for as long as it is held: a loaded module keeps one on its file,
// so that no process of the machine replaces the file under it.
class FileUseLock {
 public:
  // Nothing is held when the file cannot be opened (Held() is false).
  explicit FileUseLock(const std::filesystem::path& file);
  ~FileUseLock();
  FileUseLock(FileUseLock&& other) noexcept;
  FileUseLock& operator=(FileUseLock&&) = delete;
  FileUseLock(const FileUseLock&) = delete;
  FileUseLock& operator=(const FileUseLock&) = delete;
  bool Held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_;
};

// True while any process holds a FileUseLock on the file.
bool HostFileInUse(const std::filesystem::path& file);

}  // namespace win
