// The viewer's "Send..." button: the fax shown sent through the fax server by `kelvofax send
// --wait`, this program run as a process of its own, so that the window stays responsive while
// the server dials; what it says comes back through the toolkit's event loop.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

class FaxSending {
 public:
  // Told the job's id once the server took the fax, then the end: empty when the job is done,
  // else the one-line reason.
  FaxSending(std::function<void(const std::string& job)> on_job,
             std::function<void(const std::string& failure)> on_end);
  ~FaxSending();
  FaxSending(const FaxSending&) = delete;
  FaxSending& operator=(const FaxSending&) = delete;

  // Sends the fax at `winPath` (a Windows path of the current machine, also one the viewer holds
  // open as /proc/self/fd/N) to `number`; false when one is still being sent.
  bool Start(const std::string& winPath, const std::string& number);
  bool Busy() const { return pid_ > 0; }

 private:
  static void Readable(int fd, void* self);
  void Finish();

  std::function<void(const std::string&)> on_job_, on_end_;
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  std::string printed_, complaint_;
};
