#include "bench/whole_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "tests/support/platform/temp_machine.h"

namespace bench {

bool RunQuietly(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = 0;
  const bool ran = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0 &&
                   waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return ran;
}

double Seconds(const std::vector<std::string>& argv) {
  const auto start = std::chrono::steady_clock::now();
  Check(RunQuietly(argv) ? 0 : 1, argv[0]);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double PeakKb(const std::vector<std::string>& argv, const std::filesystem::path& scratch) {
  const std::filesystem::path report = scratch / "peak";
  std::vector<std::string> timed{"/usr/bin/time", "-f", "%M", "-o", report.string()};
  timed.insert(timed.end(), argv.begin(), argv.end());
  Check(RunQuietly(timed) ? 0 : 1, "/usr/bin/time " + argv[0]);
  return std::stod(test_support::ReadFileBytes(report));
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Check(int status, const std::string& what) {
  if (status == 0) return;
  std::fprintf(stderr, "bench: %s failed\n", what.c_str());
  std::exit(1);
}

void Goal(const char* what, double value, const char* unit, const char* goal) {
  std::printf("%-44s %8.2f %-3s goal %s\n", what, value, unit, goal);
}

}  // namespace bench
