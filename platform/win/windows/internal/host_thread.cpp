#include "platform/win/windows/internal/host_thread.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace win {

namespace {

struct TaskState {
  char state = 0;
  uint64_t start_time = 0;
};

// The task's stat line, empty when it does not exist. Read with plain calls: window lookups
// read it for every message, and a stream's set-up costs more than the read.
std::string ReadStatLine(int pid, int tid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/task/%d/stat", pid, tid);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  char buffer[1024];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) < 0 && errno == EINTR) {
  }
  close(fd);
  return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : "";
}

// Reads the state and start time from /proc; state 0 when the task does not exist.
TaskState ReadTask(int pid, int tid) {
  const std::string line = ReadStatLine(pid, tid);
  // The command name in parentheses may hold blanks and parentheses: fields follow the last ')'.
  size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return {};
  TaskState task;
  task.state = line[close + 2];
  // After the state come fields 4 to 21, then the start time (field 22).
  const char* field = line.c_str() + close + 3;
  for (int skipped = 4; skipped < 22; ++skipped) {
    char* end = nullptr;
    std::strtoull(field, &end, 10);
    if (end == field) return {};
    field = end;
  }
  char* end = nullptr;
  task.start_time = std::strtoull(field, &end, 10);
  if (end == field) return {};
  return task;
}

}  // namespace

HostThread CurrentHostThread() {
  HostThread thread{getpid(), gettid(), 0};
  thread.start_time = ReadTask(thread.pid, thread.tid).start_time;
  return thread;
}

bool HostThreadLives(const HostThread& thread) {
  if (thread.pid <= 0 || thread.tid <= 0) return false;
  TaskState task = ReadTask(thread.pid, thread.tid);
  return task.state != 0 && task.state != 'Z' && task.state != 'X' && task.start_time == thread.start_time;
}

}  // namespace win
