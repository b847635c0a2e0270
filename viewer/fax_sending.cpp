#include "viewer/fax_sending.h"

#include <FL/Fl.H>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/win/files/machine.h"

extern char** environ;

namespace {

// The fd N of a "/proc/self/fd/N" path, -1 for another path.
int HeldDescriptor(const std::string& path) {
  const std::string prefix = "/proc/self/fd/";
  return path.rfind(prefix, 0) == 0 ? std::atoi(path.c_str() + prefix.size()) : -1;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

FaxSending::FaxSending(std::function<void(const std::string&)> on_job,
                       std::function<void(const std::string&)> on_end)
    : on_job_(std::move(on_job)), on_end_(std::move(on_end)) {}

FaxSending::~FaxSending() {
  if (out_ >= 0) Fl::remove_fd(out_);
  if (err_ >= 0) Fl::remove_fd(err_);
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
  // The job goes on at the server; only the one following it ends.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

bool FaxSending::Start(const std::string& winPath, const std::string& number) {
  if (Busy()) return false;
  std::vector<std::string> args = {"/proc/self/exe", "--machine", win::CurrentMachine().Dir().string(),
                                   "send",           winPath,     "--to",
                                   number,           "--wait"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The fax as the viewer holds it open: the same file in the sender, even if a new one took its name.
  if (int held = HeldDescriptor(winPath); held >= 0) posix_spawn_file_actions_adddup2(&actions, held, held);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(out[0]);
    close(err[0]);
    return false;
  }
  out_ = out[0];
  err_ = err[0];
  printed_.clear();
  complaint_.clear();
  Fl::add_fd(out_, FL_READ, Readable, this);
  Fl::add_fd(err_, FL_READ, Readable, this);
  return true;
}

void FaxSending::Readable(int fd, void* self) {
  auto& sending = *static_cast<FaxSending*>(self);
  char bytes[1024];
  const ssize_t got = read(fd, bytes, sizeof bytes);
  if (got < 0 && errno == EINTR) return;
  std::string& into = fd == sending.out_ ? sending.printed_ : sending.complaint_;
  if (got > 0) {
    const bool had_line = into.find('\n') != std::string::npos;
    into.append(bytes, static_cast<size_t>(got));
    if (fd == sending.out_ && !had_line && into.find('\n') != std::string::npos)
      sending.on_job_(FirstLine(into));
    return;
  }
  Fl::remove_fd(fd);
  close(fd);
  (fd == sending.out_ ? sending.out_ : sending.err_) = -1;
  if (sending.out_ < 0 && sending.err_ < 0) sending.Finish();
}

void FaxSending::Finish() {
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    on_end_("");
    return;
  }
  std::string reason = FirstLine(complaint_);
  if (reason.rfind("kelvofax: ", 0) == 0) reason.erase(0, 10);
  on_end_(reason.empty() ? "kelvofax send failed" : reason);
}
