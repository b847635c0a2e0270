/*
 * Drives the progress line on a pseudo-terminal and on a pipe and compares the exact bytes that
 * come out. Each test lets the ProgressLine go out of scope before it reads, so what the
 * destructor writes is compared too.
 */
#include "cli/progress_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

namespace {

using cli::ProgressLine;
using cli::Verbosity;

// What has been written to the other end of `fd` so far.
std::string ReadAvailable(int fd) {
  // Without blocking, the loop below ends on a failed read once the data is used up; otherwise it
  // would wait for ever on a terminal that is still open.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::string data;
  char buffer[256];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) data.append(buffer, static_cast<size_t>(n));
  return data;
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    termios raw{};
    cfmakeraw(&raw);  // no translation of line ends, so the bytes come back as written
    ASSERT_EQ(openpty(&controller_, &terminal_, nullptr, &raw, nullptr), 0);
  }
  void TearDown() override {
    close(controller_);
    close(terminal_);
  }
  int controller_ = -1;
  int terminal_ = -1;
};

TEST_F(Terminal, TheLineIsRewrittenInPlaceAndBlankedAtTheEnd) {
  {
    ProgressLine progress(Verbosity::Normal, terminal_);
    progress.Show("printing page 9 of 10");
    progress.Show("printing page 10 of 10");
    // Goes from 22 characters to 4, so 18 spaces are expected after "done", then "done" again to
    // put the cursor behind it.
    progress.Show("done");
  }
  EXPECT_EQ(ReadAvailable(controller_),
            "\rprinting page 9 of 10"
            "\rprinting page 10 of 10"
            "\rdone                  \rdone"
            "\r    \r");
}

TEST_F(Terminal, QuietShowsNothing) {
  {
    ProgressLine progress(Verbosity::Quiet, terminal_);
    progress.Show("printing page 1 of 1");
  }
  EXPECT_EQ(ReadAvailable(controller_), "");
}

TEST(NotATerminal, APipeGetsNothing) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  {
    ProgressLine progress(Verbosity::Normal, pipe_fds[1]);
    progress.Show("printing page 1 of 1");
  }
  close(pipe_fds[1]);
  EXPECT_EQ(ReadAvailable(pipe_fds[0]), "");
  close(pipe_fds[0]);
}

}  // namespace
