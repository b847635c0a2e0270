// For tests of kernel objects: a fresh machine in a temporary folder, made current, and
// second processes whose output is read line by line.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/machine.h"

extern char** environ;

namespace win {

class TempMachine {
 public:
  TempMachine() {
    // Short, for socket paths.
    char pattern[] = "/tmp/kfmXXXXXX";
    dir_ = ::mkdtemp(pattern);
    std::string error;
    if (!CreateMachine(dir_, *FindWindowsVersion("nt4"), &error)) std::abort();
    MakeCurrent();
  }
  ~TempMachine() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TempMachine(const TempMachine&) = delete;
  TempMachine& operator=(const TempMachine&) = delete;

  void MakeCurrent() const {
    std::string error;
    SetCurrentMachine(*Machine::Load(dir_, &error));
  }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv) {
    int out[2];
    if (::pipe(out) < 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    output_ = ::fdopen(out[0], "r");
  }
  ~ChildProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    std::fclose(output_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of its output without the line end; empty at the end.
  std::string ReadLine() {
    char line[1024];
    if (!std::fgets(line, sizeof line, output_)) return "";
    std::string text = line;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  // Its exit code; -1 when it was killed.
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) < 0) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    Wait();
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
};

// The test peer (kernel_peer_main.cpp) working on the machine.
inline std::vector<std::string> PeerCommand(const TempMachine& machine,
                                            std::vector<std::string> args) {
  args.insert(args.begin(), {KERNEL_PEER, machine.Dir().string()});
  return args;
}

}  // namespace win
