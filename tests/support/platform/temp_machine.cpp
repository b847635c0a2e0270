/*
 * Creates a machine in a new temporary folder, loads it back and makes it the process's current
 * one; the destructor deletes the folder. The current machine is shared by the whole process and
 * Host passes no machine along, so a test with two of them calls MakeCurrent before using Host or
 * Write on the other.
 */
#include "tests/support/platform/temp_machine.h"

#include <sys/wait.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"

namespace test_support {

namespace fs = std::filesystem;

fs::path MakeTempDir(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the chosen name over the X's in place, so the pattern is the real path
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

TempMachine::TempMachine(const std::string& windows) : dir_(MakeTempDir("kf-machine")) {
  const win::WindowsVersion version = *win::FindWindowsVersion(windows);
  std::string error;
  if (!win::CreateMachine(dir_, version, &error)) throw std::runtime_error(error);
  nt_ = version.nt;
  MakeCurrent();
}

void TempMachine::MakeCurrent() const {
  std::string error;
  std::optional<win::Machine> machine = win::Machine::Load(dir_, &error);
  if (!machine) throw std::runtime_error(error);
  win::SetCurrentMachine(*machine);
  win::SetCurrentWinDirectory("C:\\");
}

TempMachine::~TempMachine() {
  std::error_code ec;
  // The error_code form reports a failed removal without throwing, which a destructor must not do.
  fs::remove_all(dir_, ec);
}

fs::path TempMachine::Host(const std::string& win_path) const { return win::ResolveWinPath(win_path).host; }

void TempMachine::Write(const std::string& win_path, const std::string& bytes) const {
  std::ofstream(Host(win_path), std::ios::binary) << bytes;
}

std::string ReadFileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

int RunCommand(const std::string& command) {
  int status = std::system(command.c_str());
  // std::system returns a wait status, not the exit code: on Linux a command ending with 3 gives
  // 768, which WEXITSTATUS turns back into 3. A shell ended by a signal gives -1 too.
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace test_support
