#include "platform/win/kernel/shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/base/ascii.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/win_path.h"

namespace {

// What the shell's calls return on success: any value above 32.
constexpr intptr_t kShellSuccess = 33;

// Starts the program detached from this process (its own session, no zombie left behind).
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& machine_dir, const std::string& directory) {
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setsid();
    // The middle process leaves at once, so the grandchild is adopted and reaped elsewhere, and
    // the caller's waitpid below returns without waiting for the program.
    if (fork() != 0) _exit(0);
    setenv(win::kMachineVariable, machine_dir.c_str(), 1);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
    // Only standard input is replaced; output and error stay those of the caller.
    int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return true;
}

// Above 32 when the path is a program that can be started, else why not.
intptr_t ProgramFound(const win::ResolvedPath& program) {
  struct stat info {};
  if (program.error != 0 || !program.exists || stat(program.host.c_str(), &info) != 0) return SE_ERR_FNF;
  if (!S_ISREG(info.st_mode)) return SE_ERR_NOASSOC;
  if (access(program.host.c_str(), X_OK) != 0) return SE_ERR_ACCESSDENIED;
  return kShellSuccess;
}

}  // namespace

intptr_t FindExecutableA(const char* file, const char*, char* result) {
  if (result) result[0] = '\0';
  if (!file) return SE_ERR_FNF;
  const intptr_t found = ProgramFound(win::ResolveWinPath(file));
  if (found > 32 && result) std::snprintf(result, MAX_PATH, "%s", file);
  return found;
}

intptr_t ShellExecuteA(intptr_t, const char* operation, const char* file, const char* parameters,
                       const char* directory, int) {
  if (!file || (operation && !win::EqualsNoCase(operation, "open"))) return SE_ERR_NOASSOC;
  win::ResolvedPath program = win::ResolveWinPath(file);
  if (intptr_t found = ProgramFound(program); found <= 32) return found;
  std::vector<std::string> arguments;
  std::istringstream words(parameters ? parameters : "");
  for (std::string word; words >> word;) arguments.push_back(word);
  std::string host_directory;
  if (directory && *directory) host_directory = win::ResolveWinPath(directory).host.string();
  if (!StartDetached(program.host.string(), arguments, win::CurrentMachine().Dir().string(),
                     host_directory)) {
    return SE_ERR_ACCESSDENIED;
  }
  return kShellSuccess;
}
