// A private CUPS scheduler of the test's own: configuration, spool, cache, logs and a Unix
// socket in a folder of the test, so that lpadmin and lp talk to it alone; also a loopback TCP
// port when one is given (some clients, lpoptions -l among them, find no queue over the socket).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/platform/run_program.h"

namespace test_support {

class PrivateCupsd {
 public:
  // Starts cupsd on the folder `dir`, which the caller removes after, listening on `tcp_port` of
  // 127.0.0.1 too unless it is 0.
  explicit PrivateCupsd(const std::filesystem::path& dir, int tcp_port = 0);
  // Stops it with SIGTERM.
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  std::string Socket() const { return (dir_ / "cups.sock").string(); }
  // True once it listens, within ten seconds.
  bool Started() const;
  std::string Log() const;
  // A CUPS command talking to this cupsd over its socket.
  ProgramResult Run(const std::vector<std::string>& argv) const;
  // A CUPS command talking to this cupsd over its TCP port.
  ProgramResult RunOverTcp(const std::vector<std::string>& argv) const;

 private:
  std::filesystem::path dir_;
  int tcp_port_;
  std::unique_ptr<BackgroundProgram> cupsd_;
};

}  // namespace test_support
