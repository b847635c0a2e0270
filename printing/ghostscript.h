// Ghostscript in a process of its own (the ghostscript_pages program beside this one), its pages
// read as black-and-white PBM images from its output as they come. It dies with this process
// (and with the thread that started it), is killed when the run is dropped or runs out of time,
// has a bounded memory, and its messages are kept to say why it failed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "printing/byte_stream.h"

namespace printing {

class Ghostscript {
 public:
  struct Job {
    std::vector<std::string> arguments;  // Ghostscript's, but for the device and the output
    int input = -1;                      // its standard input; -1 for none
    // The longest the rendering may take, from `start` (its file's rendering began) to its
    // end, less what LeaveOutOfTime leaves out.
    std::chrono::milliseconds timeout;
    std::function<bool()> cancelled;  // asked while waiting for it
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  };

  // Starts it; nullptr with a reason when it cannot be started.
  static std::unique_ptr<Ghostscript> Start(Job job, std::string* error);
  ~Ghostscript();
  Ghostscript(const Ghostscript&) = delete;
  Ghostscript& operator=(const Ghostscript&) = delete;

  // What it writes to its standard output; the stream fails when the run stopped early (see
  // Stopped).
  ByteStream& Output() { return output_; }
  // Why the run was stopped before its end ("printing cancelled", out of time); empty if it was not.
  const std::string& Stopped() const { return stopped_; }
  enum class End { kSucceeded, kFailed, kStopped, kNotInstalled };
  // Waits for its end; when it did not succeed, the reason: its first error message or its exit
  // status (kFailed), why it was stopped (kStopped).
  End Finish(std::string* reason);
  // The first error it reported, empty if none (it may succeed all the same).
  std::string Complaint() const;
  // Takes a span it is not to blame for (a wait for the fax printer) out of its time limit.
  void LeaveOutOfTime(std::chrono::steady_clock::duration span) { left_out_ += span; }

 private:
  Ghostscript(pid_t pid, int output, int messages, Job job);
  std::ptrdiff_t ReadOutput(uint8_t* buffer, size_t size);
  // Waits until its output (or, at its end, its messages) can be read, taking the messages
  // meanwhile; false when the run was stopped.
  bool WaitFor(int fd);
  void TakeMessages();
  void Stop(const std::string& why);

  pid_t pid_;
  int output_fd_;
  int messages_fd_;
  Job job_;
  std::chrono::steady_clock::duration left_out_{};
  std::string messages_;
  std::string stopped_;
  bool reaped_ = false;
  ByteStream output_;
};

}  // namespace printing
