#include "platform/win/files/machine.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <charconv>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/win/base/ascii.h"
#include "platform/win/files/host_files.h"
#include "platform/win/files/ini_text.h"
#include "platform/win/files/program_files.h"

namespace win {

namespace fs = std::filesystem;

namespace {

std::optional<Machine>& CurrentSlot() {
  static std::optional<Machine> machine;
  return machine;
}

}  // namespace

const std::vector<WindowsVersion>& KnownWindowsVersions() {
  // The "98" row must stay: CreateDefaultMachine dereferences the result of looking it up.
  static const std::vector<WindowsVersion> versions = {
      {"98", false, 4, 10, 2222, " A "},
      {"me", false, 4, 90, 3000, " "},
      {"nt351", true, 3, 51, 1057, "Service Pack 5"},
      {"nt4", true, 4, 0, 1381, "Service Pack 6"},
      {"xp", true, 5, 1, 2600, "Service Pack 3"},
  };
  return versions;
}

std::optional<WindowsVersion> FindWindowsVersion(const std::string& name) {
  for (const WindowsVersion& version : KnownWindowsVersions()) {
    if (EqualsNoCase(version.name, name)) return version;
  }
  return std::nullopt;
}

std::optional<Machine> Machine::Load(const fs::path& dir, std::string* error) {
  fs::path ini_file = dir / "machine.ini";
  if (!fs::is_regular_file(ini_file)) {
    *error = dir.string() + " is not a machine (no machine.ini)";
    return std::nullopt;
  }
  IniText ini(ReadHostFile(ini_file).value_or(""));
  std::optional<WindowsVersion> version = FindWindowsVersion(ini.Get("machine", "windows").value_or(""));
  if (!version) {
    *error = ini_file.string() + " names no known Windows version";
    return std::nullopt;
  }
  Machine machine;
  machine.dir_ = fs::absolute(dir).lexically_normal();
  machine.version_ = *version;
  // The numbers stand in the file so that a machine can be made to report any version.
  const std::pair<const char*, unsigned*> numbers[] = {{"major", &machine.version_.major},
                                                       {"minor", &machine.version_.minor},
                                                       {"build", &machine.version_.build},
                                                       {"codepage", &machine.code_page_}};
  for (const auto& [key, number] : numbers) {
    std::string text = ini.Get("machine", key).value_or(std::to_string(*number));
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), *number);
    if (failure != std::errc() || end != text.data() + text.size()) {
      *error = ini_file.string() + ": " + key + " is not a number";
      return std::nullopt;
    }
  }
  machine.version_.nt = ini.Get("machine", "family").value_or(version->nt ? "NT" : "9x") == "NT";
  machine.windows_dir_ = ini.Get("folders", "windows").value_or("C:\\WINDOWS");
  machine.system_dir_ =
      ini.Get("folders", "system")
          .value_or(machine.windows_dir_ + (machine.version_.nt ? "\\SYSTEM32" : "\\SYSTEM"));
  machine.program_dir_ = ini.Get("folders", "program").value_or("C:\\KELVOFAX\\");
  for (const std::string& letter : ini.Keys("drives")) {
    if (letter.size() != 1 || !std::isalpha(static_cast<unsigned char>(letter[0]))) continue;
    fs::path root = ini.Get("drives", letter).value_or("");
    if (root.is_relative()) root = machine.dir_ / root;
    machine.drives_.emplace_back(static_cast<char>(std::toupper(letter[0])), root);
  }
  if (std::string wrong = machine.MissingWindowsDrive(ini_file); !wrong.empty()) {
    *error = wrong;
    return std::nullopt;
  }
  return machine;
}

// Every program works in the Windows folder: without its drive the machine is broken, which is
// not the same as a machine without the fax printer.
std::string Machine::MissingWindowsDrive(const fs::path& ini_file) const {
  if (drives_.empty()) return ini_file.string() + " maps no drives (it has no [drives] section)";
  const char letter = windows_dir_.size() >= 2 && windows_dir_[1] == ':' ? windows_dir_[0] : 'C';
  const std::string drive =
      std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))) + ":";
  const std::optional<fs::path> root = DriveRoot(letter);
  if (!root) return ini_file.string() + " maps no drive " + drive + ", which holds the Windows folder";
  std::error_code ec;
  if (!fs::is_directory(*root, ec))
    return "the machine's drive " + drive + " is missing (no folder " + root->string() + ")";
  return "";
}

std::optional<fs::path> Machine::DriveRoot(char letter) const {
  // Load stores the letters in upper case, so the argument is raised to match.
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const auto& [drive, root] : drives_) {
    if (drive == letter) return root;
  }
  return std::nullopt;
}

bool CreateMachine(const fs::path& dir, const WindowsVersion& version, std::string* error) {
  std::error_code ec;
  if (fs::exists(dir / "machine.ini")) {
    *error = dir.string() + " holds a machine already";
    return false;
  }
  const std::string system = version.nt ? "SYSTEM32" : "SYSTEM";
  std::vector<fs::path> folders = {dir / "C" / "WINDOWS" / system, dir / "C" / "KELVOFAX", dir / "D",
                                   dir / "pipe"};
  if (version.nt) {
    // The spooler's printer-driver folders of its two environments.
    fs::path drivers = dir / "C" / "WINDOWS" / system / "spool" / "drivers";
    folders.push_back(drivers / "w32x86");
    folders.push_back(drivers / "win40");
  }
  for (const fs::path& folder : folders) {
    // Folders that exist already are no error, so a run that failed halfway can be repeated.
    fs::create_directories(folder, ec);
    if (ec) {
      *error = "cannot create " + folder.string() + ": " + ec.message();
      return false;
    }
  }
  // Written after the folders because the presence of machine.ini is what marks a machine: a
  // failure before this point leaves a folder that the check at the top still accepts.
  std::ofstream ini(dir / "machine.ini", std::ios::binary);
  ini << "[machine]\r\n"
      << "windows=" << version.name << "\r\n"
      << "family=" << (version.nt ? "NT" : "9x") << "\r\n"
      << "major=" << version.major << "\r\n"
      << "minor=" << version.minor << "\r\n"
      << "build=" << version.build << "\r\n"
      << "csd=" << version.csd << "\r\n"
      << "codepage=936\r\n"
      << "\r\n[drives]\r\nC=C\r\nD=D\r\nZ=/\r\n"
      << "\r\n[folders]\r\nwindows=C:\\WINDOWS\r\nsystem=C:\\WINDOWS\\" << system << "\r\n"
      << "program=C:\\KELVOFAX\\\r\n";
  // Closing flushes the buffered text, so the test after it also catches a write that fails only
  // then.
  ini.close();
  if (!ini) {
    *error = "cannot write " + (dir / "machine.ini").string();
    return false;
  }
  return true;
}

const Machine& CurrentMachine() {
  if (!CurrentSlot()) {
    std::string error;
    // The function returns a reference and has no way to say "none", so a failed load is thrown
    // with its reason.
    if (!OpenMachine("", &error)) throw std::runtime_error(error);
  }
  return *CurrentSlot();
}

void SetCurrentMachine(const Machine& machine) { CurrentSlot() = machine; }

bool HasCurrentMachine() { return CurrentSlot().has_value(); }

fs::path MachineDirFor(const std::string& machine_flag) {
  if (!machine_flag.empty()) return machine_flag;
  // An empty variable counts as unset, here and for the two below.
  if (const char* env = std::getenv(kMachineVariable); env && *env) return env;
  fs::path data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    data = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    data = fs::path(home) / ".local" / "share";
  } else {
    // Reached only when neither XDG_DATA_HOME nor HOME has a value.
    data = fs::temp_directory_path();
  }
  return data / "kelvofax" / "machine";
}

namespace {

// Makes the per-user machine as `winmachine init` makes one, with the program folder and the
// Windows files, when that program lies beside this one; else the bare machine.
bool CreateDefaultMachine(const fs::path& dir, std::string* error) {
  fs::path programs = RunningProgramDir();
  fs::path maker = programs / "winmachine";
  // With an empty program folder the path would be a bare "winmachine" in the current folder, so
  // that case is ruled out as well as a missing or non-executable file.
  if (programs.empty() || access(maker.c_str(), X_OK) != 0)
    return CreateMachine(dir, *FindWindowsVersion("98"), error);
  std::error_code ec;
  fs::create_directories(dir.parent_path(), ec);
  // These strings own the characters that argv points to and must live until the spawn call has
  // returned.
  std::string program = maker.string(), target = dir.string();
  char* argv[] = {program.data(),          const_cast<char*>("init"),
                  target.data(),           const_cast<char*>("--windows"),
                  const_cast<char*>("98"), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Drops the child's standard output, keeping it out of this program's own; standard error stays
  // shared.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int status = 0;
  // The order matters: the wait happens only for a child that was started, and its status is read
  // only after the wait. A child ended by a signal counts as a failure, like a nonzero exit.
  bool made = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ) == 0 &&
              waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!made) *error = "cannot make the machine " + target;
  return made;
}

}  // namespace

bool OpenMachine(const std::string& machine_flag, std::string* error) {
  fs::path dir = MachineDirFor(machine_flag);
  const char* env = std::getenv(kMachineVariable);
  // Has to agree with MachineDirFor on what counts as unset. Only the per-user default is made on
  // demand; a folder named by flag or variable without a machine.ini gets Load's error instead.
  bool is_default = machine_flag.empty() && (!env || !*env);
  if (is_default && !fs::exists(dir / "machine.ini") && !CreateDefaultMachine(dir, error)) return false;
  std::optional<Machine> machine = Machine::Load(dir, error);
  if (!machine) return false;
  // Stored only after a good load, so a failed call leaves an earlier machine current.
  SetCurrentMachine(*machine);
  return true;
}

}  // namespace win
