// winmachine: makes a fresh machine folder.
//   winmachine init DIR --windows 98|me|nt351|nt4|xp [--dist FOLDER]
// The program folder C:\KELVOFAX\ receives the program folder's files of the build or of the
// installed copy this program belongs to (or of FOLDER); the machine gets the Windows files that
// the fax printer's installer expects (tools/windows_files.h).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/program_help.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/program_files.h"
#include "tools/windows_files.h"

namespace fs = std::filesystem;

namespace {

const cli::ProgramHelp kHelp{
    "winmachine",
    {"init DIR --windows 98|me|nt351|nt4|xp [--dist FOLDER]"},
    "Makes a fresh machine folder: one Windows machine for the fax printer and its client, with "
    "drives C: and D: (Z: is the host's root), the Windows folder and its WIN.INI, the program "
    "folder C:\\KELVOFAX\\ and the Windows files the fax printer's installer expects.",
    {{"init DIR", "makes the machine in the folder DIR, which must not hold one yet"}},
    {{"--windows VERSION", "the Windows it is: 98, me (Millennium), nt351, nt4 or xp"},
     {"--dist FOLDER",
      "fills the program folder from FOLDER instead of the program folder's files of this "
      "build or installed copy"}},
};

// Copies each entry of `dist`, folders with all they contain, and replaces files of the same name.
// The first error ends the copying.
bool CopyProgramFiles(const fs::path& dist, const fs::path& program_dir, std::string* error) {
  std::error_code ec;
  // A folder that cannot be opened gives no entries and leaves `ec` set, so the loop is skipped
  // and the error is reported below.
  for (const fs::directory_entry& entry : fs::directory_iterator(dist, ec)) {
    fs::copy(entry.path(), program_dir / entry.path().filename(),
             fs::copy_options::overwrite_existing | fs::copy_options::recursive, ec);
    if (ec) break;
  }
  if (ec) *error = "cannot copy the program files from " + dist.string() + ": " + ec.message();
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> answered = cli::AnswerHelpOrVersion(argc, argv, kHelp)) return *answered;
  // The folder is a required argument, so the options start at index 3. An option without its
  // value is answered with the usage message, as an unknown one is.
  if (argc < 3 || std::string(argv[1]) != "init") return cli::PrintUsage(kHelp);
  fs::path dir = argv[2];
  std::string windows;
  fs::path dist;
  for (int i = 3; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--windows" && i + 1 < argc) {
      windows = argv[++i];
    } else if (arg == "--dist" && i + 1 < argc) {
      dist = argv[++i];
    } else {
      return cli::PrintUsage(kHelp);
    }
  }
  // The version is looked up before anything is created, so a mistyped name leaves no folder
  // behind. It ends with status 2, while failures in the later steps give 1.
  std::optional<win::WindowsVersion> version = win::FindWindowsVersion(windows);
  if (!version) {
    std::fprintf(stderr, "winmachine: unknown Windows version \"%s\" (98, me, nt351, nt4 or xp)\n",
                 windows.c_str());
    return 2;
  }
  std::string error;
  // This lookup is needed even with --dist, which replaces only the program folder's files: the
  // helper programs for WriteWindowsFiles still come from here.
  std::optional<win::ProgramFiles> files = win::FindProgramFiles(&error);
  if (!files) {
    std::fprintf(stderr, "winmachine: %s\n", error.c_str());
    return 1;
  }
  if (dist.empty()) dist = files->programFolder;
  std::optional<win::Machine> machine;
  // The steps depend on their order: the machine must exist before it can be loaded, and both come
  // before the copying into its C:\KELVOFAX, which is C/KELVOFAX below `dir` on the host. The
  // first step that fails skips the others and leaves its reason in `error`.
  bool made = win::CreateMachine(dir, *version, &error) && (machine = win::Machine::Load(dir, &error)) &&
              CopyProgramFiles(dist, dir / "C" / "KELVOFAX", &error);
  if (made) {
    win::SetCurrentMachine(*machine);
    made = tools::WriteWindowsFiles(files->helpers, &error);
  }
  if (!made) {
    std::fprintf(stderr, "winmachine: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: a fresh Windows %s machine\n", dir.c_str(), version->name.c_str());
  return 0;
}
