/*
 * Starts programs as host child processes and reports how they ended. CreateProcessA finds and
 * checks the program, resolves the working directory, forks through Launch and wraps the child's
 * pid and pidfd in one ProcessObject that two handles share. Waits poll the pidfd; the exit status
 * is collected by one successful waitpid under the object's mutex, made by whichever wait, exit
 * code query or close first looks after the end.
 */
#include "platform/win/kernel/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/win/base/last_error.h"
#include "platform/win/base/unique_fd.h"
#include "platform/win/files/machine.h"
#include "platform/win/files/search_path.h"
#include "platform/win/files/win_path.h"
#include "platform/win/kernel/kernel_object.h"

extern char** environ;

namespace {

// An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
DWORD ExitCodeOf(int status) {
  if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128 + static_cast<DWORD>(WTERMSIG(status));
  return 1;
}

// A started process; signalled once it has ended. It is reaped by the first look that finds it
// ended, which keeps its exit code.
class ProcessObject : public win::WaitableObject {
 public:
  ProcessObject(pid_t pid, win::UniqueFd pidfd) : pid_(pid), pidfd_(std::move(pidfd)) {}
  int WaitFd() const override { return pidfd_.Get(); }
  bool TryAcquire() override { return Ended(); }
  void GiveBack() override {}
  // The process and thread handles share this object, so it can run twice; once the child is
  // reaped, the second call changes nothing.
  void Closed() override { Ended(); }
  DWORD ExitCode() { return Ended() ? exit_code_ : STILL_ACTIVE; }

 private:
  bool Ended() {
    std::lock_guard lock(mutex_);
    int status = 0;
    // WNOHANG keeps a look at a running process from blocking with the mutex held. ended_ is
    // tested first because the host may give the pid to another process once this one is reaped.
    if (!ended_ && ::waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      exit_code_ = ExitCodeOf(status);
    }
    return ended_;
  }

  pid_t pid_;
  win::UniqueFd pidfd_;  // readable once the process has ended
  std::mutex mutex_;
  bool ended_ = false;
  DWORD exit_code_ = STILL_ACTIVE;
};

// An executable host file: a compiled program or a script.
bool HostRunnable(const std::string& host) {
  struct stat info {};
  // Folders usually carry the execute bit too, so the permission alone would let them through.
  if (::stat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(host.c_str(), X_OK) != 0) {
    return false;
  }
  char magic[4] = {};
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t got = ::read(fd, magic, sizeof magic);
  ::close(fd);
  // A script needs only its first two bytes, so a file shorter than four can still pass. The
  // literal is split because the E would otherwise be read as another hex digit of the escape.
  return (got == 4 && std::memcmp(magic,
                                  "\x7F"
                                  "ELF",
                                  4) == 0) ||
         (got >= 2 && magic[0] == '#' && magic[1] == '!');
}

// The caller's environment with the machine and the current directory handed down.
std::vector<std::string> ChildEnvironment(const std::string& current_directory) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    std::string text = *entry;
    // Inherited values are left out so that each variable appears once, with the value added
    // below. The "=" in the comparison spares longer names that merely start the same way.
    if (text.rfind(std::string(win::kMachineVariable) + "=", 0) == 0 ||
        text.rfind(std::string(win::kCurrentDirectoryVariable) + "=", 0) == 0) {
      continue;
    }
    entries.push_back(text);
  }
  entries.push_back(std::string(win::kMachineVariable) + "=" + win::CurrentMachine().Dir().string());
  entries.push_back(std::string(win::kCurrentDirectoryVariable) + "=" + current_directory);
  return entries;
}

// The pointers borrow the strings' own buffers, so the texts must stay alive and unchanged until
// the exec. The null at the end is how execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Forks and executes; the child reports a failed exec through a pipe that the exec closes.
// Returns the child, or -1 with errno set.
pid_t Launch(const std::string& program, std::vector<std::string> argv, std::vector<std::string> env,
             const std::string& host_directory, bool own_console) {
  // Built before the fork, because the child of a process with several threads may make only
  // async-signal-safe calls until it executes, and allocating memory is not one of them.
  std::vector<char*> argv_pointers = Pointers(argv);
  std::vector<char*> env_pointers = Pointers(env);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return -1;
  pid_t child = ::fork();
  if (child < 0) {
    int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    // Put back because the two closes may overwrite errno, which the caller reads.
    errno = error;
    return -1;
  }
  if (child == 0) {
    if (own_console) {
      int null = ::open("/dev/null", O_RDWR);
      if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
    }
    // A failed chdir skips the exec and is reported through the same pipe, so the caller sees its
    // errno as well.
    if (::chdir(host_directory.c_str()) == 0)
      ::execve(program.c_str(), argv_pointers.data(), env_pointers.data());
    int error = errno;
    ssize_t ignored = ::write(report[1], &error, sizeof error);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  // The parent's write end must be closed before this read, or the read would not see the end of
  // the pipe. It gets zero bytes when a successful exec closes the child's end, and a whole int
  // when the child sent its errno.
  int error = 0;
  ssize_t got;
  while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got == sizeof error) {
    // The failed child is reaped here since no object will own it; errno is set only afterwards
    // because waitpid may change it.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    errno = error;
    return -1;
  }
  return child;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

BOOL CreateProcessA(const char* lpApplicationName, char* lpCommandLine, SECURITY_ATTRIBUTES*,
                    SECURITY_ATTRIBUTES*, BOOL, DWORD dwCreationFlags, void*, const char* lpCurrentDirectory,
                    STARTUPINFOA*, PROCESS_INFORMATION* lpProcessInformation) {
  std::vector<std::string> words = win::SplitCommandLine(lpCommandLine ? lpCommandLine : "");
  std::string program_name = lpApplicationName ? lpApplicationName : (words.empty() ? "" : words[0]);
  if (program_name.empty() || !lpProcessInformation) return Fail(ERROR_INVALID_PARAMETER);
  std::optional<std::string> program = win::SearchFile(program_name, ".EXE");
  if (!program) return Fail(ERROR_FILE_NOT_FOUND);
  win::ResolvedPath host = win::ResolveWinPath(*program);
  if (host.error != 0) return Fail(ERROR_PATH_NOT_FOUND);
  if (!host.exists) return Fail(ERROR_FILE_NOT_FOUND);
  if (!HostRunnable(host.host.string())) return Fail(ERROR_BAD_EXE_FORMAT);

  // The directory is needed in two forms: the Windows path goes into the child's environment, the
  // host path to chdir.
  std::string directory =
      lpCurrentDirectory ? win::FullWinPath(lpCurrentDirectory) : win::GetCurrentWinDirectory();
  win::ResolvedPath host_directory = win::ResolveWinPath(directory);
  if (host_directory.error != 0 || !host_directory.exists) return Fail(ERROR_PATH_NOT_FOUND);

  // The first word is the program's own name, as the C run time takes it.
  std::vector<std::string> argv = {host.host.string()};
  // The first word is dropped even when an application name is given: the command line "tool a b"
  // passes the host path, "a" and "b".
  if (!words.empty()) argv.insert(argv.end(), words.begin() + 1, words.end());
  pid_t child = Launch(host.host.string(), argv, ChildEnvironment(directory), host_directory.host.string(),
                       (dwCreationFlags & CREATE_NEW_CONSOLE) != 0);
  // HostRunnable looks only at the first bytes, so the exec itself can still refuse the file.
  if (child < 0) return Fail(errno == ENOEXEC ? ERROR_BAD_EXE_FORMAT : Win32ErrorFromErrno(errno));
  // Nothing here has reaped the child yet, so its pid still belongs to it even if it has already
  // ended.
  win::UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
  if (!pidfd.Valid()) {
    // Without a pidfd nothing could wait for the child, so it is killed and reaped; the error is
    // saved first because those calls may change errno.
    DWORD error = Win32ErrorFromErrno(errno);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return Fail(error);
  }
  auto process = std::make_shared<ProcessObject>(child, std::move(pidfd));
  *lpProcessInformation = PROCESS_INFORMATION{win::NewHandle(process), win::NewHandle(process),
                                              static_cast<DWORD>(child), static_cast<DWORD>(child)};
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE hProcess, DWORD* lpExitCode) {
  std::shared_ptr<ProcessObject> process = win::ObjectAs<ProcessObject>(hProcess);
  if (!process || !lpExitCode) return Fail(ERROR_INVALID_HANDLE);
  *lpExitCode = process->ExitCode();
  return TRUE;
}

namespace win {

std::vector<std::string> SplitCommandLine(const std::string& command_line) {
  std::vector<std::string> words;
  std::string word;
  // in_word is kept apart from the word's text so that an empty pair of quotes still yields an
  // empty word. Quotes may open in the middle of a word, an unclosed one runs to the end of the
  // line, and a backslash is an ordinary character.
  bool in_word = false, quoted = false;
  for (char c : command_line) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

}  // namespace win
