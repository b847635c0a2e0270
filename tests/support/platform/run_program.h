// Running the project's programs from tests as real processes.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct ProgramResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// The path of a program of the build (build/bin/NAME).
std::string ProgramPath(const std::string& name);

// Runs a program with extra environment variables and waits for it.
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::vector<std::pair<std::string, std::string>>& env = {});

// Runs a program with a pseudo-terminal as its standard input, output and error, as from an
// interactive shell; `out` holds everything it wrote there, byte for byte (the terminal is raw,
// so line ends are not translated), `err` stays empty.
ProgramResult RunOnTerminal(const std::vector<std::string>& argv,
                            const std::vector<std::pair<std::string, std::string>>& env = {});

// ovxprint's end when no client received the fax: status 1, and as its last line the one
// saying that the fax stays in C:\DEFAULT.OVX.
::testing::AssertionResult NoClientReceived(const ProgramResult& printed);

// Whether a program's error output holds a report of the address, leak or undefined-behaviour
// sanitizer (a program of the sanitizer build may report one and still end as if it had not).
bool HasSanitizerReport(const std::string& err);

// A program running in the background; its first output line is read back by ReadLine. Its error
// output goes on to the test's once it has ended, and the test fails if it holds a sanitizer's
// report.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::vector<std::string>& argv,
                    const std::vector<std::pair<std::string, std::string>>& env = {});
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  pid_t Pid() const { return pid_; }
  // The next line of its standard output (without the line break); empty at its end or when
  // none comes within the time.
  std::string ReadLine(int timeout_ms = 10000);
  // Waits for it to end, at most `seconds`; its exit status, or -1 (then it is killed).
  int Wait(double seconds = 30);
  void Signal(int signal);
  void Kill();

 private:
  // Passes the ended program's error output on, failing the test on a sanitizer's report.
  void CheckErrorOutput();

  std::string program_;
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;        // a file with no name, which the program writes its error output to
  std::string buffer_;  // output read but not yet taken as lines
};

}  // namespace test_support
