// A fresh machine made by the winmachine program, current for the test: the program folder is
// the current directory, GDI knows the fax driver, and every dialog shown is recorded (open-file
// dialogs answered from a list) instead of printed.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct FilePrompt {
  std::string title;   // UTF-8
  std::string file;    // the initial file name
  std::string filter;  // with '|' for each zero
};

class InstallerMachine {
 public:
  explicit InstallerMachine(const std::string& windows);
  ~InstallerMachine();
  InstallerMachine(const InstallerMachine&) = delete;
  InstallerMachine& operator=(const InstallerMachine&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  // The host path of a Windows path on this machine.
  std::filesystem::path Host(const std::string& win_path) const;
  void Write(const std::string& win_path, const std::string& bytes) const;
  // Changes a key of machine.ini and makes the changed machine current.
  void SetMachineValue(const std::string& section, const std::string& key, const std::string& value);

  std::vector<std::string> dialogs;  // message dialogs and boxes: "caption: text" in UTF-8
  std::vector<FilePrompt> prompts;   // open-file dialogs in the order shown
  std::deque<std::string> answers;   // what the open-file dialogs are answered; then cancelled

 private:
  std::filesystem::path dir_;
};

}  // namespace test_support
