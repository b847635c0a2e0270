/*
 * Keeps one machine for the whole process: built in a new temporary folder on the first call,
 * loaded from there, and made current again whenever none or another one is current.
 */
#include "fuzz/fuzz_machine.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/win/files/machine.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

class FuzzMachine {
 public:
  FuzzMachine() {
    std::string pattern = (fs::temp_directory_path() / "kf-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    dir_ = pattern;
    std::string error;
    if (!win::CreateMachine(dir_, *win::FindWindowsVersion("xp"), &error)) throw std::runtime_error(error);
    std::optional<win::Machine> machine = win::Machine::Load(dir_, &error);
    if (!machine) throw std::runtime_error(error);
    machine_ = *machine;
  }
  ~FuzzMachine() {
    // With an error code remove_all reports a failed deletion without throwing, which in a
    // destructor would end the program.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const win::Machine& Machine() const { return *machine_; }

 private:
  fs::path dir_;
  std::optional<win::Machine> machine_;
};

}  // namespace

void UseFuzzMachine() {
  // If the constructor throws, the static stays unmade and the next call tries again.
  static FuzzMachine machine;
  if (!win::HasCurrentMachine() || win::CurrentMachine().Dir() != machine.Machine().Dir()) {
    win::SetCurrentMachine(machine.Machine());
  }
}

}  // namespace fuzz
