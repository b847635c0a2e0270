// A file written under a temporary name beside its place and moved there whole once complete:
// a failed export leaves nothing behind, and a file it replaces stays until the new one is done.
#pragma once

#include <filesystem>
#include <string>

class ReplacingFile {
 public:
  explicit ReplacingFile(std::filesystem::path target);
  // Removes the temporary file unless it was committed.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Empty when the temporary file could not be made (Error tells why).
  const std::filesystem::path& TempPath() const { return temp_; }
  const std::string& Error() const { return error_; }
  // Puts the temporary file in the target's place; false with Error set when that fails.
  bool Commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temp_;
  std::string error_;
  bool committed_ = false;
};
