// EXTRACT.EXE of a machine: takes files out of a cabinet file, reading it with cabextract.
//   EXTRACT [/Y] [/A] [/E] [/L folder] cabinet [file ...]
// Extracts the files named (every file with /E or without names) into the folder (else the
// current directory), replacing files there only with /Y. /A also searches the cabinets that
// the given one continues into. Ends with 0 when every named file was found.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/base/ascii.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Options {
  bool overwrite = false;
  std::string folder;
  std::string cabinet;
  std::vector<std::string> files;
};

int Usage() {
  std::printf("usage: EXTRACT [/Y] [/A] [/E] [/L folder] cabinet [file ...]\n");
  return 1;
}

bool Parse(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (win::EqualsNoCase(arg, "/Y")) {
      options->overwrite = true;
    } else if (win::EqualsNoCase(arg, "/A") || win::EqualsNoCase(arg, "/E")) {
      // cabextract follows a cabinet into the next one of its set by itself.
    } else if (win::EqualsNoCase(arg, "/L") && i + 1 < argc) {
      options->folder = argv[++i];
    } else if (!arg.empty() && arg[0] == '/') {
      return false;
    } else if (options->cabinet.empty()) {
      options->cabinet = arg;
    } else {
      options->files.push_back(arg);
    }
  }
  return !options->cabinet.empty();
}

// Runs cabextract; true when it ran and succeeded.
bool RunCabextract(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "cabextract");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child;
  if (posix_spawnp(&child, "cabextract", nullptr, nullptr, argv.data(), environ) != 0) {
    std::printf("EXTRACT: cabextract cannot be run (apt-get install cabextract)\n");
    return false;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Moves what cabextract wrote into the target folder, by the machine's rules for names.
std::vector<std::string> PlaceFiles(const fs::path& unpacked, const std::string& folder, bool overwrite) {
  std::vector<std::string> placed;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(unpacked, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::string name = entry.path().filename().string();
    win::ResolvedPath target = win::ResolveWinPath(folder + "\\" + name);
    if (target.exists && !overwrite) {
      std::printf("%s exists already, not replaced\n", name.c_str());
      continue;
    }
    fs::rename(entry.path(), target.host, ec);
    if (ec) {
      std::printf("%s cannot be written: %s\n", name.c_str(), ec.message().c_str());
      continue;
    }
    placed.push_back(name);
  }
  return placed;
}

bool Placed(const std::vector<std::string>& placed, const std::string& name) {
  for (const std::string& file : placed) {
    if (win::EqualsNoCase(file, name)) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (!win::OpenMachine("", &error)) {
    std::fprintf(stderr, "EXTRACT: %s\n", error.c_str());
    return 1;
  }
  Options options;
  if (!Parse(argc, argv, &options)) return Usage();
  win::ResolvedPath cabinet = win::ResolveWinPath(options.cabinet);
  if (cabinet.error != 0 || !cabinet.exists) {
    std::printf("ERROR: Could not find cabinet file %s\n", options.cabinet.c_str());
    return 1;
  }
  std::string folder =
      win::FullWinPath(options.folder.empty() ? win::GetCurrentWinDirectory() : options.folder);
  win::ResolvedPath target = win::ResolveWinPath(folder);
  std::error_code ec;
  if (target.error != 0 || !fs::is_directory(target.host, ec)) {
    std::printf("ERROR: The folder %s does not exist\n", folder.c_str());
    return 1;
  }
  std::string pattern = (target.host / ".extract-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::printf("ERROR: Cannot write into %s\n", folder.c_str());
    return 1;
  }
  fs::path unpacked = pattern;
  bool ran = true;
  if (options.files.empty()) {
    ran = RunCabextract({"-q", "-d", unpacked.string(), cabinet.host.string()});
  } else {
    for (const std::string& file : options.files) {
      ran = RunCabextract({"-q", "-d", unpacked.string(), "-F", file, cabinet.host.string()}) && ran;
    }
  }
  std::vector<std::string> placed = PlaceFiles(unpacked, folder, options.overwrite);
  fs::remove_all(unpacked, ec);
  int result = ran ? 0 : 1;
  for (const std::string& file : options.files) {
    if (!Placed(placed, file)) {
      std::printf("ERROR: %s was not extracted from %s\n", file.c_str(), options.cabinet.c_str());
      result = 1;
    }
  }
  return result;
}
