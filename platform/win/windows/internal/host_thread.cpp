#include "platform/win/windows/internal/host_thread.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace win {

namespace {

struct TaskState {
  char state = 0;
  uint64_t start_time = 0;
};

// Reads the state and start time from /proc; state 0 when the task does not exist.
TaskState ReadTask(int pid, int tid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return {};
  // The command name in parentheses may hold blanks and parentheses: fields follow the last ')'.
  size_t close = line.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(line.substr(close + 1));
  TaskState task;
  std::string skipped;
  fields >> task.state;
  for (int field = 4; field < 22 && fields; ++field) fields >> skipped;
  fields >> task.start_time;
  if (!fields) return {};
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
