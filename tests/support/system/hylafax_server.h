// A real HylaFAX server of the test's own: the packaged faxq and hfaxd on a private spool, in a
// mount namespace of their own, listening on 127.0.0.1:4559 of a network namespace that the
// test's process (and every program it starts) enters first, so nothing of it reaches beyond
// the test. With two modems, two iaxmodem software modems call each other over that loopback
// and a faxgetty serves each: a fax sent through one is received by HylaFAX on the other.
// Needs root (namespaces); stops every daemon it started by pid, the last started first.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

class HylafaxServer {
 public:
  enum class Modems { None, TwoJoined };
  // The number that reaches the answering modem.
  static constexpr const char* kAnsweringNumber = "5550199";

  // Starts the server; `crypted_password` (crypt(3)) makes it ask clients from this machine
  // for that password. Started() tells whether it could.
  explicit HylafaxServer(Modems modems = Modems::None, const std::string& crypted_password = "");
  ~HylafaxServer();
  HylafaxServer(const HylafaxServer&) = delete;
  HylafaxServer& operator=(const HylafaxServer&) = delete;

  // Empty when it runs; else why not (no root, HylaFAX not installed ...), for GTEST_SKIP.
  const std::string& NotStarted() const { return not_started_; }
  // "127.0.0.1:4559"
  std::string Address() const;
  const std::filesystem::path& Spool() const { return spool_; }
  // What HylaFAX logged so far (it logs through syslog only), for failure messages.
  std::string Log() const;
  // Waits until faxq knows both modems ready to send and to answer.
  bool WaitForModems(std::chrono::seconds limit);
  // The server's files of a queue (docq, recvq ...), without its sequence number file.
  std::vector<std::filesystem::path> QueueFiles(const std::string& queue) const;
  // Kills the protocol server at once (not the scheduler): a server that is gone.
  void KillProtocolServer();

 private:
  std::filesystem::path work_;
  std::filesystem::path spool_;
  std::vector<pid_t> pids_;  // in the order they started
  pid_t hfaxd_ = -1;
  std::string not_started_;
};

}  // namespace test_support
