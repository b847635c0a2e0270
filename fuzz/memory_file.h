// A fuzz input as a file, for the readers that take one by name: a file in memory, named under
// /proc, removed with the object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

class MemoryFile {
 public:
  MemoryFile(const uint8_t* data, size_t size);
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Whether it holds the whole input (false when the system gave no file).
  bool Ready() const { return ready_; }
  const std::string& Path() const { return path_; }

 private:
  int fd_;
  bool ready_ = false;
  std::string path_;
};

}  // namespace fuzz
