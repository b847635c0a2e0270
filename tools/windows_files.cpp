#include "tools/windows_files.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/win/base/ascii.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/profile.h"
#include "platform/win/files/win_path.h"
#include "platform/win/modules/ne_module_writer.h"

extern char** environ;

namespace tools {

namespace fs = std::filesystem;

namespace {

// Describes one file whose contents Bytes makes. The version, the description and the strings
// reach the file only when it is a module.
struct StandIn {
  std::string fileName;
  std::string moduleName;  // empty: not a module (a help file)
  win::VersionNumber version;
  std::string description;
  std::vector<NeString> strings;
};

// One installation disk of the 9x family's layout: its number and cabinet.
struct SetupDisk {
  // Written by LayoutText both as the key of the disk and as the reference from each of its files,
  // so it must be unique within a layout.
  unsigned number;
  std::string cabinet;
  std::vector<StandIn> files;
};

// A cabinet ends up at D:\cdFolder\cabinet, for example D:\WIN98\WIN98_13.CAB.
struct NineXLayout {
  std::string cdFolder;  // on drive D:
  std::string diskTitle;
  std::vector<SetupDisk> disks;
};

// The module name is the file name up to its dot in capitals: "iconlib.dll" gives ICONLIB. The
// help file gets no module name, which makes Bytes write it as text.
StandIn UniversalDriverFile(const std::string& name, win::VersionNumber version) {
  if (name == "unidrv.hlp") return {name, "", version, "", {}};
  std::string module = win::UpperAscii(name.substr(0, name.find('.')));
  std::string description = name == "unidrv.dll" ? "Universal Printer Driver" : "Printer Icon Library";
  return {name, module, version, description, {}};
}

// 98 keeps the files on three disks, as the layout of its predecessor did; Me on one.
NineXLayout LayoutOf(const win::WindowsVersion& version) {
  // Only "me" is told apart; every other version gets the 98 layout. The caller asks for a layout
  // only when the machine is not NT.
  if (version.name == "me") {
    win::VersionNumber number{4, 90, 0, 3000};
    return {"WIN9X",
            "Windows Millennium Edition CD-ROM",
            {{4,
              "BASE4.CAB",
              {UniversalDriverFile("unidrv.dll", number), UniversalDriverFile("unidrv.hlp", number),
               UniversalDriverFile("iconlib.dll", number)}}}};
  }
  win::VersionNumber number{4, 10, 0, 1998};
  return {"WIN98",
          "Windows 98 CD-ROM",
          {{12, "WIN98_12.CAB", {UniversalDriverFile("iconlib.dll", number)}},
           {13, "WIN98_13.CAB", {UniversalDriverFile("unidrv.dll", number)}},
           {17, "WIN98_17.CAB", {UniversalDriverFile("unidrv.hlp", number)}}}};
}

// The raster driver and the NT printing side, shipped beside the program. The port monitors
// provide the fax printer's port.
std::vector<StandIn> ProgramFolderFiles() {
  win::VersionNumber rasdd{4, 0, 1381, 1};
  win::VersionNumber side{4, 1, 0, 0};
  std::vector<NeString> port = {{1, "PRINTFAX:"}};
  return {{"Rasdd.dll", "RASDD", rasdd, "Raster Printer Driver", {}},
          {"Rasddui.dll", "RASDDUI", rasdd, "Raster Printer Driver User Interface", {}},
          {"Rasddui.hlp", "", rasdd, "", {}},
          {"OVXPDENT.DLL", "OVXPDENT", side, "OVX Fax Printer Data", {}},
          {"DORIZARU.DLL", "DORIZARU", side, "OVX Fax Conversion", {}},
          {"OVXMON40.DLL", "OVXMON40", side, "OVX Fax Port Monitor", port},
          {"OVXMON35.DLL", "OVXMON35", side, "OVX Fax Port Monitor for Windows NT 3.5", port}};
}

// Must give the same bytes each time for the same record: LayoutText calls it for the size it
// lists, and WriteCabinet calls it again for the contents it packs.
std::string Bytes(const StandIn& file) {
  if (file.moduleName.empty()) return "Help file of " + file.fileName + " (stand-in)\r\n";
  NeModuleContents contents;
  contents.moduleName = file.moduleName;
  contents.description = file.description;
  contents.strings = file.strings;
  contents.version =
      win::MakeVersionRecord(file.version, file.version,
                             {{"FileDescription", file.description}, {"OriginalFilename", file.fileName}});
  std::vector<uint8_t> bytes = WriteNeModule(contents);
  return std::string(bytes.begin(), bytes.end());
}

bool WriteHost(const fs::path& host, const std::string& bytes, std::string* error) {
  std::ofstream out(host, std::ios::binary);
  out << bytes;
  // Closing flushes the buffer, so the test after it also sees an error, such as a full disk, that
  // appears only then.
  out.close();
  if (!out) *error = "cannot write " + host.string();
  return static_cast<bool>(out);
}

// Makes every missing folder of a full Windows path, one level after the other.
void MakeWinFolders(const std::string& folder) {
  std::error_code ec;
  // The search starts at index 3, behind the "C:\" of the path, and each further backslash ends
  // one folder: "C:\WINDOWS\INF\" makes C:\WINDOWS and then C:\WINDOWS\INF. A last name without a
  // backslash behind it is not made.
  for (size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1)) {
    // Each level is resolved only after the one above it has been made. Errors of the creation are
    // dropped here; WriteWinFile notices them when it resolves or writes the file itself.
    win::ResolvedPath part = win::ResolveWinPath(folder.substr(0, at));
    if (part.error == 0 && !part.exists) fs::create_directory(part.host, ec);
  }
}

// Writes a file of the machine, making its folders; `keep` leaves an existing one alone.
bool WriteWinFile(const std::string& win_path, const std::string& bytes, std::string* error,
                  bool keep = false) {
  MakeWinFolders(win::WinFolderOf(win_path));
  win::ResolvedPath path = win::ResolveWinPath(win_path);
  if (path.error != 0) {
    *error = "cannot make the folder of " + win_path;
    return false;
  }
  // An existing file counts as success, whatever it contains.
  if (keep && path.exists) return true;
  return WriteHost(path.host, bytes, error);
}

// Puts a host program into the machine as a hard link, or as a copy where no link can be made,
// such as across file systems.
bool InstallProgram(const fs::path& host_program, const std::string& win_path, std::string* error) {
  if (!fs::is_regular_file(host_program)) {
    *error = host_program.string() + " is missing";
    return false;
  }
  // The empty file makes the missing folders and gives the Windows path a host file to resolve to.
  // It is removed again below, because a hard link cannot be made over an existing name.
  if (!WriteWinFile(win_path, "", error)) return false;
  fs::path target = win::ResolveWinPath(win_path).host;
  std::error_code ec;
  fs::remove(target, ec);
  fs::create_hard_link(host_program, target, ec);
  // The copy sets `ec` anew, so a failed link followed by a good copy counts as success.
  if (ec) fs::copy_file(host_program, target, fs::copy_options::overwrite_existing, ec);
  if (ec) *error = "cannot copy " + host_program.string() + ": " + ec.message();
  return !ec;
}

// Packs the named files of `folder` into a new cabinet and waits for gcab to end. The -n option
// stores the files without their folder, so the scratch path does not get into the cabinet.
bool RunGcab(const fs::path& cabinet, const fs::path& folder, const std::vector<std::string>& names,
             std::string* error) {
  std::vector<std::string> arguments = {"gcab", "-c", "-n", cabinet.string()};
  for (const std::string& name : names) arguments.push_back((folder / name).string());
  std::vector<char*> argv;
  // These pointers lead into the strings of `arguments`, which must not change or go away before
  // the program has been started.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child;
  // The call returns the error number itself, or 0 when the child was started.
  if (posix_spawnp(&child, "gcab", nullptr, nullptr, argv.data(), environ) != 0) {
    *error = "gcab cannot be run (apt-get install gcab)";
    return false;
  }
  int status = 0;
  // A signal can interrupt the wait; it is then repeated, so that the child is still collected and
  // its status known.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The exit code means something only after a normal exit, so that is tested first; a gcab killed
  // by a signal counts as failed.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) *error = "gcab failed to write " + cabinet.string();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WriteCabinet(const std::string& win_path, const std::vector<StandIn>& files, std::string* error) {
  // Makes the folders and the host file before any packing, so that an unusable path fails early;
  // gcab then writes to the same host path.
  if (!WriteWinFile(win_path, "", error)) return false;
  std::string pattern = (fs::temp_directory_path() / "kf-cabinet-XXXXXX").string();
  // mkdtemp replaces the six X in place, so `pattern` holds the real folder name from here on.
  if (!mkdtemp(pattern.data())) {
    *error = "cannot make a scratch folder for " + win_path;
    return false;
  }
  fs::path scratch = pattern;
  std::vector<std::string> names;
  bool written = true;
  for (const StandIn& file : files) {
    names.push_back(file.fileName);
    // After a failure neither the remaining files nor the cabinet are written, but control still
    // reaches the removal of the scratch folder.
    written = written && WriteHost(scratch / file.fileName, Bytes(file), error);
  }
  written = written && RunGcab(win::ResolveWinPath(win_path).host, scratch, names, error);
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return written;
}

// On Windows 98 the disk section gets lines such as 12="Windows 98 CD-ROM",WIN98_12.CAB,0 and the
// file section iconlib.dll=12,, followed by the size of the file before packing.
std::string LayoutText(const NineXLayout& layout) {
  std::string names, files;
  for (const SetupDisk& disk : layout.disks) {
    names += std::to_string(disk.number) + "=\"" + layout.diskTitle + "\"," + disk.cabinet + ",0\r\n";
    for (const StandIn& file : disk.files) {
      files += file.fileName + "=" + std::to_string(disk.number) + ",," + std::to_string(Bytes(file).size()) +
               "\r\n";
    }
  }
  return "[Version]\r\nSignature=\"$CHICAGO$\"\r\nLayoutFile=layout.inf\r\n\r\n"
         "[SourceDisksNames]\r\n" +
         names + "\r\n[SourceDisksFiles]\r\n" + files;
}

bool WriteNineXFiles(const fs::path& host_programs, std::string* error) {
  const win::Machine& machine = win::CurrentMachine();
  NineXLayout layout = LayoutOf(machine.Version());
  if (!WriteWinFile(machine.SystemDir() + "\\SETUP.INF",
                    "[setup]\r\n; this Windows describes its setup files in INF\\LAYOUT.INF\r\n", error) ||
      !WriteWinFile(machine.WindowsDir() + "\\INF\\LAYOUT.INF", LayoutText(layout), error) ||
      !InstallProgram(host_programs / "extract_exe", machine.WindowsDir() + "\\COMMAND\\EXTRACT.EXE",
                      error)) {
    return false;
  }
  for (const SetupDisk& disk : layout.disks) {
    if (!WriteCabinet("D:\\" + layout.cdFolder + "\\" + disk.cabinet, disk.files, error)) return false;
  }
  return true;
}

bool WritePorts(std::string* error) {
  const char* ports[][2] = {
      {"LPT1:", ""}, {"LPT2:", ""}, {"LPT3:", ""}, {"COM1:", "9600,n,8,1,x"}, {"COM2:", "9600,n,8,1,x"},
      {"FILE:", ""}};
  for (const auto& [port, value] : ports) {
    if (!WriteProfileStringA("Ports", port, value)) {
      *error = "cannot write the ports into WIN.INI";
      return false;
    }
  }
  return true;
}

}  // namespace

bool WriteWindowsFiles(const fs::path& host_programs, std::string* error) {
  const win::Machine& machine = win::CurrentMachine();
  // The interpreter goes into the system folder on NT and into the Windows folder otherwise.
  std::string interpreter =
      (machine.Version().nt ? machine.SystemDir() : machine.WindowsDir()) + "\\COMMAND.COM";
  if (!WritePorts(error) || !InstallProgram(host_programs / "command_com", interpreter, error)) return false;
  for (const StandIn& file : ProgramFolderFiles()) {
    if (!WriteWinFile(machine.ProgramDir() + file.fileName, Bytes(file), error, true)) return false;
  }
  // An NT machine is finished at this point; the setup files, the extractor and the cabinets are
  // written only for the others.
  return machine.Version().nt || WriteNineXFiles(host_programs, error);
}

}  // namespace tools
