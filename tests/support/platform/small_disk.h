// A small disk in place of a folder: a tmpfs of a few kilobytes mounted over it, holding what
// the folder held, that fills up or is made read-only. The mount lives in a mount namespace of
// the test's own process (and of the programs it starts), so it goes when the test ends.
#pragma once

#include <cstddef>
#include <filesystem>

namespace test_support {

class SmallDisk {
 public:
  // Mounting needs the right to (root); without it nothing is mounted and Mounted() is false.
  SmallDisk(const std::filesystem::path& folder, size_t bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  // No file on it can be created or written from now on.
  bool MakeReadOnly();

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};

}  // namespace test_support
