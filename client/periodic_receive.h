// The client fetching the fax server's received faxes on its own: `kelvofax receive` run as a
// process of its own every so often, so that a slow or failing server never holds up the
// client's window or its receiving of printed faxes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PeriodicReceive {
 public:
  // Runs this program with `arguments` (its receive command) now and then every `every`.
  PeriodicReceive(std::vector<std::string> arguments, std::chrono::seconds every);
  // Stops it; a fetch under way is ended.
  ~PeriodicReceive();
  PeriodicReceive(const PeriodicReceive&) = delete;
  PeriodicReceive& operator=(const PeriodicReceive&) = delete;

 private:
  void Loop();
  void RunOnce();

  std::vector<std::string> arguments_;
  std::chrono::seconds every_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  pid_t running_ = -1;
  std::thread thread_;
};
