#include "tests/support/platform/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/support/platform/wait_until.h"

namespace test_support {

namespace {

// In a child process: takes the environment and becomes the program.
[[noreturn]] void Exec(const std::vector<std::string>& argv,
                       const std::vector<std::pair<std::string, std::string>>& env) {
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  // execv wants a null-terminated array of pointers. They point into argv's strings, which must
  // stay alive until the call. It does not search PATH, so argv[0] has to be a path.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  // Reached only when execv fails. _exit leaves the exit handlers and unwritten stdio buffers
  // inherited from the test process alone; the test sees status 127.
  _exit(127);
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
            int out, int err) {
  pid_t child = fork();
  if (child == 0) {
    // A negative descriptor leaves that stream as inherited from the test.
    if (out >= 0) dup2(out, 1);
    if (err >= 0) dup2(err, 2);
    Exec(argv, env);
  }
  return child;
}

std::string ReadAll(int fd) {
  std::string data;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) data.append(buffer, static_cast<size_t>(n));
  return data;
}

int StatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// The first lines of the sanitizers' reports.
constexpr const char* kSanitizerReports[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                             "AddressSanitizer:DEADLYSIGNAL", ": runtime error: "};

}  // namespace

bool HasSanitizerReport(const std::string& err) {
  for (const char* report : kSanitizerReports) {
    if (err.find(report) != std::string::npos) return true;
  }
  return false;
}

::testing::AssertionResult NoClientReceived(const ProgramResult& printed) {
  static const char kReport[] = "ovxprint: no client is receiving; the fax is in C:\\DEFAULT.OVX\n";
  const std::string& err = printed.err;
  // sizeof counts the closing zero byte, hence the - 1. The length is checked first so that the
  // subtraction for the tail's start cannot wrap around.
  bool last_line = err.size() >= sizeof kReport - 1 &&
                   err.compare(err.size() - (sizeof kReport - 1), std::string::npos, kReport) == 0;
  if (printed.status == 1 && last_line) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "status " << printed.status << ", " << printed.err;
}

std::string ProgramPath(const std::string& name) { return std::string(KF_BINARY_DIR) + "/bin/" + name; }

ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::vector<std::pair<std::string, std::string>>& env) {
  char out_name[] = "/tmp/kf-out-XXXXXX";
  char err_name[] = "/tmp/kf-err-XXXXXX";
  int out = mkstemp(out_name), err = mkstemp(err_name);
  pid_t child = Spawn(argv, env, out, err);
  int status = 0;
  waitpid(child, &status, 0);
  ProgramResult result;
  result.status = StatusOf(status);
  lseek(out, 0, SEEK_SET);
  lseek(err, 0, SEEK_SET);
  result.out = ReadAll(out);
  result.err = ReadAll(err);
  close(out);
  close(err);
  unlink(out_name);
  unlink(err_name);
  EXPECT_FALSE(HasSanitizerReport(result.err)) << argv[0] << ":\n" << result.err;
  return result;
}

ProgramResult RunOnTerminal(const std::vector<std::string>& argv,
                            const std::vector<std::pair<std::string, std::string>>& env) {
  termios raw{};
  cfmakeraw(&raw);
  int terminal = -1;
  pid_t child = forkpty(&terminal, nullptr, &raw, nullptr);
  if (child == 0) Exec(argv, env);
  ProgramResult result;
  if (child < 0) return result;
  // Reading ends with EIO once the program and its children have closed the terminal.
  result.out = ReadAll(terminal);
  int status = 0;
  // Waiting comes after reading: a program with much output would otherwise block on the full
  // terminal and never end.
  waitpid(child, &status, 0);
  close(terminal);
  result.status = StatusOf(status);
  return result;
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv,
                                     const std::vector<std::pair<std::string, std::string>>& env) {
  program_ = argv.at(0);
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return;
  err_ = memfd_create("error-output", MFD_CLOEXEC);
  pid_ = Spawn(argv, env, pipe_fds[1], err_);
  close(pipe_fds[1]);
  out_ = pipe_fds[0];
}

BackgroundProgram::~BackgroundProgram() {
  if (pid_ > 0) Wait(0);
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

void BackgroundProgram::CheckErrorOutput() {
  if (err_ < 0) return;
  lseek(err_, 0, SEEK_SET);
  const std::string err = ReadAll(err_);
  fputs(err.c_str(), stderr);
  EXPECT_FALSE(HasSanitizerReport(err)) << program_ << " reported a sanitizer error, see its output above";
  close(err_);
  err_ = -1;
}

std::string BackgroundProgram::ReadLine(int timeout_ms) {
  for (;;) {
    // The buffer is searched before reading, as one read may bring several lines: from "a\nb\n"
    // this call returns "a" and leaves "b\n" for the next.
    if (size_t end = buffer_.find('\n'); end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return line;
    }
    pollfd readable{out_, POLLIN, 0};
    if (poll(&readable, 1, timeout_ms) != 1) return "";
    char block[512];
    ssize_t n = read(out_, block, sizeof block);
    if (n <= 0) return "";
    buffer_.append(block, static_cast<size_t>(n));
  }
}

int BackgroundProgram::Wait(double seconds) {
  if (pid_ <= 0) return -1;
  int status = 0;
  bool ended =
      WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; },
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds)),
                std::chrono::milliseconds(5));
  if (!ended) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  CheckErrorOutput();
  return ended ? StatusOf(status) : -1;
}

void BackgroundProgram::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

void BackgroundProgram::Kill() {
  Signal(SIGKILL);
  Wait(10);
}

}  // namespace test_support
