// COMMAND.COM of a machine: runs the one command given after /C, as "COMMAND.COM /C EXTRACT.EXE
// ...", and ends with that command's exit code. Commands are programs of the machine, looked
// for in the current directory, the Windows folder, its COMMAND folder and the system folder.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/base/ascii.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"
#include "platform/win/kernel/handle_api.h"
#include "platform/win/kernel/process.h"
#include "platform/win/kernel/synch_api.h"

namespace {

// A name holding a backslash, slash or colon is taken as a path and looked up once, without search
// folders or added extensions. Other names are tried in folder order, and each folder gets all its
// candidates before the next: "EXTRACT" tries EXTRACT.COM, EXTRACT.EXE and EXTRACT.BAT in the
// current directory before the Windows folder is looked at.
std::optional<std::string> FindCommand(const std::string& name) {
  if (name.find_first_of("\\/:") != std::string::npos) {
    return win::ResolveWinPath(name).exists ? std::optional(win::FullWinPath(name)) : std::nullopt;
  }
  std::vector<std::string> names = {name};
  if (name.find('.') == std::string::npos) names = {name + ".COM", name + ".EXE", name + ".BAT"};
  const win::Machine& machine = win::CurrentMachine();
  for (const std::string& folder : {win::GetCurrentWinDirectory(), machine.WindowsDir(),
                                    machine.WindowsDir() + "\\COMMAND", machine.SystemDir()}) {
    for (const std::string& candidate : names) {
      std::string path = folder + "\\" + candidate;
      if (win::ResolveWinPath(path).exists) return win::FullWinPath(path);
    }
  }
  return std::nullopt;
}

// Puts quotes back around words with a blank or tab, since the argument array holds the words
// already split: the two words EXTRACT.EXE and A B.CAB become EXTRACT.EXE "A B.CAB".
std::string CommandLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += word.find_first_of(" \t") == std::string::npos ? word : "\"" + word + "\"";
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (!win::OpenMachine("", &error)) {
    std::fprintf(stderr, "COMMAND.COM: %s\n", error.c_str());
    return 1;
  }
  // Words before /C are skipped without a message.
  int at = 1;
  while (at < argc && !win::EqualsNoCase(argv[at], "/C")) ++at;
  if (at == argc) {
    std::printf("COMMAND.COM here only runs a command given after /C\n");
    return 1;
  }
  std::vector<std::string> words(argv + at + 1, argv + argc);
  // A /C with nothing after it counts as success.
  if (words.empty()) return 0;
  std::optional<std::string> program = FindCommand(words[0]);
  if (!program) {
    std::printf("Bad command or file name\n");
    return 1;
  }
  // Kept in a variable because CreateProcessA takes a writable buffer; its first word stays as
  // typed, while the program is passed by its full path.
  std::string line = CommandLine(words);
  STARTUPINFOA startup{};
  startup.cb = kStartupInfoSize;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(program->c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::printf("Bad command or file name\n");
    return 1;
  }
  // Stays 1, a failure, if the exit code cannot be read.
  DWORD exit_code = 1;
  // The exit code is final only once the process has ended, so the wait comes first.
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(exit_code);
}
