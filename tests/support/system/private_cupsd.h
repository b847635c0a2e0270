// A private CUPS scheduler of the test's own: configuration, spool, cache, logs and a Unix
// socket in a folder of the test, so that lpadmin and lp talk to it alone.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/platform/run_program.h"

namespace test_support {

class PrivateCupsd {
 public:
  // Starts cupsd on the folder `dir`, which the caller removes after.
  explicit PrivateCupsd(const std::filesystem::path& dir);
  // Stops it with SIGTERM.
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  std::string Socket() const { return (dir_ / "cups.sock").string(); }
  // True once it listens, within ten seconds.
  bool Started() const;
  std::string Log() const;
  // A CUPS command talking to this cupsd.
  ProgramResult Run(const std::vector<std::string>& argv) const;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<BackgroundProgram> cupsd_;
};

}  // namespace test_support
