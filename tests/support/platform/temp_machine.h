// A fresh machine in a temporary folder, made current for the test and removed after it.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class TempMachine {
 public:
  explicit TempMachine(const std::string& windows = "98");
  ~TempMachine();
  TempMachine(const TempMachine&) = delete;
  TempMachine& operator=(const TempMachine&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  bool Nt() const { return nt_; }
  // Makes this machine the current one again (a test may work on two).
  void MakeCurrent() const;
  // The host path of a Windows path on this machine (the path need not exist).
  std::filesystem::path Host(const std::string& win_path) const;
  // Writes a file at a Windows path of this machine.
  void Write(const std::string& win_path, const std::string& bytes) const;

 private:
  std::filesystem::path dir_;
  bool nt_ = false;
};

// A fresh empty temporary folder, removed by the caller.
std::filesystem::path MakeTempDir(const std::string& prefix);

// The whole content of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);

// Runs a shell command, returning its exit status (-1 when it could not run).
int RunCommand(const std::string& command);

}  // namespace test_support
