#include "tests/support/system/hylafax_server.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "tests/support/platform/run_program.h"
#include "tests/support/platform/temp_machine.h"
#include "tests/support/platform/wait_until.h"

namespace test_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kPort = 4559;

// The network namespace of the test's process: its own loopback, made once. The daemons become
// the process's children when the script that started them ends, so that it reaps them.
std::string EnterPrivateNetwork() {
  static const std::string failed = []() -> std::string {
    if (geteuid() != 0) return "a HylaFAX server of the test's own needs root (namespaces)";
    if (unshare(CLONE_NEWNET) != 0) return "cannot make a network namespace";
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    if (RunCommand("ip link set lo up") != 0) return "cannot bring up the loopback";
    return "";
  }();
  return failed;
}

bool Alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

void Stop(pid_t pid) {
  if (pid <= 0 || kill(pid, SIGTERM) != 0) return;
  if (!WaitUntil([pid] { return !Alive(pid); }, 5s)) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

// This process's children that are HylaFAX's programs.
std::vector<pid_t> LeftByHylafax() {
  std::vector<pid_t> left;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string pid, command, state;
    pid_t parent = 0;
    stat >> pid >> command >> state >> parent;
    const std::string program = fs::read_symlink(entry.path() / "exe", ec).string();
    if (parent == getpid() &&
        (program.rfind("/usr/lib/hylafax/", 0) == 0 || program.rfind("/usr/sbin/", 0) == 0))
      left.push_back(std::stoi(name));
  }
  return left;
}

}  // namespace

HylafaxServer::HylafaxServer(Modems modems, const std::string& crypted_password) {
  if (!fs::exists("/usr/sbin/faxq") || !fs::exists("/usr/sbin/hfaxd")) {
    not_started_ = "HylaFAX is not installed (hylafax-server)";
    return;
  }
  if (not_started_ = EnterPrivateNetwork(); !not_started_.empty()) return;
  work_ = MakeTempDir("hylafax");
  spool_ = work_ / "spool";
  std::string command = "unshare -m --propagation private " KF_SOURCE_DIR
                        "/tests/support/system/hylafax-server " +
                        work_.string() + " " + std::to_string(kPort);
  if (modems == Modems::TwoJoined) command += " --modems";
  if (!crypted_password.empty()) command += " --password '" + crypted_password + "'";
  const int status = RunCommand(command + " >" + (work_ / "start.log").string() + " 2>&1");
  std::ifstream pids(work_ / "pids");
  for (pid_t pid; pids >> pid;) pids_.push_back(pid);
  if (status != 0 || pids_.size() < 3) {
    not_started_ = "the HylaFAX server did not start: " + ReadFileBytes(work_ / "start.log");
    return;
  }
  hfaxd_ = pids_[2];
  // Listening once a client is greeted.
  if (!WaitUntil(
          [] {
            return RunCommand("bash -c 'exec 3<>/dev/tcp/127.0.0.1/4559 && head -c 3 <&3' >/dev/null 2>&1") ==
                   0;
          },
          10s, 100ms))
    not_started_ = "the HylaFAX server does not answer: " + Log();
}

HylafaxServer::~HylafaxServer() {
  for (auto pid = pids_.rbegin(); pid != pids_.rend(); ++pid) Stop(*pid);
  // What the daemons started and left (a protocol server's session, a send under way) is this
  // process's child now.
  for (pid_t pid : LeftByHylafax()) Stop(pid);
  if (!work_.empty()) {
    std::error_code ec;
    fs::remove_all(work_, ec);
  }
}

std::string HylafaxServer::Address() const { return "127.0.0.1:" + std::to_string(kPort); }

std::string HylafaxServer::Log() const { return ReadFileBytes(work_ / "syslog"); }

bool HylafaxServer::WaitForModems(std::chrono::seconds limit) {
  return WaitUntil(
      [this] {
        return RunCommand("test $(faxstat -h 127.0.0.1 2>/dev/null | grep -c 'Running and idle') = 2") == 0;
      },
      limit, 500ms);
}

std::vector<fs::path> HylafaxServer::QueueFiles(const std::string& queue) const {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(spool_ / queue, ec))
    if (entry.is_regular_file() && entry.path().filename() != "seqf") files.push_back(entry.path());
  return files;
}

void HylafaxServer::KillProtocolServer() {
  if (hfaxd_ > 0) kill(hfaxd_, SIGKILL);
  waitpid(hfaxd_, nullptr, 0);
  hfaxd_ = -1;
}

}  // namespace test_support
