// A count kept as bytes in a pipe: the descriptor polls readable while the count is above 0,
// so one poll() can wait for any mix of events and semaphores, of this process or (through a
// FIFO) of any process of the machine. The bytes go when the last descriptor closes.
#pragma once

#include <optional>
#include <string>

#include "platform/win/base/win_types.h"

namespace win {

class TokenPipe {
 public:
  // A pipe of this process only.
  static std::optional<TokenPipe> Anonymous();
  // The FIFO at the path, opened for reading and writing without blocking.
  static std::optional<TokenPipe> Fifo(const std::string& path);

  TokenPipe(TokenPipe&& other) noexcept;
  TokenPipe& operator=(TokenPipe&& other) noexcept;
  ~TokenPipe();

  int Fd() const { return read_fd_; }
  DWORD Count() const;
  // Takes one byte; false when another waiter was quicker.
  bool Take();
  // Adds n bytes; the caller has made sure they fit.
  bool Put(DWORD n);
  void Drain();
  // Makes room for `capacity` bytes; false when the host does not allow that much.
  bool Reserve(DWORD capacity);

 private:
  void Close();
  TokenPipe(int read_fd, int write_fd) : read_fd_(read_fd), write_fd_(write_fd) {}
  int read_fd_;
  int write_fd_;
};

}  // namespace win
