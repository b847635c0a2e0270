// The printer application in a process of its own, serving a machine at a free loopback port, and
// ipptool (CUPS' IPP client, nobody here wrote it) talking to it.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/platform/run_program.h"

namespace test_support {

struct JobState {
  std::string state;    // "pending", "processing", "completed", "aborted", "canceled" ...
  std::string message;  // job-state-message
};

// A domain socket for --socket in a temporary folder closed to others, removed at the end.
class AdminSocket {
 public:
  AdminSocket();
  ~AdminSocket();
  AdminSocket(const AdminSocket&) = delete;
  AdminSocket& operator=(const AdminSocket&) = delete;

  std::string Path() const { return (folder_ / "printer.sock").string(); }
  // The printer's URI over the socket: ipp://%2F...%2Fprinter.sock/ipp/print
  std::string PrinterUri() const;

 private:
  std::filesystem::path folder_;
};

// What the printer application's environment gets under the tests: PAPPL's own leaks are not
// reported by the sanitizer build.
std::vector<std::pair<std::string, std::string>> PrinterApplicationEnvironment();

class PrinterApplication {
 public:
  // Starts kelvofax-printer (the build's, unless another program is named) on the machine, with
  // these variables added to its environment and the options given, and waits until it listens.
  explicit PrinterApplication(const std::filesystem::path& machine, const std::string& program = "",
                              const std::vector<std::pair<std::string, std::string>>& env = {},
                              const std::vector<std::string>& options = {});
  // Stops it as a user does, with SIGTERM.
  ~PrinterApplication();
  // Sends it `signal` and waits for its end, at most `seconds`: its exit status, or -1 when it
  // died of a signal or had to be killed.
  int Stop(int signal, double seconds);
  PrinterApplication(const PrinterApplication&) = delete;
  PrinterApplication& operator=(const PrinterApplication&) = delete;

  // ipp://localhost:PORT/ipp/print
  const std::string& Uri() const { return uri_; }
  const std::string& Port() const { return port_; }
  // The web pages' address: http://localhost:PORT/
  std::string WebUri() const;

  // ipptool -tv ARGS... URI TEST: a standard test file by its name, ours (tests/ipptool/) by path;
  // at the printer's URI unless another is given.
  ProgramResult Ipptool(const std::vector<std::string>& args, const std::string& test,
                        const std::string& uri = "") const;
  // Prints a file with a test file of ours (tests/ipptool/NAME) and its defines ("print-quality=3",
  // ...), by default print-job-options.test, or with the standard print-job.test when neither is
  // given; the job's id, 0 when the job was refused.
  int Print(const std::filesystem::path& file, const std::vector<std::string>& defines = {},
            const std::string& test = "") const;
  // The job's state and message.
  JobState Job(int job) const;
  // The job's state once it has ended (completed, aborted or canceled), or as it is when `limit`
  // passes first.
  JobState WaitForJob(int job, std::chrono::seconds limit = std::chrono::seconds(60)) const;
  // A printer attribute as ipptool shows it ("204x98dpi,204x196dpi").
  std::string PrinterAttribute(const std::string& name) const;

 private:
  std::unique_ptr<BackgroundProgram> program_;
  std::string uri_;
  std::string port_;
};

// The value of an attribute in ipptool's verbose output ("job-state (enum) = completed"), or empty.
std::string IpptoolValue(const std::string& output, const std::string& name);

}  // namespace test_support
