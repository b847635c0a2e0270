#include "client/periodic_receive.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

extern char** environ;

PeriodicReceive::PeriodicReceive(std::vector<std::string> arguments, std::chrono::seconds every)
    : arguments_(std::move(arguments)), every_(every), thread_([this] { Loop(); }) {}

PeriodicReceive::~PeriodicReceive() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    if (running_ > 0) kill(running_, SIGTERM);
  }
  wake_.notify_all();
  thread_.join();
}

void PeriodicReceive::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    lock.unlock();
    RunOnce();
    lock.lock();
    wake_.wait_for(lock, every_, [this] { return stopping_; });
  }
}

void PeriodicReceive::RunOnce() {
  std::vector<char*> argv;
  static char program[] = "/proc/self/exe";
  argv.push_back(program);
  for (std::string& argument : arguments_) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv.data(), environ) != 0) {
      std::fprintf(stderr, "kelvofax: cannot start fetching received faxes\n");
      return;
    }
    running_ = pid;
  }
  // Its errors are its own lines on the client's standard error.
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::lock_guard<std::mutex> lock(mutex_);
  running_ = -1;
}
