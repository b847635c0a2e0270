#include "printing/ghostscript.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "platform/win/files/program_files.h"

namespace printing {

namespace {

using Clock = std::chrono::steady_clock;

// Its messages are kept up to this size; the first error comes early in them.
constexpr size_t kMessageBytes = 64 * 1024;
// A page of fine Legal paper fits, so Ghostscript renders the next page while this one is read.
constexpr int kPipeBytes = 1 << 20;
constexpr int kNotInstalled = 127;
constexpr char kPagesProgram[] = "ghostscript_pages";
// Its address space: a program that allocates without end meets a VMerror here. Rendering a
// fax page takes a few tens of megabytes.
constexpr rlim_t kMemoryBytes = rlim_t{512} << 20;

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] void RunChild(const char* program, char** argv, int input, int output, int messages,
                           pid_t parent) {
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);  // the parent died before the line above
  const rlimit memory{kMemoryBytes, kMemoryBytes};
  setrlimit(RLIMIT_AS, &memory);
  if (input < 0) input = open("/dev/null", O_RDONLY);
  if (dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(messages, 2) < 0) _exit(1);
  close_range(3, ~0U, 0);
  execv(program, argv);
  _exit(kNotInstalled);
}

std::string Trimmed(std::string text) {
  // "  ** bad page \r" becomes "bad page"; a text of nothing but blanks and asterisks becomes
  // empty.
  const size_t start = text.find_first_not_of(" \t*");
  if (start == std::string::npos) return "";
  const size_t end = text.find_last_not_of(" \t\r");
  text = text.substr(start, end + 1 - start);
  return text.size() > 200 ? text.substr(0, 200) + "..." : text;
}

std::string EndOf(int status) {
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

// The program that renders with Ghostscript's library; empty with a reason when it is missing.
std::string PagesProgram(std::string* error) {
  const std::optional<win::ProgramFiles> files = win::FindProgramFiles(error);
  if (!files) return "";
  const std::filesystem::path program = files->helpers / kPagesProgram;
  if (access(program.c_str(), X_OK) == 0) return program.string();
  *error = "cannot run Ghostscript: " + program.string() + " is missing";
  return "";
}

}  // namespace

std::unique_ptr<Ghostscript> Ghostscript::Start(Job job, std::string* error) {
  const std::string program = PagesProgram(error);
  if (program.empty()) return nullptr;
  std::vector<std::string> arguments = job.arguments;
  arguments.insert(arguments.begin(), kPagesProgram);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int output[2], messages[2];
  if (pipe2(output, O_CLOEXEC) != 0) {
    *error = "cannot run Ghostscript";
    return nullptr;
  }
  if (pipe2(messages, O_CLOEXEC) != 0) {
    close(output[0]);
    close(output[1]);
    *error = "cannot run Ghostscript";
    return nullptr;
  }
  fcntl(output[1], F_SETPIPE_SZ, kPipeBytes);  // a smaller pipe only costs speed
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) RunChild(program.c_str(), argv.data(), job.input, output[1], messages[1], parent);
  close(output[1]);
  close(messages[1]);
  if (pid < 0) {
    close(output[0]);
    close(messages[0]);
    *error = "cannot run Ghostscript";
    return nullptr;
  }
  setpgid(pid, pid);  // as the child does, whichever runs first
  return std::unique_ptr<Ghostscript>(new Ghostscript(pid, output[0], messages[0], std::move(job)));
}

// The refill captures this, so the object must not move; Start hands it out by pointer.
Ghostscript::Ghostscript(pid_t pid, int output, int messages, Job job)
    : pid_(pid),
      output_fd_(output),
      messages_fd_(messages),
      job_(std::move(job)),
      output_([this](uint8_t* buffer, size_t size) { return ReadOutput(buffer, size); }) {}

Ghostscript::~Ghostscript() {
  // Also the path after Stop, where Finish returns without reaping. The wait keeps a killed child
  // from staying behind as a zombie.
  if (!reaped_) {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (output_fd_ >= 0) close(output_fd_);
  if (messages_fd_ >= 0) close(messages_fd_);
}

std::ptrdiff_t Ghostscript::ReadOutput(uint8_t* buffer, size_t size) {
  if (output_fd_ < 0 || !WaitFor(output_fd_)) return -1;
  ssize_t got;
  do {
    got = read(output_fd_, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

bool Ghostscript::WaitFor(int fd) {
  for (;;) {
    if (job_.cancelled && job_.cancelled()) {
      Stop("printing cancelled");
      return false;
    }
    const auto taken = Clock::now() - job_.start - left_out_;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(job_.timeout - taken);
    if (left.count() <= 0) {
      const double seconds = job_.timeout.count() / 1000.0;
      char text[64];
      std::snprintf(text, sizeof text, "Ghostscript did not finish in %g second%s", seconds,
                    seconds == 1 ? "" : "s");
      Stop(text);
      return false;
    }
    // Woken now and then to ask whether the user cancelled.
    pollfd fds[2] = {{fd, POLLIN, 0}, {fd == messages_fd_ ? -1 : messages_fd_, POLLIN, 0}};
    const int ready = poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 100)));
    if (ready < 0 && errno != EINTR) {
      Stop("cannot read from Ghostscript");
      return false;
    }
    if (fds[1].revents) TakeMessages();
    if (fds[0].revents) return true;
  }
}

void Ghostscript::TakeMessages() {
  char buffer[4096];
  ssize_t got = read(messages_fd_, buffer, sizeof buffer);
  if (got < 0 && errno == EINTR) return;
  if (got <= 0) {
    close(messages_fd_);
    messages_fd_ = -1;
    return;
  }
  // Text past the limit is read but dropped, so the pipe keeps draining: with 65000 bytes held,
  // 536 of a 4096-byte read are kept.
  messages_.append(
      buffer, std::min(static_cast<size_t>(got), kMessageBytes - std::min(kMessageBytes, messages_.size())));
}

void Ghostscript::Stop(const std::string& why) {
  stopped_ = why;
  kill(-pid_, SIGKILL);
  kill(pid_, SIGKILL);
}

Ghostscript::End Ghostscript::Finish(std::string* reason) {
  // Output nobody reads any more would hold it up.
  if (output_fd_ >= 0) close(output_fd_);
  output_fd_ = -1;
  // Waiting for the messages to end first keeps the time limit and cancelling in force, which the
  // waitpid below does not heed.
  while (stopped_.empty() && messages_fd_ >= 0) {
    if (WaitFor(messages_fd_)) TakeMessages();
  }
  if (!stopped_.empty()) {
    *reason = stopped_;
    return End::kStopped;
  }
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return End::kSucceeded;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNotInstalled) return End::kNotInstalled;
  const std::string complaint = Complaint();
  *reason = complaint.empty() ? EndOf(status) : complaint;
  return End::kFailed;
}

std::string Ghostscript::Complaint() const {
  size_t at = 0;
  while (at < messages_.size()) {
    size_t end = messages_.find('\n', at);
    if (end == std::string::npos) end = messages_.size();
    const std::string line = messages_.substr(at, end - at);
    const size_t error = line.find("Error:");
    // Skips the 6 characters of "Error:", so "Error: /undefined in foo" gives "/undefined in foo".
    // If nothing follows, Finish falls back on the exit status.
    if (error != std::string::npos) return Trimmed(line.substr(error + 6));
    at = end + 1;
  }
  return "";
}

}  // namespace printing
