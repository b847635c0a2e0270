// One Windows machine: a host folder with machine.ini and one folder per drive.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace win {

// The Windows versions a machine can be made as.
struct WindowsVersion {
  std::string name;  // "98", "me", "nt351", "nt4", "xp"
  bool nt;           // NT family
  unsigned major;
  unsigned minor;
  unsigned build;
  std::string csd;  // service-pack text
};

// The versions `winmachine init` knows, in a fixed order.
const std::vector<WindowsVersion>& KnownWindowsVersions();
std::optional<WindowsVersion> FindWindowsVersion(const std::string& name);

class Machine {
 public:
  // Reads DIR/machine.ini; nothing (and a one-line reason) when DIR is not a machine, or one
  // without the drive of its Windows folder.
  static std::optional<Machine> Load(const std::filesystem::path& dir, std::string* error);

  const std::filesystem::path& Dir() const { return dir_; }
  const WindowsVersion& Version() const { return version_; }
  unsigned AnsiCodePage() const { return code_page_; }
  // The platform identifier of the version information: 1 for 9x, 2 for NT.
  unsigned PlatformId() const { return version_.nt ? 2 : 1; }

  const std::string& WindowsDir() const { return windows_dir_; }  // C:\WINDOWS
  const std::string& SystemDir() const { return system_dir_; }    // ...\SYSTEM or \SYSTEM32
  const std::string& ProgramDir() const { return program_dir_; }  // C:\KELVOFAX\, with backslash

  // The host folder that a drive letter maps to, or nothing for a drive the machine lacks.
  std::optional<std::filesystem::path> DriveRoot(char letter) const;

 private:
  // What is wrong when the drive of the Windows folder is not there; empty when it is.
  std::string MissingWindowsDrive(const std::filesystem::path& ini_file) const;

  std::filesystem::path dir_;
  WindowsVersion version_;
  unsigned code_page_ = 936;
  std::string windows_dir_, system_dir_, program_dir_;
  std::vector<std::pair<char, std::filesystem::path>> drives_;
};

// Makes a fresh machine in DIR (folders and machine.ini); false and a reason on failure.
bool CreateMachine(const std::filesystem::path& dir, const WindowsVersion& version, std::string* error);

// The machine this process works on; set once by the program (or a test) at start.
const Machine& CurrentMachine();
void SetCurrentMachine(const Machine& machine);
bool HasCurrentMachine();

// The environment variable naming the machine folder; a started program inherits it.
inline constexpr char kMachineVariable[] = "KELVOFAX_MACHINE";

// The folder of the machine a program uses: --machine DIR, else $KELVOFAX_MACHINE, else the
// per-user default under $XDG_DATA_HOME (or ~/.local/share).
std::filesystem::path MachineDirFor(const std::string& machine_flag);

// Loads the machine of MachineDirFor(flag) and makes it current; the per-user default is created
// as a Windows 98 machine on first use. False and a reason when it is not a machine.
bool OpenMachine(const std::string& machine_flag, std::string* error);

}  // namespace win
